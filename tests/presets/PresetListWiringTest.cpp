/*
 * Tests how PresetListWiring connects the list model and list box to a browser host, using a fake
 * host that records every request it receives in order. Each test drives keys, clicks or
 * showFolder calls and compares the recorded loads, offsets, visibility changes, repaints, tree
 * focus, Delete state and tree rebuilds with exact expected arrays. WiredList lists a scratch
 * folder holding Default, a and b, points the fake at its model and list, and only then calls
 * connect. showFavourites stars chosen rows and switches to the favourites view. The fake's
 * selectFavoritesItem calls showFolder with the favourites folder as both the favourites and the
 * shown folder, just as the tree does.
 */
#include "presets/PresetListWiring.h"
#include "tests/presets/PresetListFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace PresetListFixture;

// Records what the list asks of the browser; choosing the Favorites item runs
// the list's part of the folder handler, as the browser's tree does.
struct FakeBrowser : PresetListHost
{
    // Set by WiredList before connect; selectFavoritesItem dereferences both, so they must be set
    // before the list can call back.
    MListBoxModel* model = nullptr;
    juce::ListBox* list = nullptr;
    // The FAV child of the scratch folder; showing this folder makes showFolder enter favourites
    // mode.
    juce::File favoritesFolder;

    juce::Array<juce::File> loaded;
    juce::Array<int> offsets;
    juce::Array<bool> visibility;
    int repaints = 0;
    int treeFocus = 0;
    // One entry per setDeleteEnabled call, so an empty array means the list never touched Delete,
    // as in folder mode.
    juce::Array<bool> deleteEnabled;
    juce::Array<juce::File> rebuilds;

    bool loadPresetIntoProcessor (const juce::File& file) override
    {
        loaded.add (file);
        // Reports success only for a file that still exists, so a deleted preset counts as a
        // failed load; the double-click test relies on this to keep the browser open.
        return file.existsAsFile();
    }
    void loadPresetWithOffset (int offset) override { offsets.add (offset); }
    void setPMVisibility (bool show) override { visibility.add (show); }
    void repaintBrowser() override { ++repaints; }
    void focusFolderTree() override { ++treeFocus; }
    void setDeleteEnabled (bool enabled) override { deleteEnabled.add (enabled); }
    void rebuildTree (const juce::File& folder) override { rebuilds.add (folder); }
    void selectFavoritesItem() override
    {
        PresetListWiring::showFolder (*model, *list, favoritesFolder, favoritesFolder);
    }
};

struct WiredList : ListedFolder
{
    FakeBrowser browser;

    // The fixture writes these presets, so the rows read Default, a, b.
    WiredList() : ListedFolder ({"Default", "a", "b"})
    {
        browser.model = &model;
        browser.list = &list;
        browser.favoritesFolder = scratch.folder.getChildFile ("FAV");
        PresetListWiring::connect (model, list, browser);
    }

    // Returns what the wired handler returns; this differs from keyPressed, which the first test
    // shows is true for every key.
    bool press (int keyCode) { return list.onKeyPress (juce::KeyPress (keyCode)); }

    // Row numbers index the folder listing before the switch. For example, {2, 1} stars b and then
    // a.
    void showFavourites (std::initializer_list<int> rows)
    {
        // The loop variable row hides the fixture's row method, so this-> is needed to reach it.
        for (auto row : rows)
            model.favoritePaths.add (this->row (row).getFullPathName());
        PresetListWiring::showFolder (model, list, browser.favoritesFolder, browser.favoritesFolder);
    }
};

TEST (PresetListKeys, TheListConsumesEveryKeyWithOrWithoutAHandler)
{
    WiredList wired;
    // keyPressed claims Return, Up, a plain letter and Escape alike.
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::upKey, int ('x'), juce::KeyPress::escapeKey})
        EXPECT_TRUE (wired.list.keyPressed (juce::KeyPress (key))) << key;

    // Even an unwired list reports Command-S as handled.
    MListBox bare;
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
}

TEST (PresetListKeys, ReturnClosesTheBrowser)
{
    WiredList wired;
    EXPECT_TRUE (wired.press (juce::KeyPress::returnKey));
    // Return hides the browser once and repaints it once.
    EXPECT_EQ (wired.browser.visibility, juce::Array<bool> ({false}));
    EXPECT_EQ (wired.browser.repaints, 1);
}

TEST (PresetListKeys, LeftHandsTheFocusToTheTreeAndClearsTheSelection)
{
    // Runs once in folder mode and once in favourites mode, where favourite a is the only row.
    for (const auto favourites : {false, true})
    {
        WiredList wired;
        if (favourites)
            wired.showFavourites ({1});
        wired.list.selectRow (0);

        // onKeyPress returns false for Left, yet the focus still moves and the selection is still
        // cleared.
        EXPECT_FALSE (wired.press (juce::KeyPress::leftKey));

        EXPECT_EQ (wired.browser.treeFocus, 1);
        EXPECT_EQ (wired.list.getNumSelectedRows(), 0);
        // Only the favourites view disables Delete on Left; in folder mode setDeleteEnabled is
        // never called.
        EXPECT_EQ (wired.browser.deleteEnabled, favourites ? juce::Array<bool> ({false}) : juce::Array<bool>());
    }
}

// selected of -1 means no row is selected; expected is the row selected after the key.
struct MoveCase
{
    int selected;
    int key;
    int expected;
};

class PresetListArrows : public testing::TestWithParam<MoveCase>
{
};

TEST_P (PresetListArrows, MoveTheSelectionWithinTheRowsAndLoadIt)
{
    const auto [selected, key, expected] = GetParam();
    WiredList wired;
    if (selected >= 0)
        wired.list.selectRow (selected);

    // Arrow keys also return false from onKeyPress while they move the selection.
    EXPECT_FALSE (wired.press (key));

    EXPECT_EQ (wired.list.getSelectedRow (0), expected);
    EXPECT_EQ (wired.list.getNumSelectedRows(), 1);
    // Folder mode: the browser loads the selected row itself.
    EXPECT_EQ (wired.browser.offsets, juce::Array<int> ({0}));
    EXPECT_TRUE (wired.browser.loaded.isEmpty());
}

// With no selection, either arrow selects row 0. Up at row 0 and Down at row 2 stay put, because
// the three rows run from 0 to 2 and the selection does not wrap.
INSTANTIATE_TEST_SUITE_P (Cases, PresetListArrows,
                          testing::Values (MoveCase{-1, juce::KeyPress::upKey, 0},
                                           MoveCase{-1, juce::KeyPress::downKey, 0},
                                           MoveCase{0, juce::KeyPress::upKey, 0}, MoveCase{1, juce::KeyPress::upKey, 0},
                                           MoveCase{1, juce::KeyPress::downKey, 2},
                                           MoveCase{2, juce::KeyPress::downKey, 2}));

TEST (PresetListKeys, ArrowsInFavouritesLoadTheSelectedFavourite)
{
    WiredList wired;
    // Favourites rows are b and a, in that order. From row 0, the first Down moves to row 1 and
    // the second stays there on the last row, so presetFiles[1] is loaded twice.
    wired.showFavourites ({2, 1});
    wired.list.selectRow (0);

    wired.press (juce::KeyPress::downKey);
    wired.press (juce::KeyPress::downKey);

    EXPECT_EQ (wired.browser.loaded,
               juce::Array<juce::File> ({wired.model.presetFiles[1], wired.model.presetFiles[1]}));
    // In favourites mode the list loads files itself and never asks the browser to load by offset.
    EXPECT_TRUE (wired.browser.offsets.isEmpty());
}

TEST (PresetListKeys, ArrowsInAnEmptyFavouritesViewLoadNothingNamed)
{
    WiredList wired;
    wired.showFavourites ({});

    // With no rows, Up still asks to load, and the fake records a default-constructed File.
    wired.press (juce::KeyPress::upKey);

    EXPECT_EQ (wired.browser.loaded, juce::Array<juce::File> ({juce::File()}));
}

TEST (PresetListKeys, OtherKeysAreIgnored)
{
    WiredList wired;
    wired.list.selectRow (1);
    // An unhandled key returns false and leaves the selection, offsets and visibility untouched.
    EXPECT_FALSE (wired.press ('x'));
    EXPECT_TRUE (wired.list.isRowSelected (1));
    EXPECT_TRUE (wired.browser.offsets.isEmpty());
    EXPECT_TRUE (wired.browser.visibility.isEmpty());
}

// In the favourites Delete acts on the selected row: it is enabled while the
// click leaves one selected (a mouse-down selects it first), and not when the
// favourite was gone and the list, read again, no longer shows it.
TEST (PresetListWiring, ClickLoadsAndInFavouritesEnablesDeleteWhileARowIsSelected)
{
    // rowStaysSelected false stands for a favourite that vanished, so the re-read list leaves
    // nothing selected.
    struct Case
    {
        const char* name;
        bool favourites;
        bool rowStaysSelected;
        juce::Array<bool> deleteEnabled;
    };
    const Case cases[] = {
        {"folder", false, true, {}},
        {"favourite", true, true, {true}},
        {"favourite gone", true, false, {false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WiredList wired;
        if (c.favourites)
            wired.showFavourites ({1});
        // Taken before the click so the file passed in is row 0's.
        const auto file = wired.model.presetFiles[0];
        if (c.rowStaysSelected)
            wired.list.selectRow (0);

        // Folder mode loads without ever calling setDeleteEnabled; favourites mode reports whether
        // a row is still selected.
        wired.model.onPresetClicked (file);

        EXPECT_EQ (wired.browser.loaded, juce::Array<juce::File> ({file}));
        EXPECT_EQ (wired.browser.deleteEnabled, c.deleteEnabled);
    }
}

TEST (PresetListWiring, DoubleClickLoadsAndClosesTheBrowser)
{
    WiredList wired;
    wired.model.onPresetDoubleClicked (wired.row (2));
    EXPECT_EQ (wired.browser.loaded, juce::Array<juce::File> ({wired.row (2)}));
    EXPECT_EQ (wired.browser.visibility, juce::Array<bool> ({false}));
}

TEST (PresetListWiring, DoubleClickOnAPresetThatCouldNotBeLoadedKeepsTheBrowserOpen)
{
    WiredList wired;
    const auto gone = wired.row (2);
    // Deleting the file makes the fake's load report failure.
    ASSERT_TRUE (gone.deleteFile());

    wired.model.onPresetDoubleClicked (gone);

    EXPECT_EQ (wired.browser.loaded, juce::Array<juce::File> ({gone}));
    EXPECT_TRUE (wired.browser.visibility.isEmpty());
}

TEST (PresetListWiring, UnstarringInFavouritesDropsTheRowAndStaysInFavourites)
{
    WiredList wired;
    const auto keep = wired.row (1);
    wired.showFavourites ({1, 2});
    // The two rows are a and b.
    ASSERT_EQ (wired.model.getNumRows(), 2);

    auto* shown = rowComponent (wired.list, 1);
    ASSERT_NE (shown, nullptr);
    // A click at 10,10 inside row 1's component toggles b's star; here it unstars b.
    wired.model.listBoxItemClicked (1, clickOn (*shown, {10.0f, 10.0f}));

    EXPECT_TRUE (wired.model.favoritesMode);
    EXPECT_EQ (wired.model.presetFiles, juce::Array<juce::File> ({keep}));
    EXPECT_EQ (wired.model.favoritePaths, juce::StringArray (keep.getFullPathName()));
    // The tree is rebuilt once, with a default File as its argument.
    EXPECT_EQ (wired.browser.rebuilds, juce::Array<juce::File> ({juce::File()}));
    // The remembered real folder is unchanged by unstarring in the favourites view.
    EXPECT_EQ (wired.model.currentFolder, wired.scratch.folder);
}

TEST (PresetListWiring, StarringInAFolderKeepsTheFolderListed)
{
    WiredList wired;
    auto* shown = rowComponent (wired.list, 1);
    ASSERT_NE (shown, nullptr);
    // Starring a in folder mode keeps all three rows and does not rebuild the tree.
    wired.model.listBoxItemClicked (1, clickOn (*shown, {10.0f, 10.0f}));

    EXPECT_EQ (wired.model.getNumRows(), 3);
    EXPECT_TRUE (wired.browser.rebuilds.isEmpty());
    EXPECT_EQ (wired.model.favoritePaths, juce::StringArray (wired.row (1).getFullPathName()));
}

TEST (PresetListFolderSelection, TheFavouritesPathIgnoringCaseShowsFavouritesAndElseTheFolder)
{
    WiredList wired;
    wired.model.favoritePaths = {wired.row (2).getFullPathName()};
    const auto favourites = wired.browser.favoritesFolder;

    wired.list.selectRow (0);
    // An upper-cased path still matches the favourites folder, because the comparison ignores
    // case. showFolder returns false for favourites and true for a real folder.
    EXPECT_FALSE (PresetListWiring::showFolder (wired.model, wired.list, favourites,
                                                juce::File (favourites.getFullPathName().toUpperCase())));
    EXPECT_TRUE (wired.model.favoritesMode);
    EXPECT_EQ (rowNames (wired.model), juce::StringArray ("b"));
    // Both switches clear the selection.
    EXPECT_EQ (wired.list.getNumSelectedRows(), 0);

    wired.list.selectRow (0);
    EXPECT_TRUE (PresetListWiring::showFolder (wired.model, wired.list, favourites, wired.scratch.folder));
    EXPECT_FALSE (wired.model.favoritesMode);
    EXPECT_EQ (rowNames (wired.model), juce::StringArray ("Default", "a", "b"));
    EXPECT_EQ (wired.list.getNumSelectedRows(), 0);
}
} // namespace

namespace
{
// With keep set, showFolder leaves the rows alone if the requested view is already shown.
// Otherwise it re-reads the view, which is how the added files c and d, and the new favourite a,
// become visible.
TEST (PresetListFolderSelection, KeepingShownRowsListsOnlyWhatTheListDoesNotShow)
{
    WiredList wired;
    const auto folder = wired.scratch.folder;
    const auto favourites = wired.browser.favoritesFolder;
    const auto a = wired.row (1);
    wired.model.favoritePaths = {wired.row (2).getFullPathName()};
    const auto show = [&] (const juce::File& shown, bool keep)
    {
        // Selects first so each call can be checked for clearing the selection even when the rows
        // are kept.
        wired.list.selectRow (0);
        PresetListWiring::showFolder (wired.model, wired.list, favourites, shown, keep);
        EXPECT_EQ (wired.list.getNumSelectedRows(), 0);
        return rowNames (wired.model);
    };

    wired.scratch.add ("c");
    EXPECT_EQ (show (folder, true), juce::StringArray ({"Default", "a", "b"})) << "shown: kept";
    EXPECT_EQ (show (favourites, true), juce::StringArray ("b")) << "not shown: listed";
    wired.model.favoritePaths.add (a.getFullPathName());
    EXPECT_EQ (show (favourites, true), juce::StringArray ("b"));
    EXPECT_EQ (show (favourites, false), juce::StringArray ({"a", "b"}));
    // The folder was not the shown view, so it is re-read even with keep set, and c appears.
    EXPECT_EQ (show (folder, true), juce::StringArray ({"Default", "a", "b", "c"}));
    wired.scratch.add ("d");
    EXPECT_EQ (show (folder, false), juce::StringArray ({"Default", "a", "b", "c", "d"}));
}
} // namespace
