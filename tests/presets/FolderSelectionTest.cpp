/*
 * Drives the preset browser's folder tree through the FolderTree fixture: synthetic presses on the
 * viewport's content component, key presses, moves of the selection by rows and pages, path
 * search, delayed and immediate refreshes, openness state as XML, and a disabled view. Each test
 * makes real folders under a temporary Presets folder, calls build(), then reads back selection,
 * openness and the folders the handler recorded in chosen. Presses are placed by the fixture's
 * layout: hidden root, Favorites on row 0 (y 0..20), Presets on row 1 (y 20..40), and a 10-pixel
 * indent whose area toggles a row instead of selecting it. Delayed refreshes only take effect
 * after runMessages.
 */
#include "FolderTreeFixture.h"

using FolderSelection = FolderTree;

namespace
{
// Rows take their mouse events on the component the viewport scrolls, so presses go there rather
// than to the view. It dereferences the viewed component unchecked, so it needs a root already set
// by build().
juce::Component& content (MTreeView& view)
{
    return *view.getViewport()->getViewedComponent();
}
} // namespace

TEST_F (FolderSelection, ClickingARowReportsItsFolderRepeatedly)
{
    build();
    // Presets row: y 20..40 at the fixture's 20-pixel rows; body starts at x = 10.
    const juce::Point<float> onBody (50.0f, 30.0f);
    content (view).mouseDown (mouseAt (content (view), onBody, juce::ModifierKeys::leftButtonModifier));

    ASSERT_EQ (chosen.size(), 3) << "select by the tree, select by the item, then the explicit call";
    // All three reports name the same folder, so no other row is reported on the way to Presets.
    for (const auto& f : chosen)
        EXPECT_EQ (f, presets);
    EXPECT_TRUE (presetsItem->isSelected());
    EXPECT_EQ (view.getNumSelectedItems(), 1);

    // Presets is still selected from the first press, so only the repeat press's reports are
    // counted.
    chosen.clear();
    content (view).mouseDown (mouseAt (content (view), onBody, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (chosen.size(), 2) << "an already selected row is not reselected by the tree";
}

TEST_F (FolderSelection, PressInTheMarkAreaTogglesWithoutSelecting)
{
    makeFolders ({"A"});
    build();
    // x = 5 lies inside the first 10-pixel indent, left of where row bodies begin. y = 10 and 30
    // are the middles of rows 0 and 1.
    const struct
    {
        const char* what;
        MTreeViewItem* row;
        float y;
    } cases[] = {{"Favorites", favorites, 10.0f}, {"Presets", presetsItem, 30.0f}};

    for (const auto& c : cases)
    {
        // Toggling the previous case's row can move the rows below it, so the layout is brought up
        // to date before each press.
        view.updateLayoutNow();
        const bool wasOpen = c.row->isOpen();
        content (view).mouseDown (mouseAt (content (view), {5.0f, c.y}, juce::ModifierKeys::leftButtonModifier));
        // The check is against the row's state just before the press, so the case holds whichever
        // way the row starts.
        EXPECT_NE (c.row->isOpen(), wasOpen) << c.what;
        EXPECT_FALSE (c.row->isSelected()) << c.what;
    }
    EXPECT_TRUE (chosen.isEmpty());
}

TEST_F (FolderSelection, DoubleClickTogglesOnlyFoldersWithSubFolders)
{
    // Default openness is on, so A (with sub-folder B) and C (without one) both start open.
    makeFolders ({"A/B", "C"});
    build();
    auto* a = item ("A");
    auto* c = item ("C");
    // The event sits at the origin with a click count of 2 and goes straight to the items, so no
    // hit test is involved.
    juce::MouseEvent e = mouseAt (content (view), {}, juce::ModifierKeys::leftButtonModifier, 2);
    a->itemDoubleClicked (e);
    c->itemDoubleClicked (e);
    EXPECT_FALSE (a->isOpen());
    EXPECT_TRUE (c->isOpen());
}

TEST_F (FolderSelection, KeysReachTheHandlerAndAreAlwaysConsumed)
{
    // Twenty-six folders make many more rows than the 100-pixel view shows, so any scrolling the
    // viewport did by itself would show up in its position.
    makeFolders ({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"});
    build();
    view.setSize (200, 100);
    view.updateLayoutNow();

    juce::Array<int> heard;
    // The handler returns false, yet both routes must still report the key as used.
    view.onKeyPress = [&heard] (const juce::KeyPress& k)
    {
        heard.add (k.getKeyCode());
        return false;
    };

    const int keys[] = {juce::KeyPress::downKey, juce::KeyPress::pageDownKey, juce::KeyPress::endKey};
    for (int code : keys)
    {
        // Each of the three keys goes to the view and to its viewport, and both reach onKeyPress:
        // 3 keys × 2 routes = 6 entries in heard.
        EXPECT_TRUE (view.keyPressed (juce::KeyPress (code)));
        EXPECT_TRUE (view.getViewport()->keyPressed (juce::KeyPress (code)));
    }
    EXPECT_EQ (heard.size(), 6);
    EXPECT_EQ (view.getViewport()->getViewPositionY(), 0) << "the viewport must not scroll by itself";
}

TEST_F (FolderSelection, MovingTheSelectionByRowsAndPages)
{
    // B opens by default, so C shows beneath it and D is the last row of the tree.
    makeFolders ({"A", "B/C", "D"});
    build();
    // Favorites is selected first, and chosen is cleared so it holds only what the moves report.
    favorites->setSelected (true, true);
    chosen.clear();

    view.moveSelectedRow (1);
    EXPECT_TRUE (presetsItem->isSelected());
    // This step is far larger than the number of rows, so the move stops at the last row, D; the
    // negative step stops at the first row, Favorites.
    view.moveSelectedRow (0x3fffffff);
    EXPECT_EQ (view.getSelectedItem (0), item ("D"));
    view.moveSelectedRow (-0x3fffffff);
    EXPECT_EQ (view.getSelectedItem (0), favorites);
    // One report per move. Favorites is compared through its own folder field because that folder
    // is not under presets.
    EXPECT_EQ (chosen, juce::Array<juce::File> ({presets, presets.getChildFile ("D"), favorites->folder}));

    auto* b = item ("B");
    b->setSelected (true, true);
    // B has sub-folder C, so toggling it closes it.
    view.toggleOpenSelectedItem();
    EXPECT_FALSE (b->isOpen());
    item ("D")->setSelected (true, true);
    view.toggleOpenSelectedItem();
    EXPECT_TRUE (item ("D")->isOpen()) << "a folder without sub-folders is not toggled";

    // At 20-pixel rows a 40-pixel view shows two rows.
    view.setSize (200, 40); // two rows a page
    view.updateLayoutNow();
    favorites->setSelected (true, true);
    view.moveByPages (1);
    // Only the move past row 0 is checked, not the exact row a page reaches.
    EXPECT_GT (view.getSelectedItem (0)->getRowNumberInTree(), 0);
}

TEST_F (FolderSelection, SearchOpensWhatItPassesAndFindsOnlyExactPaths)
{
    makeFolders ({"A/B", "C"});
    build();
    // A is closed through a direct pointer, so the search below has to open it to reach B.
    presetsItem->getSubItem (0)->setOpen (false);

    auto* b = MTreeViewItem::findItemForFolder (root.get(), presets.getChildFile ("A/B"));
    ASSERT_NE (b, nullptr);
    EXPECT_TRUE (b->getParentItem()->isOpen());
    // A folder outside the tree gives null.
    EXPECT_EQ (MTreeViewItem::findItemForFolder (root.get(), base.getChildFile ("Elsewhere")), nullptr);
    // Path names compare with case, so a lowercase spelling of an existing path finds nothing.
    EXPECT_EQ (MTreeViewItem::findItemForFolder (root.get(), presets.getChildFile ("a/b")), nullptr);
}

TEST_F (FolderSelection, RefreshAfterADropKeepsOpennessAndSelectsTheFolder)
{
    // Presets gets sub-items 0, 1 and 2 for A, B and C.
    makeFolders ({"A/A1", "B/B1/B2", "C/C1"});
    build();
    // Direct pointers: a search would open what it passes.
    presetsItem->getSubItem (0)->setOpen (false);
    presetsItem->getSubItem (1)->getSubItem (0)->setOpen (false);

    // New is created on disk after the tree was built, so only the refresh can make it appear.
    makeFolders ({"B/B1/B2/New"});
    // The refresh is asked of C, an item away from the target B/B1, yet it rebuilds the whole tree
    // and selects the target.
    presetsItem->getSubItem (2)->refreshEntireTreeAsyncSelect (presets.getChildFile ("B/B1"));
    EXPECT_TRUE (chosen.isEmpty()) << "the refresh runs on the next message";
    runMessages();

    // The items are fetched anew after the refresh rather than through the pointers taken before
    // it.
    auto* a = presetsItem->getSubItem (0);
    auto* b1 = presetsItem->getSubItem (1)->getSubItem (0);
    auto* c = presetsItem->getSubItem (2);
    EXPECT_FALSE (a->isOpen());
    EXPECT_FALSE (b1->isOpen()) << "the target keeps its former closed state";
    EXPECT_TRUE (b1->isSelected());
    EXPECT_TRUE (c->isOpen());
    EXPECT_EQ (chosen, juce::Array<juce::File> ({presets.getChildFile ("B/B1")}));
    // B1's first sub-item is B2, which should now hold New.
    EXPECT_EQ (b1->getSubItem (0)->getNumSubItems(), 1) << "new folders show up";
}

TEST_F (FolderSelection, RefreshDoesNothingWhenTheTreeIsGone)
{
    build();
    // A second tree over its own root, torn down before the pending refresh runs, so that refresh
    // finds no tree and must report nothing.
    auto tree = std::make_unique<MTreeView>();
    auto* lone = new MTreeViewItem (presets, handler());
    SuperRootItem otherRoot;
    // After addSubItem, otherRoot owns lone, so it is deleted with otherRoot at the end of the
    // test.
    otherRoot.addSubItem (lone);
    tree->setRootItem (&otherRoot);
    lone->refreshEntireTreeAsyncSelect (presets);
    // The root is detached before the tree is destroyed, so the tree holds no pointer into
    // otherRoot.
    tree->setRootItem (nullptr);
    tree.reset();
    runMessages();
    EXPECT_TRUE (chosen.isEmpty());
}

TEST_F (FolderSelection, ImportRefreshRebuildsAndSelectsTheItem)
{
    // A has Old and is then closed, and Imported appears on disk afterwards.
    makeFolders ({"A/Old"});
    build();
    auto* a = item ("A");
    a->setOpen (false);
    makeFolders ({"A/Imported"});

    // Unlike the delayed refresh, this one takes effect at once, with no message loop run.
    a->refreshWholeTreeAndSelect (a->folder);
    EXPECT_TRUE (a->isOpen());
    EXPECT_TRUE (a->isSelected());
    // Sub-items come out sorted by name: Imported before Old.
    EXPECT_EQ (childNames (*a), juce::StringArray ({"Imported", "Old"}));
    EXPECT_EQ (chosen, juce::Array<juce::File> ({a->folder}));
}

TEST_F (FolderSelection, OpennessStateNamesItemsByPath)
{
    makeFolders ({"A/A1", "B"});
    build();
    EXPECT_EQ (presetsItem->getOpennessState (true), nullptr) << "a fully open subtree is left out";

    item ("A")->setOpen (false);
    auto state = presetsItem->getOpennessState (true);
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->hasTagName ("OPEN"));
    // Entries are keyed by the folder's full path in an id attribute.
    auto* closed = state->getChildByAttribute ("id", presets.getChildFile ("A").getFullPathName());
    ASSERT_NE (closed, nullptr);
    EXPECT_TRUE (closed->hasTagName ("CLOSED"));

    item ("A")->setOpen (true);
    // The state is built by hand with lowercase tag names, against the upper-case names
    // getOpennessState writes.
    juce::XmlElement lower ("open");
    lower.setAttribute ("id", presets.getFullPathName());
    auto* child = lower.createNewChildElement ("closed");
    child->setAttribute ("id", presets.getChildFile ("B").getFullPathName());
    presetsItem->restoreOpennessState (lower);
    EXPECT_FALSE (presetsItem->getSubItem (1)->isOpen()) << "tag names compare without case";
    EXPECT_TRUE (presetsItem->getSubItem (0)->isOpen());
}

TEST_F (FolderSelection, DisabledViewIgnoresPresses)
{
    makeFolders ({"A"});
    build();
    // Both the body press and the indent press on Presets are sent to a disabled view, and neither
    // may select, toggle or report.
    view.setEnabled (false);
    content (view).mouseDown (mouseAt (content (view), {50.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier));
    content (view).mouseDown (mouseAt (content (view), {5.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (presetsItem->isSelected());
    EXPECT_TRUE (presetsItem->isOpen());
    EXPECT_TRUE (chosen.isEmpty());
}
