/*
 * Tests the preset browser against files that change on disk while it shows them, through another
 * instance's browser or a file manager. The BrowserOverFiles fixture builds on the base
 * preset-panel fixture. It routes the tree's drop alerts into the shared alerts list, opens the
 * browser, and adds helpers that find tree items by folder, click rows, drop files, and build a
 * second processor and browser over the same library. The derived fixtures set up a favourites
 * listing, or a loaded and marked preset whose list row is then deleted on disk. SetUp must save
 * the static drop-alert hook before replacing it, and TearDown must destroy the second browser and
 * restore the hook before the base fixture tears down.
 */
#include "PresetPanelFixture.h"

#include "processor/StateBytes.h"
#include "support/ProcessorTesting.h"

#include <cstring>
#include <functional>
#include <tuple>

namespace
{
// The browser over a library, with the tree laid out as shown, drops as a
// file manager makes them, a second browser of another instance, and every
// alert the user would see (the tree's included).
class BrowserOverFiles : public PresetPanelTest
{
protected:
    void SetUp() override
    {
        // The trash folder under the test home is made before the base set-up runs, so it already
        // exists when the browser is built.
        trash().createDirectory();
        PresetPanelTest::SetUp();
        // The hook is static and shared by every tree item, so the old handler is kept for
        // TearDown to put back; otherwise it would go on capturing this fixture after it is
        // destroyed.
        previousDropAlert = MTreeViewItem::showDropAlert;
        // Each drop alert is recorded as a title and message pair instead of being shown, so tests
        // can count and compare them.
        MTreeViewItem::showDropAlert = [this] (const juce::String& title, const juce::String& message)
        { alerts.push_back ({title, message}); };
        openBrowser();
    }

    void TearDown() override
    {
        // The second browser holds a reference to its processor, so it is reset first, and both go
        // before the base fixture's own teardown.
        other.reset();
        otherProcessor.reset();
        MTreeViewItem::showDropAlert = previousDropAlert;
        PresetPanelTest::TearDown();
    }

    juce::File trash() const { return homeFolder.get().getChildFile (".local/share/Trash/files"); }

    // Runs the message loop for 50 ms, so work a drop posts asynchronously is done before the
    // checks.
    static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    // The item shown for a folder, found without opening anything.
    MTreeViewItem* treeItem (const juce::File& folder) { return itemBelow (panel->treeRoot, folder); }

    // A depth-first search over subItems as they stand, with no item opened along the way. It
    // returns the item itself when its folder matches, and null for a null start or no match.
    static MTreeViewItem* itemBelow (MTreeViewItem* item, const juce::File& folder)
    {
        if (item == nullptr || item->folder == folder)
            return item;
        for (auto* sub : item->subItems)
            if (auto* found = itemBelow (sub, folder))
                return found;
        return nullptr;
    }

    // Also false when the folder has no item in the tree at all.
    bool isClosedInTree (const juce::File& folder)
    {
        auto* item = treeItem (folder);
        return item != nullptr && !item->isOpen();
    }

    // Empty when the folder has no item. Otherwise the names come in the order of the item's
    // sub-items.
    juce::StringArray folderNamesBelow (const juce::File& folder)
    {
        juce::StringArray names;
        if (auto* item = treeItem (folder))
            for (auto* sub : item->subItems)
                names.add (sub->folder.getFileName());
        return names;
    }

    void clickFolder (const juce::File& folder)
    {
        // The Favorites row is not found by folder search, so it is taken from the panel directly.
        auto* item = folder == panel->favoritesFolder ? panel->favoritesItem : treeItem (folder);
        ASSERT_NE (item, nullptr);
        // A synthesised single left-less click at the tree's origin, with the tree as both event
        // and originating component.
        item->itemClicked (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, &panel->presetTree, &panel->presetTree,
                                             juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                             false));
    }

    // Where a user aims to drop into a folder: the middle of a closed or
    // childless row, else the top of the row of its first sub-folder.
    juce::Point<int> dropPointInto (const juce::File& folder)
    {
        // Layout is brought up to date first, so row positions reflect folders added or opened
        // since the last paint.
        panel->resized();
        panel->presetTree.updateLayoutNow();
        auto* item = treeItem (folder);
        // A folder with no row gives the point (0, 0).
        if (item == nullptr)
            return {};
        // Example: an open Drums holding Kicks aims one pixel below the top of the Kicks row. A
        // closed or empty Keys aims at the vertical middle of its own row. Both points are 20
        // pixels in from the row's left.
        const bool intoChildren = item->isOpen() && item->getNumSubItems() > 0;
        auto* row = intoChildren ? item->getSubItem (0) : item;
        const auto position = row->getItemPosition (true);
        return {position.getX() + 20, position.getY() + (intoChildren ? 1 : row->itemHeight / 2)};
    }

    void dropFromFileManager (const juce::StringArray& paths, juce::Point<int> at)
    {
        // The hover comes before the drop, as in a real drag, so the tree can note the target row
        // before filesDropped.
        panel->presetTree.fileDragMove (paths, at.x, at.y);
        panel->presetTree.filesDropped (paths, at.x, at.y);
        runMessages();
    }

    // A preset file outside the library, as a file manager shows one.
    juce::File downloaded (const juce::String& name)
    {
        // Written under the test home's Downloads, outside the library, so a drop is an import and
        // not a move.
        const auto folder = homeFolder.get().getChildFile ("Downloads");
        return writePreset (folder, name, 3.0f);
    }

    // The other instance's browser, on the same library and favourites.
    MPresetManager& otherBrowser()
    {
        // Made lazily, once per test, and destroyed in TearDown.
        if (other == nullptr)
        {
            otherProcessor = std::make_unique<PluginProcessor>();
            other = std::make_unique<MPresetManager> (*otherProcessor);
            // The other browser's alerts are discarded, so alerts holds only what this browser and
            // its tree report.
            other->showAlert = [] (const juce::String&, const juce::String&) {};
            // Given a size so its child components get laid out, as in an open editor.
            other->setSize (552, 285);
        }
        return *other;
    }

    // The other browser's Delete of a preset, confirmed.
    void deleteInOtherBrowser (const juce::File& preset)
    {
        auto& browser = otherBrowser();
        // The folder is listed and the list refreshed before selecting, so the row index matches
        // the file.
        browser.presetListModel.setDirectory (preset.getParentDirectory());
        browser.presetList.updateContent();
        browser.presetList.selectRow (browser.presetListModel.indexOfFile (preset));
        click (browser.deleteButton);
        // Confirms directly through the delete box's handler, as its confirm button would.
        browser.deletePanel.onConfirm();
    }

    void raiseMarker()
    {
        // Stores 1 in the EXTRA tree and shows the red dot, so tests can tell whether an action
        // cleared or kept the modified marker in both places.
        processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        processor->redDotVisible = true;
    }

    int storedMarker() const
    {
        return processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString().getIntValue();
    }

    void closeAndOpen()
    {
        // Clicking the name box toggles the browser. Asserting closed then open makes each call
        // run everything that opening the browser does.
        click (panel->presetNameBox);
        ASSERT_FALSE (isOpen());
        click (panel->presetNameBox);
        ASSERT_TRUE (isOpen());
    }

    // The second instance's processor; it must outlive other, which is built on it.
    std::unique_ptr<PluginProcessor> otherProcessor;
    std::unique_ptr<MPresetManager> other;
    // The drop-alert handler in force before SetUp, restored in TearDown.
    MTreeViewItem::AlertHandler previousDropAlert;
};

//==============================================================================
// Files dropped in from a file manager are listed at once, whether or not
// their folder was selected before the drop.
using ImportShowsTheFolder = BrowserOverFiles;

TEST_F (ImportShowsTheFolder, AtEveryLevelSelectedOrNot)
{
    // Drums holds Kicks (with a preset), Keys is empty, and reopening shows both in the tree.
    const auto drums = presets().getChildFile ("Drums");
    const auto kicks = drums.getChildFile ("Kicks");
    const auto keys = presets().getChildFile ("Keys");
    writePreset (kicks, "Old", 1.0f);
    keys.createDirectory();
    closeAndOpen();

    struct Case
    {
        const char* name;
        juce::File folder;
        bool selectedBefore;
    };
    // The Presets row is the library's root. In the control case Keys is clicked instead, so the
    // drop target is not the folder that was selected.
    const Case cases[] = {{"a top-level folder", keys, true},
                          {"a nested folder", kicks, true},
                          {"the Presets row", presets(), true},
                          {"a folder not selected (control)", drums, false}};

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clickFolder (c.selectedBefore ? c.folder : keys);
        // Each drop gets its own name, "Dropped 1" to "Dropped 4", so a preset from an earlier
        // case cannot satisfy a later check.
        const auto name = "Dropped " + juce::String (++n);
        // The drop point is taken after the click, since clicking may open the row and change
        // where a drop into it lands.
        const auto at = dropPointInto (c.folder);

        dropFromFileManager (downloaded (name).getFullPathName(), at);

        EXPECT_TRUE (presetIn (c.folder, name).existsAsFile());
        // In every case, selected before or not, the folder dropped into ends up selected and
        // listed.
        EXPECT_EQ (selectedFolderInTree(), c.folder);
        EXPECT_EQ (panel->presetListModel.currentFolder, c.folder);
        EXPECT_TRUE (rowNames().contains (name)) << rowNames().joinIntoString (", ").toRawUTF8();
    }
    EXPECT_TRUE (alerts.empty());
}

TEST_F (ImportShowsTheFolder, IntoAFolderJustMadeWithNewFolder)
{
    // New Folder then a cancelled rename leaves a folder named "New Folder", selected in the tree.
    click (panel->newFolderButton);
    panel->renamePanel.onCancel();
    const auto made = presets().getChildFile ("New Folder");
    ASSERT_EQ (selectedFolderInTree(), made);

    // The new folder is empty, so the drop aims at the middle of its own row.
    dropFromFileManager (downloaded ("Pad").getFullPathName(), dropPointInto (made));

    EXPECT_EQ (rowNames(), juce::StringArray ("Pad"));
    EXPECT_TRUE (alerts.empty());
}

//==============================================================================
// Renaming moves the file and writes nothing: the marker says whether the
// sound differs from the file, under either name.
TEST_F (BrowserOverFiles, RenamingTheCurrentPresetKeepsTheMarkerAsItWas)
{
    // The unmodified pass is the control: the marker must come out as it went in, either way.
    for (const bool modified : {true, false})
    {
        SCOPED_TRACE (modified ? "modified" : "as loaded (control)");
        const auto bass = writePreset (presets(), "Bass", 9.0f);
        ASSERT_TRUE (panel->loadPresetIntoProcessor (bass));
        // Reset after the load, so a rename that set it again would show.
        panel->presetApplied = 0;
        if (modified)
            raiseMarker();
        listFolder (presets());
        selectRow (panel->presetListModel.indexOfFile (bass));

        click (panel->renameButton);
        // Saves the rename box's name directly, as its Save button would.
        panel->renamePanel.onSave ("Lead");

        const auto lead = presetIn (presets(), "Lead");
        ASSERT_TRUE (lead.existsAsFile());
        EXPECT_EQ (storedName(), "Lead");
        EXPECT_EQ (panel->presetNameBox.getButtonText(), "Lead");
        EXPECT_EQ (panel->currentPresetFile, lead);
        EXPECT_EQ (processor->redDotVisible, modified);
        EXPECT_EQ (storedMarker(), modified ? 1 : 0);
        // Nor will the editor's next paint clear it, as it does after a load.
        if (modified)
            EXPECT_EQ (panel->presetApplied, 0);
        // Removed so the next pass starts from a freshly written Bass, with no Lead in the way.
        EXPECT_TRUE (lead.deleteFile());
    }
    EXPECT_TRUE (alerts.empty());
}

//==============================================================================
// While the favourites are listed, the tree shows Favorites, and the buttons
// act on favourites only.
class FavouritesView : public BrowserOverFiles
{
protected:
    void SetUp() override
    {
        // Two favourites in Drums are starred. After reopening, Drums is clicked and then
        // Favorites, so Drums is the folder listed just before the favourites.
        BrowserOverFiles::SetUp();
        kick = writePreset (drums, "Kick", 2.0f);
        snare = writePreset (drums, "Snare", 3.0f);
        panel->presetListModel.setFavorite (kick);
        panel->presetListModel.setFavorite (snare);
        closeAndOpen();
        clickFolder (drums);
        clickFolder (panel->favoritesFolder);
        ASSERT_TRUE (panel->presetListModel.favoritesMode);
    }

    juce::File drums = presets().getChildFile ("Drums");
    juce::File kick, snare;
};

TEST_F (FavouritesView, DeletingAFavouriteListsTheFavouritesAgain)
{
    // Row 0 is Kick, since the favourites list in name order. The selection and the click follow a
    // mouse-down and click.
    selectRow (0);
    panel->presetListModel.onPresetClicked (kick);
    ASSERT_TRUE (panel->deleteButton.isEnabled());

    click (panel->deleteButton);
    ASSERT_TRUE (panel->deletePanel.isVisible());
    panel->deletePanel.onConfirm();

    EXPECT_FALSE (kick.exists());
    EXPECT_EQ (rowNames(), juce::StringArray ("Snare"));
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (selectedFolderInTree(), panel->favoritesFolder);
    // Deleting the file leaves its path among the favourites.
    EXPECT_TRUE (panel->presetListModel.favoritePaths.contains (kick.getFullPathName()));
    EXPECT_FALSE (panel->newFolderButton.isEnabled());
    EXPECT_FALSE (panel->deleteButton.isEnabled());

    // Nothing is selected now: Delete asks about nothing, least of all Drums.
    click (panel->deleteButton);
    EXPECT_FALSE (panel->deletePanel.isVisible());
    EXPECT_TRUE (drums.isDirectory());
    EXPECT_TRUE (alerts.empty());
}

TEST_F (FavouritesView, RenameAndDeleteWithoutARowDoNothing)
{
    // Neither button has a row to act on. The boxes' handlers are then called anyway, and they
    // must change nothing either.
    for (auto* button : {&panel->renameButton, &panel->deleteButton})
    {
        SCOPED_TRACE (button->getButtonText());
        click (*button);
        EXPECT_FALSE (panel->renamePanel.isVisible());
        EXPECT_FALSE (panel->deletePanel.isVisible());
        panel->renamePanel.onSave ("Elsewhere");
        panel->deletePanel.onConfirm();
        EXPECT_TRUE (drums.isDirectory());
        EXPECT_FALSE (presets().getChildFile ("Elsewhere").exists());
    }

    // The control: in the folder view, Rename offers the listed folder.
    clickFolder (drums);
    click (panel->renameButton);
    EXPECT_TRUE (panel->renamePanel.isVisible());
    EXPECT_EQ (panel->renamePanel.nameEditor.getText(), "Drums");
    EXPECT_TRUE (alerts.empty());
}

TEST_F (FavouritesView, SavingOverAFavouriteKeepsTheFavouritesListed)
{
    // Snare is row 1. The attack is changed so that the save writes a different sound over the
    // favourite.
    selectRow (panel->presetListModel.indexOfFile (snare));
    testing_support::setRealValue (*processor, pAttackSldr, 7.0f);
    panel->saveCurrentPreset();

    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (selectedFolderInTree(), panel->favoritesFolder);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Snare"}));
    EXPECT_EQ (selectedRow(), 1);
    EXPECT_TRUE (alerts.empty());
}

TEST_F (FavouritesView, SaveAsShowsTheFolderItSavedInto)
{
    // With favourites listed, Save as writes into Drums, the folder listed before them, and that
    // folder is then shown. Tom sorts third, so it lands on row 2.
    panel->saveAsPanel.onSave ("Tom");

    ASSERT_TRUE (presetIn (drums, "Tom").existsAsFile());
    EXPECT_FALSE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (selectedFolderInTree(), drums);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Snare", "Tom"}));
    EXPECT_EQ (selectedRow(), 2);
    EXPECT_TRUE (alerts.empty());
}

// A favourite deleted elsewhere is no longer listed once the browser finds it
// gone: nothing is selected, so there is nothing to delete.
TEST_F (FavouritesView, AFavouriteGoneMeanwhileLeavesNothingToDelete)
{
    struct Case
    {
        const char* name;
        bool gone;
        std::function<void()> choose;
    };
    // The first two cases delete Kick before choosing it; the third leaves it as a control.
    const Case cases[] = {
        {"a click", true,
         [&]
         {
             selectRow (panel->presetListModel.indexOfFile (kick)); // as the mouse-down does
             panel->presetListModel.onPresetClicked (kick);
         }},
        {"the Right key from the tree", true,
         [&] { panel->presetTree.onKeyPress (juce::KeyPress (juce::KeyPress::rightKey)); }},
        {"a click on one that is there (control)", false,
         [&]
         {
             selectRow (panel->presetListModel.indexOfFile (kick));
             panel->presetListModel.onPresetClicked (kick);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh fixture for each case, since a case may have deleted Kick.
        TearDown();
        SetUp();
        alerts.clear();
        if (c.gone)
            ASSERT_TRUE (kick.deleteFile());
        // Starts with no selection and Delete disabled, so only the choice itself can enable it.
        panel->presetList.deselectAllRows();
        panel->deleteButton.setEnabled (false);

        c.choose();

        EXPECT_EQ (panel->deleteButton.isEnabled(), !c.gone);
        EXPECT_EQ (selectedRow() >= 0, !c.gone);
        EXPECT_EQ (rowNames().contains ("Kick"), !c.gone);
        // A gone favourite raises exactly one alert; the control raises none.
        EXPECT_EQ (alerts.size(), c.gone ? 1u : 0u);
    }
}

//==============================================================================
// Opening the browser reads the folders, the list and the favourites again.
using OpeningReadsTheFiles = BrowserOverFiles;

TEST_F (OpeningReadsTheFiles, WhatAnotherBrowserOrAFileManagerChanged)
{
    const auto drums = presets().getChildFile ("Drums");
    const auto kick = writePreset (drums, "Kick", 2.0f);
    const auto hat = writePreset (drums, "Hat", 2.0f);
    presets().getChildFile ("Keys").createDirectory();
    // Kick becomes the current preset, which each opening is expected to reveal.
    ASSERT_TRUE (panel->loadPresetIntoProcessor (kick));
    closeAndOpen();
    ASSERT_EQ (rowNames(), juce::StringArray ({"Hat", "Kick"}));

    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> check;
    };
    // The cases run in order on the same files, so the Delete case sees the Tom from Save as: Hat,
    // Kick, Tom becomes Kick, Tom.
    const Case cases[] = {
        {"a Save as by the other browser",
         [&]
         {
             auto& browser = otherBrowser();
             browser.presetListModel.setDirectory (drums);
             browser.saveAsPanel.onSave ("Tom");
         },
         [&] { EXPECT_EQ (rowNames(), juce::StringArray ({"Hat", "Kick", "Tom"})); }},
        {"a Delete by the other browser", [&] { deleteInOtherBrowser (hat); },
         [&] { EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Tom"})); }},
        {"a folder renamed by a file manager",
         [&] { ASSERT_TRUE (presets().getChildFile ("Keys").moveFileTo (presets().getChildFile ("Pianos"))); },
         [&] { EXPECT_EQ (folderNamesBelow (presets()), juce::StringArray ({"Drums", "Pianos"})); }},
        {"a star by the other browser", [&] { otherBrowser().presetListModel.setFavorite (kick); },
         [&] { EXPECT_TRUE (panel->presetListModel.favoritePaths.contains (kick.getFullPathName())); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.change();
        closeAndOpen();
        c.check();
        // The current preset is shown, as every opening shows it.
        EXPECT_EQ (selectedFolderInTree(), drums);
        EXPECT_EQ (selectedRow(), panel->presetListModel.indexOfFile (kick));
    }
    EXPECT_TRUE (alerts.empty());
}

TEST_F (OpeningReadsTheFiles, KeepsTheOpennessAndTheViewWhereTheyStillExist)
{
    const auto pads = presets().getChildFile ("Pads");
    writePreset (pads.getChildFile ("Soft"), "Warm", 1.0f);
    const auto lead = writePreset (presets().getChildFile ("Synths"), "Lead", 1.0f);
    // The current preset is one that is gone: nothing to reveal.
    ASSERT_TRUE (panel->loadPresetIntoProcessor (lead));
    ASSERT_TRUE (lead.deleteFile());
    closeAndOpen();
    ASSERT_NE (treeItem (pads), nullptr);
    // Pads is closed and Synths is listed by the user, and Bass is then made on disk while the
    // browser is closed.
    treeItem (pads)->setOpen (false);
    clickFolder (presets().getChildFile ("Synths"));

    presets().getChildFile ("Bass").createDirectory();
    closeAndOpen();

    EXPECT_TRUE (isClosedInTree (pads));
    EXPECT_EQ (folderNamesBelow (presets()), juce::StringArray ({"Bass", "Pads", "Synths"}));
    EXPECT_EQ (selectedFolderInTree(), presets().getChildFile ("Synths"));

    // The listed folder gone: its parent is shown.
    ASSERT_TRUE (presets().getChildFile ("Synths").deleteRecursively());
    closeAndOpen();
    EXPECT_EQ (selectedFolderInTree(), presets());
    EXPECT_EQ (panel->presetListModel.currentFolder, presets());
    EXPECT_TRUE (isClosedInTree (pads));

    // The favourites stay listed.
    clickFolder (panel->favoritesFolder);
    closeAndOpen();
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (selectedFolderInTree(), panel->favoritesFolder);
    EXPECT_TRUE (alerts.empty());
}

// Opening keeps the tree scrolled where it was while the current preset's
// folder is in view; otherwise it scrolls just enough to show it.
TEST_F (OpeningReadsTheFiles, KeepsTheTreeScrolledWhereItWas)
{
    // Forty folders F01 to F40, each holding a preset P, give the tree more rows than its view
    // shows. Index 0 is F01.
    juce::Array<juce::File> folders;
    for (int i = 1; i <= 40; ++i)
    {
        folders.add (presets().getChildFile ("F" + juce::String (i).paddedLeft ('0', 2)));
        writePreset (folders.getLast(), "P", 1.0f);
    }
    // The row's top within the whole tree content, which is the scale of the viewport's position.
    const auto rowTop = [this] (const juce::File& folder) { return treeItem (folder)->getItemPosition (false).getY(); };
    auto& view = *panel->presetTree.getViewport();

    struct Case
    {
        const char* name;
        int current;  // the folder of the current preset
        int atTop;    // the folder scrolled to the top row before closing
        int expected; // the folder at the top row after opening
    };
    // Index 19 at the top stays put. Index 24 is still in view below top 19, so the scroll is
    // kept. Index 39 is below a view scrolled to 0, so it is scrolled just enough; -1 selects the
    // bottom-edge check.
    const Case cases[] = {
        {"the current folder at the top", 19, 19, 19},
        {"the current folder in the middle", 24, 19, 19},
        {"the current folder below the view", 39, 0, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (panel->loadPresetIntoProcessor (presetIn (folders[c.current], "P")));
        // Opening once after the load shows that preset, and only then is the scroll set for the
        // opening under test.
        closeAndOpen();
        view.setViewPosition (0, rowTop (folders[c.atTop]));
        ASSERT_EQ (view.getViewPositionY(), rowTop (folders[c.atTop]));

        closeAndOpen();

        auto* shown = treeItem (folders[c.current]);
        ASSERT_NE (shown, nullptr);
        if (c.expected >= 0)
            EXPECT_EQ (view.getViewPositionY(), rowTop (folders[c.expected]));
        else
            EXPECT_EQ (view.getViewPositionY() + view.getViewHeight(), rowTop (folders[c.current]) + shown->itemHeight);
        EXPECT_EQ (selectedFolderInTree(), folders[c.current]);
    }
}

// Saving writes a preset: the tree's openness is the user's, and stays.
TEST_F (BrowserOverFiles, SavingLeavesTheFoldersOpenAsTheUserLeftThem)
{
    const auto pads = presets().getChildFile ("Pads");
    const auto warm = writePreset (pads, "Warm", 1.0f);
    pads.getChildFile ("Soft").createDirectory();
    closeAndOpen();

    const std::pair<const char*, std::function<void()>> saves[] = {
        {"Save", [&]
         {
             selectRow (panel->presetListModel.indexOfFile (warm));
             panel->saveCurrentPreset();
         }},
        {"Save as", [&] { panel->saveAsPanel.onSave ("Cold"); }},
    };

    for (const auto& [name, save] : saves)
    {
        SCOPED_TRACE (name);
        // Each save starts from a reopened browser with Pads listed and then closed by the user.
        openBrowser();
        clickFolder (pads);
        treeItem (pads)->setOpen (false);

        save();

        EXPECT_TRUE (isClosedInTree (pads));
        EXPECT_EQ (selectedFolderInTree(), pads);
        EXPECT_EQ (panel->presetListModel.currentFolder, pads);
    }
    // Save as wrote Cold into the listed Pads.
    EXPECT_TRUE (presetIn (pads, "Cold").existsAsFile());
    EXPECT_TRUE (alerts.empty());
}

//==============================================================================
// A preset or folder shown here but changed elsewhere is acted on nowhere:
// the user is told, the tree and the list are read again, and nothing is
// made or loaded in its place.
class ShownButGone : public BrowserOverFiles
{
protected:
    void SetUp() override
    {
        BrowserOverFiles::SetUp();
        // Kick is loaded and marked as modified. Snare is selected, and the set-up's alerts are
        // cleared, so expectNothingChanged catches any load, save or cleared marker.
        current = writePreset (drums, "Kick", 2.0f);
        gone = writePreset (drums, "Snare", 5.0f);
        writePreset (drums, "Tom", 6.0f);
        ASSERT_TRUE (panel->loadPresetIntoProcessor (current));
        raiseMarker();
        closeAndOpen();
        selectRow (panel->presetListModel.indexOfFile (gone));
        alerts.clear();
    }

    void expectNothingChanged()
    {
        // 2.0 is the value Kick was written with. The stored name is Kick's path under the
        // library.
        EXPECT_NEAR (attackNow(), 2.0f, 0.01f);
        EXPECT_EQ (storedName(), "Drums/Kick");
        EXPECT_EQ (panel->presetNameBox.getButtonText(), "Kick");
        EXPECT_TRUE (processor->redDotVisible);
        EXPECT_EQ (storedMarker(), 1);
    }

    void expectToldAndReadAgain (const juce::String& title, const juce::String& message)
    {
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, title);
        EXPECT_EQ (alerts[0].message, message);
        // The list was read again, so the deleted Snare is no longer a row.
        EXPECT_FALSE (rowNames().contains ("Snare"));
    }

    juce::File drums = presets().getChildFile ("Drums");
    juce::File current, gone;
};

TEST_F (ShownButGone, APresetDeletedElsewhere)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"click", [&] { panel->presetListModel.onPresetClicked (gone); }, "Load Preset", "File does not exist!"},
        {"double click", [&] { panel->presetListModel.onPresetDoubleClicked (gone); }, "Load Preset",
         "File does not exist!"},
        {"the Down key onto it",
         [&]
         {
             // The row above Snare is selected, so Down moves onto the deleted preset.
             selectRow (panel->presetListModel.indexOfFile (gone) - 1);
             panel->presetList.onKeyPress (juce::KeyPress (juce::KeyPress::downKey));
         },
         "Load Preset", "File does not exist!"},
        {"Save", [&] { click (panel->saveButton); }, "Error whilst saving", "Couldn't overwrite the selected preset!"},
        {"Save confirmed", [&] { panel->saveCurrentPreset(); }, "Error whilst saving",
         "Couldn't overwrite the selected preset!"},
        {"Rename", [&] { click (panel->renameButton); }, "Rename Preset", "File does not exist!"},
        {"Delete", [&] { click (panel->deleteButton); }, "Delete Preset", "File does not exist!"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        // Each case writes Snare again, lists and selects it, then deletes it on disk, so the list
        // still shows a file that is gone.
        gone = writePreset (drums, "Snare", 5.0f);
        listFolder (drums);
        selectRow (panel->presetListModel.indexOfFile (gone));
        ASSERT_TRUE (gone.deleteFile());

        c.act();

        expectToldAndReadAgain (c.title, c.message);
        expectNothingChanged();
        EXPECT_TRUE (isOpen());
        // No box opens for a file that is gone.
        EXPECT_FALSE (panel->overwritePanel.isVisible());
        EXPECT_FALSE (panel->renamePanel.isVisible());
        EXPECT_FALSE (panel->deletePanel.isVisible());
        EXPECT_FALSE (gone.exists());
    }
}

TEST_F (ShownButGone, APresetDeletedWhileItsBoxWasOpen)
{
    for (const bool renaming : {true, false})
    {
        SCOPED_TRACE (renaming ? "rename" : "delete");
        alerts.clear();
        gone = writePreset (drums, "Snare", 5.0f);
        listFolder (drums);
        selectRow (panel->presetListModel.indexOfFile (gone));
        // The box is opened while Snare exists, and the file is deleted before the box is
        // confirmed.
        click (renaming ? panel->renameButton : panel->deleteButton);
        ASSERT_TRUE (gone.deleteFile());

        if (renaming)
            panel->renamePanel.onSave ("Clap");
        else
            panel->deletePanel.onConfirm();

        expectToldAndReadAgain (renaming ? "Rename Preset" : "Delete Preset", "File does not exist!");
        // A confirmed rename of a gone file does not create the new name.
        EXPECT_FALSE (presetIn (drums, "Clap").exists());
        EXPECT_FALSE (panel->renamePanel.isVisible());
        EXPECT_FALSE (panel->deletePanel.isVisible());
        expectNothingChanged();
    }
}

TEST_F (ShownButGone, AFolderRenamedElsewhereIsNeverMadeAgain)
{
    const auto moved = presets().getChildFile ("Percussion");
    const auto clap = downloaded ("Clap");
    struct Case
    {
        const char* name;
        std::function<void (juce::Point<int> rowOfTheFolder)> act;
        const char* title;
        const char* message;
    };
    // Only the drop case uses the point; it was taken while Drums still had its row.
    const Case cases[] = {
        {"New Folder", [&] (auto) { click (panel->newFolderButton); }, "New Folder", "Destination folder is invalid."},
        {"Save as", [&] (auto) { panel->saveAsPanel.onSave ("Clap"); }, "Save Preset",
         "Destination folder is invalid."},
        {"Rename", [&] (auto) { click (panel->renameButton); }, "Rename Folder", "Folder does not exist!"},
        {"Delete", [&] (auto) { click (panel->deleteButton); }, "Delete Folder", "Folder does not exist!"},
        {"a drop from a file manager onto its row",
         [&] (juce::Point<int> at) { dropFromFileManager (clap.getFullPathName(), at); }, "Import Preset",
         "Destination folder is invalid."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        // Drums is listed and its drop point taken, and only then is it renamed on disk behind the
        // browser's back.
        closeAndOpen();
        clickFolder (drums);
        const auto at = dropPointInto (drums);
        ASSERT_TRUE (drums.moveFileTo (moved));

        c.act (at);

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, c.title);
        EXPECT_EQ (alerts[0].message, c.message);
        EXPECT_FALSE (drums.exists());
        EXPECT_EQ (folderNamesBelow (presets()), juce::StringArray ("Percussion"));
        // After the alert the library root is listed and selected, since Drums is gone.
        EXPECT_EQ (panel->presetListModel.currentFolder, presets());
        EXPECT_EQ (selectedFolderInTree(), presets());
        EXPECT_FALSE (panel->renamePanel.isVisible());
        EXPECT_FALSE (panel->deletePanel.isVisible());
        EXPECT_FALSE (presetIn (moved, "Clap").exists());
        expectNothingChanged();
        // Drums is put back for the next case.
        ASSERT_TRUE (moved.moveFileTo (drums));
    }
}

TEST_F (ShownButGone, ADropOfAPresetDeletedElsewhere)
{
    const auto keys = presets().getChildFile ("Keys");
    keys.createDirectory();
    closeAndOpen();
    listFolder (drums);
    juce::SparseSet<int> rows;
    rows.addRange (juce::Range<int>::withStartAndLength (panel->presetListModel.indexOfFile (gone), 1));
    // The drag description is built while Snare is still listed, then the file is deleted before
    // the drop.
    const auto description = panel->presetListModel.getDragSourceDescription (rows);
    ASSERT_TRUE (gone.deleteFile());

    const auto at = dropPointInto (keys);
    // The list is the drag's source component, as in a drag from the list onto the tree.
    panel->presetTree.itemDropped ({description, &panel->presetList, at});
    runMessages();

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Move Preset");
    EXPECT_EQ (alerts[0].message, "File does not exist!");
    EXPECT_FALSE (rowNames().contains ("Snare"));
    EXPECT_FALSE (presetIn (keys, "Snare").exists());
}

TEST_F (ShownButGone, AMoveIntoAFolderRenamedElsewhere)
{
    const auto keys = presets().getChildFile ("Keys");
    const auto piano = writePreset (keys, "Piano", 1.0f);
    keys.getChildFile ("Old").createDirectory();
    closeAndOpen();

    // An empty var when Old has no tree item.
    const auto folderDescription = [&]
    {
        auto* old = treeItem (keys.getChildFile ("Old"));
        return old != nullptr ? old->getDragSourceDescription() : juce::var();
    };
    const auto rowDescription = [&]
    {
        // Lists Keys and describes its row 0, Piano.
        listFolder (keys);
        juce::SparseSet<int> rows;
        rows.addRange ({0, 1});
        return panel->presetListModel.getDragSourceDescription (rows);
    };
    const std::tuple<const char*, std::function<juce::var()>, const char*> cases[] = {
        {"a preset from the list", rowDescription, "Move Preset"},
        {"a folder of the tree", folderDescription, "Move Folder"},
    };

    for (const auto& [name, describe, title] : cases)
    {
        SCOPED_TRACE (name);
        alerts.clear();
        closeAndOpen();
        // The description is made while Drums exists, and Drums is renamed just before the drag
        // reaches it.
        const auto description = describe();
        const auto at = dropPointInto (drums);
        ASSERT_TRUE (drums.moveFileTo (presets().getChildFile ("Percussion")));

        panel->presetTree.itemDragMove ({description, &panel->presetList, at});
        panel->presetTree.itemDropped ({description, &panel->presetList, at});
        runMessages();

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, title);
        EXPECT_EQ (alerts[0].message, "Destination folder is invalid.");
        EXPECT_FALSE (drums.exists());
        // Nothing moved: Piano and Old stay in Keys.
        EXPECT_TRUE (piano.existsAsFile());
        EXPECT_TRUE (keys.getChildFile ("Old").isDirectory());
        EXPECT_EQ (folderNamesBelow (presets()), juce::StringArray ({"Keys", "Percussion"}));
        ASSERT_TRUE (presets().getChildFile ("Percussion").moveFileTo (drums));
    }
}

// The same changes made through another instance's browser.
TEST_F (ShownButGone, ChangesByAnotherBrowser)
{
    // The other browser deletes Snare while this one still lists it.
    deleteInOtherBrowser (gone);
    ASSERT_FALSE (gone.exists());

    panel->presetListModel.onPresetClicked (gone);
    expectToldAndReadAgain ("Load Preset", "File does not exist!");
    expectNothingChanged();

    alerts.clear();
    clickFolder (drums);
    auto& browser = otherBrowser();
    // With no row selected, the other browser's Rename acts on its listed folder, which is Drums
    // after deleteInOtherBrowser, so Drums becomes Percussion.
    browser.presetList.deselectAllRows();
    click (browser.renameButton);
    browser.renamePanel.onSave ("Percussion");
    ASSERT_TRUE (presets().getChildFile ("Percussion").isDirectory());
    // This browser still lists Drums, so New Folder inside it is refused.
    click (panel->newFolderButton);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "New Folder");
    EXPECT_EQ (alerts[0].message, "Destination folder is invalid.");
    EXPECT_FALSE (drums.exists());
    EXPECT_EQ (folderNamesBelow (presets()), juce::StringArray ("Percussion"));
}

TEST_F (ShownButGone, TheArrowsOnAPresetWhoseFolderIsGone)
{
    // The current preset's folder is moved, so Next has no file to step from or to.
    ASSERT_TRUE (drums.moveFileTo (presets().getChildFile ("Percussion")));
    panel->buttonClicked (&panel->nextPresetButton);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Load Preset");
    EXPECT_EQ (alerts[0].message, "File does not exist!");
    EXPECT_FALSE (presets().getChildFile ("Drums").exists());
    expectNothingChanged();
}

//==============================================================================
// A load whose bytes the processor does not take changes nothing, and says so.
TEST_F (BrowserOverFiles, ALoadThatIsNotTakenChangesNothing)
{
    const auto good = writePreset (presets(), "Good", 4.0f);
    ASSERT_TRUE (panel->loadPresetIntoProcessor (good));
    // Recorded so that a refused load can be shown to leave the stored version untouched.
    const auto version = processor->getEXTRAState (Globals::pVersion, Globals::pEXTRATree).toString();

    // Writes a preset file with the given bytes under the library and returns it.
    const auto withBytes = [this] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = presetIn (presets(), name);
        // The framework deletes a file it is to fill with nothing.
        EXPECT_TRUE (bytes.isEmpty() ? file.create().wasOk()
                                     : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    };
    const auto text = [] (const char* t) { return juce::MemoryBlock (t, std::strlen (t)); };
    // A small XML text with a DOCTYPE, which the state reader refuses.
    const juce::String doctype = "<?xml version=\"1.0\"?><!DOCTYPE MRVN [<!ENTITY e \"x\">]><MRVN/>";
    juce::MemoryBlock refused;
    {
        // The state's wrapper around a text the reader refuses.
        juce::MemoryOutputStream out;
        // The same wrapper as a state: the magic number, the text's byte length, the text, then a
        // terminating zero byte.
        out.writeInt ((int)StateBytes::magicNumber);
        out.writeInt ((int)doctype.getNumBytesAsUTF8());
        out.write (doctype.toRawUTF8(), doctype.getNumBytesAsUTF8());
        out.writeByte (0);
        refused = out.getMemoryBlock();
    }
    juce::MemoryBlock otherPlugin;
    // A well-formed state whose root element is not this plug-in's.
    StateBytes::write (juce::XmlElement ("OTHER"), otherPlugin);

    struct Case
    {
        const char* name;
        juce::File file;
        const char* message;
    };
    const Case cases[] = {
        {"missing", presetIn (presets(), "Missing"), "File does not exist!"},
        {"empty", withBytes ("Empty", {}), "Couldn't read the preset file."},
        {"foreign bytes", withBytes ("Foreign", text ("not a preset at all")), "Couldn't read the preset file."},
        {"refused by the reader", withBytes ("Refused", refused), "Couldn't read the preset file."},
        {"another plug-in's state", withBytes ("Other", otherPlugin), "Couldn't read the preset file."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        // Raised again in each case, so a load that went partly through would clear it.
        raiseMarker();

        EXPECT_FALSE (panel->loadPresetIntoProcessor (c.file));

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "Load Preset");
        EXPECT_EQ (alerts[0].message, c.message);
        // The attack, name, current file, marker and version all stay those of Good.
        EXPECT_NEAR (attackNow(), 4.0f, 0.01f);
        EXPECT_EQ (storedName(), "Good");
        EXPECT_EQ (panel->presetNameBox.getButtonText(), "Good");
        EXPECT_EQ (panel->currentPresetFile, good);
        EXPECT_TRUE (processor->redDotVisible);
        EXPECT_EQ (storedMarker(), 1);
        EXPECT_EQ (processor->getEXTRAState (Globals::pVersion, Globals::pEXTRATree).toString(), version);
    }

    // The control: a good preset loads, and clears the marker.
    alerts.clear();
    // Good still loads afterwards and clears the marker, so the failures above are not caused by a
    // broken browser.
    EXPECT_TRUE (panel->loadPresetIntoProcessor (good));
    EXPECT_FALSE (processor->redDotVisible);
    EXPECT_TRUE (alerts.empty());
}
} // namespace
