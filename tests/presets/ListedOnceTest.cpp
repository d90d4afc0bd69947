/*
 * Checks that one user action lists a folder's presets once, however many times the tree reports
 * that folder. The probes wrap an onFolderSelected handler so that, after the wrapped handler has
 * run, each report writes a preset named "Late N" into the reported folder, N being the report
 * count. A listing made at a later report would therefore include those presets. The cases are a
 * press on a folder row, a press on Favorites, a preset dropped onto a folder, and the browser
 * being opened, each comparing the report counter with the listed rows.
 */
#include "FolderTreeFixture.h"
#include "PresetPanelFixture.h"

namespace
{
// One user action lists a folder once, however often the tree reports it. A
// probe on a tree item adds a preset to the reported folder after each report,
// so rows listed at a later report would show it.
class ListedOnce : public PresetPanelTest
{
protected:
    // Replaces the item's handler with one that first calls a copy of the previous handler, so any
    // listing that handler does sees only presets written at earlier reports; the first report
    // writes "Late 1".
    void probe (MTreeViewItem& item)
    {
        item.onFolderSelected = [this, handler = item.onFolderSelected] (const juce::File& folder)
        {
            handler (folder);
            ++reports;
            presetIn (folder, "Late " + juce::String (reports)).replaceWithText ("<MRVN/>");
        };
    }

    // Looks the item up from the panel's tree root; a missing item is recorded as a failed
    // expectation.
    MTreeViewItem& itemFor (const juce::File& folder)
    {
        auto* item = MPresetManager::findItemForDir (panel->treeRoot, folder);
        EXPECT_NE (item, nullptr);
        return *item;
    }

    // A left press on the middle of the item's row, as the tree receives it.
    void press (MTreeViewItem& item)
    {
        // Lays the tree out first so the item position read below is current; the point is then 20
        // pixels into the row and halfway down it, e.g. a row at y 40 with itemHeight 20 gives y
        // 50.
        panel->presetTree.updateLayoutNow();
        auto& content = *panel->presetTree.getViewport()->getViewedComponent();
        const auto row = item.getItemPosition (false);
        const juce::Point<float> middle ((float)row.getX() + 20.0f, (float)row.getY() + (float)item.itemHeight / 2.0f);
        content.mouseDown (mouseAt (content, middle, juce::ModifierKeys::leftButtonModifier));
    }

    // Describes a drag of one file in the form the drop code reads: an object whose kind is
    // "files" and whose paths array holds the full path; the returned var holds the new
    // DynamicObject.
    static juce::var presetsDescription (const juce::File& file)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "files");
        o->setProperty ("paths", juce::Array<juce::var> (file.getFullPathName()));
        return juce::var (o);
    }

    // The same on the panel's handler, which every tree it builds copies into its items.
    void probePanel()
    {
        // Wrapped before the browser opens, so the tree built on opening copies the counting
        // handler into its items.
        panel->onFolderSelected = [this, handler = panel->onFolderSelected] (const juce::File& folder)
        {
            handler (folder);
            ++reports;
            presetIn (folder, "Late " + juce::String (reports)).replaceWithText ("<MRVN/>");
        };
    }

    // Shared by both probes; each report increments it after the wrapped handler has run.
    int reports = 0;
    const juce::File drums = presets().getChildFile ("Drums");
    const juce::File perc = presets().getChildFile ("Perc");
};

TEST_F (ListedOnce, APressOnAFolderRowListsItOnceAndTheNextPressListsItAgain)
{
    writePreset (drums, "Kick", 1.0f);
    openBrowser();
    panel->rebuildTree ({});
    // Favorites is listed first, so the press changes the listed folder; the probe goes on
    // afterwards and counts only the press's reports.
    listFolder (panel->favoritesFolder);
    probe (itemFor (drums));

    press (itemFor (drums));

    // Only Kick is listed: the listing happened at the first report, before Late 1 was written,
    // and the two later reports did not list again.
    EXPECT_EQ (reports, 3) << "selected by the press, then by the click, then reported once more";
    EXPECT_EQ (rowNames(), juce::StringArray ("Kick"));
    EXPECT_EQ (selectedRow(), -1);
    EXPECT_TRUE (panel->newFolderButton.isEnabled());
    EXPECT_TRUE (panel->deleteButton.isEnabled());
    EXPECT_EQ (selectedFolderInTree(), drums);

    // Pressing the already selected folder gives two more reports; the rows then hold Late 1 to 3,
    // written earlier, but not Late 4, so it listed once, at the fourth report, and the selected
    // row is cleared again.
    selectRow (0);
    press (itemFor (drums));

    EXPECT_EQ (reports, 5);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Late 1", "Late 2", "Late 3"}));
    EXPECT_EQ (selectedRow(), -1);
}

TEST_F (ListedOnce, APressOnFavoritesListsThemOnce)
{
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    panel->presetListModel.setFavorite (bass);
    openBrowser();
    panel->rebuildTree ({});
    listFolder (presets());
    selectRow (0);

    auto& favourites = *panel->favoritesItem;
    int favouriteReports = 0;
    // Each report of Favorites adds a new favourite path after the real handler has run; rows
    // showing only Bass prove no later report listed Favorites again.
    favourites.onFolderSelected = [&, handler = favourites.onFolderSelected] (const juce::File& folder)
    {
        handler (folder);
        ++favouriteReports;
        panel->presetListModel.favoritePaths.add (
            writePreset (drums, "Late " + juce::String (favouriteReports), 1.0f).getFullPathName());
    };
    press (favourites);

    EXPECT_EQ (favouriteReports, 3);
    EXPECT_TRUE (panel->presetListModel.favoritesMode);
    EXPECT_EQ (rowNames(), juce::StringArray ("Bass"));
    EXPECT_EQ (selectedRow(), -1);
    // Favorites is no folder, so the new-folder and delete buttons are off, unlike after a press
    // on a folder row.
    EXPECT_FALSE (panel->newFolderButton.isEnabled());
    EXPECT_FALSE (panel->deleteButton.isEnabled());
}

TEST_F (ListedOnce, AMovedPresetShowsItsNewFolderListedOnce)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    writePreset (perc, "Snare", 1.0f);
    openBrowser();
    panel->rebuildTree ({});
    listFolder (drums);
    selectRow (0);
    auto& target = itemFor (perc);
    probe (target);

    // A drag from the preset list carrying the one-file description of Kick, dropped at index 0.
    const juce::DragAndDropTarget::SourceDetails drop (presetsDescription (kick), &panel->presetList, {});
    ASSERT_TRUE (target.isInterestedInDragSource (drop));
    target.itemDropped (drop, 0);

    // The drop reports Perc once and lists it then: Kick has moved beside Snare, and Late 1,
    // written after that report, is not among the rows.
    EXPECT_EQ (reports, 1);
    EXPECT_EQ (panel->presetListModel.currentFolder, perc);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Snare"}));
    EXPECT_EQ (selectedRow(), -1);

    // Lets queued messages run for up to 100 ms so the tree rebuilt after the move exists; its
    // items carry the panel's handler, not the probe, and the rows must still lack Late 1.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (selectedFolderInTree(), perc) << "the rebuilt tree selects the target";
    EXPECT_EQ (rowNames(), juce::StringArray ({"Kick", "Snare"})) << "and finds it listed";
    EXPECT_TRUE (alerts.empty());
}

TEST_F (ListedOnce, OpeningTheBrowserListsTheCurrentPresetsFolderOnce)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    writePreset (drums, "Hat", 1.0f);
    panel->loadPresetIntoProcessor (kick);
    probePanel();

    // Opening reads the tree again, whose new item reports the folder once.
    click (panel->presetNameBox);
    EXPECT_TRUE (isOpen());
    EXPECT_EQ (reports, 1);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Hat", "Kick"}));
    // Row 1 is Kick, the loaded preset, which sorts after Hat.
    EXPECT_EQ (selectedRow(), 1);

    // Closing lists it (the tree reports nothing: it is selected already),
    // and opening again lists it once more.
    click (panel->presetNameBox);
    click (panel->presetNameBox);
    // Late 1 was written after the first report; the second report lists before Late 2 is written.
    EXPECT_EQ (reports, 2);
    EXPECT_EQ (rowNames(), juce::StringArray ({"Hat", "Kick", "Late 1"}));
    EXPECT_EQ (selectedRow(), 1);
}
} // namespace
