/*
 * Checks how the folder tree lays out its rows: row numbers, pixel positions, indents, widths and
 * accessibility names, and how rows map back from numbers and y positions. It also covers what
 * happens to row components when a rescan replaces items, where a drop lands, and what the tree's
 * look-and-feel paints.
 */
#include "FolderTreeFixture.h"

#include "presets/LookAndFeel_MTree.h"

using TreeLayout = FolderTree;

TEST_F (TreeLayout, TopRowsShareDepthZeroAndLevelsIndentOnce)
{
    makeFolders ({"A/B"});
    build();
    auto* a = item ("A");
    auto* b = item ("A/B");

    // Rows are 20 pixels tall and each level adds 10 to the indent; favorites and the presets row
    // both sit at depth 0, so both indent to 10.
    const struct
    {
        MTreeViewItem* row;
        int rowNumber, y, indentX;
        const char* name;
    } cases[] = {
        {favorites, 0, 0, 10, "Level 0 row 0"},
        {presetsItem, 1, 20, 10, "Level 0 row 1"},
        {a, 2, 40, 20, "Level 1 row 0"},
        {b, 3, 60, 30, "Level 2 row 0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.row->getRowNumberInTree(), c.rowNumber) << c.name;
        EXPECT_EQ (c.row->y, c.y) << c.name;
        EXPECT_EQ (c.row->getIndentX(), c.indentX) << c.name;
        EXPECT_EQ (c.row->getAccessibilityName(), c.name);
        EXPECT_NE (view.getItemComponent (c.row), nullptr) << c.name;
    }
    EXPECT_EQ (view.getItemOnRow (3), b);
    // y 65 falls inside B's row, which spans 60 to 80.
    EXPECT_EQ (view.getItemAt (65), b);
}

TEST_F (TreeLayout, AccessibilityIndexCountsSiblings)
{
    makeFolders ({"a", "b", "c"});
    build();
    EXPECT_EQ (presetsItem->getSubItem (2)->getAccessibilityName(), "Level 1 row 2");
}

TEST_F (TreeLayout, IndentFallsBackToEightAndWidthsIgnoreIndent)
{
    MTreeView fresh;
    EXPECT_EQ (fresh.getIndentSize(), 8);

    makeFolders ({"A"});
    build();
    favorites->itemWidth = 70;
    presetsItem->itemWidth = 60;
    item ("A")->itemWidth = 90;
    view.updateLayoutNow();
    // The presets row's total is the widest of itself (60) and its child A (90); the 10 pixel
    // indent is not added.
    EXPECT_EQ (presetsItem->totalWidth, 90);
    EXPECT_EQ (root->totalWidth, 90);
    // x is the indent 10, y the row's 20, width its own 60, and the height 40 covers the row and
    // its open child A.
    EXPECT_EQ (presetsItem->getItemPosition (false), juce::Rectangle<int> (10, 20, 60, 40));

    presetsItem->itemWidth = -1;
    // A width of -1 fills the viewport's view width less the indent.
    EXPECT_EQ (presetsItem->getItemPosition (false).getWidth(), view.getViewport()->getViewWidth() - 10);
}

TEST_F (TreeLayout, DeletedItemsLoseTheirRows)
{
    makeFolders ({"A", "B"});
    build();
    auto* a = item ("A");
    ASSERT_NE (view.getItemComponent (a), nullptr);
    presetsItem->setOpen (false);
    presetsItem->setOpen (true); // rescan: A's item is replaced
    // The old item no longer maps to a component; only after the next layout does its replacement
    // get one.
    EXPECT_EQ (view.getItemComponent (a), nullptr);
    view.updateLayoutNow();
    EXPECT_NE (view.getItemComponent (presetsItem->getSubItem (0)), nullptr);
}

TEST_F (TreeLayout, RescanAsksThePanelToLayOutAgain)
{
    struct Panel : juce::Component
    {
        int layouts = 0;
        void resized() override { ++layouts; }
    } panel;
    panel.addAndMakeVisible (view);
    makeFolders ({"A"});
    build();
    panel.layouts = 0;
    presetsItem->setOpen (false);
    presetsItem->setOpen (true);
    // The panel's layout is not run during the rescan itself but later, from the message loop.
    EXPECT_EQ (panel.layouts, 0);
    runMessages();
    EXPECT_GE (panel.layouts, 1);
    panel.removeChildComponent (&view);
}

TEST_F (TreeLayout, DropBelowTheLastRowTargetsTheEndOfTheRoot)
{
    makeFolders ({"A"});
    build();
    const juce::DragAndDropTarget::SourceDetails below ({}, nullptr, {50, 300});
    const MTreeView::InsertPoint atEnd (view, {}, below);
    EXPECT_EQ (atEnd.item, root.get());
    // y 300 is below every row, so the drop targets the end of the root, after its two children.
    EXPECT_EQ (atEnd.insertIndex, 2);

    const juce::DragAndDropTarget::SourceDetails lowerHalfOfA ({}, nullptr, {50, 57});
    const MTreeView::InsertPoint afterA (view, {}, lowerHalfOfA);
    EXPECT_EQ (afterA.item, presetsItem);
    // y 57 is in the lower half of A's row (40 to 60), so the insertion goes after A, at index 1
    // among the presets row's children.
    EXPECT_EQ (afterA.insertIndex, 1);
}

namespace
{
juce::Colour pixel (const juce::Image& img, int x, int y)
{
    return img.getPixelAt (x, y);
}
} // namespace

TEST_F (TreeLayout, ViewAndRowsPaintTheirColours)
{
    LookAndFeel_MTree laf;
    view.setLookAndFeel (&laf);
    makeFolders ({"A"});
    build();
    presetsItem->itemWidth = 150;
    presetsItem->setSelected (true, true);
    view.updateLayoutNow();

    const auto img = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    const auto wash = juce::Colours::black.overlaidWith (juce::Colours::darkgrey.withAlpha ((juce::uint8)0x80));
    EXPECT_EQ (pixel (img, 100, 300), wash) << "empty area below the rows";

    // y 25 falls in the selected presets row and y 45 in A's row; x 150 is inside the presets row,
    // which spans 10 to 160.
    const auto selectedFill = pixel (img, 150, 25);
    const auto plainRow = pixel (img, 150, 45);
    EXPECT_NE (selectedFill, plainRow);
    EXPECT_GT (selectedFill.getBrightness(), plainRow.getBrightness());
    view.setLookAndFeel (nullptr);
}

TEST_F (TreeLayout, ChevronIsStrokedWhite)
{
    LookAndFeel_MTree laf;
    EXPECT_FALSE (laf.areLinesDrawnForMTreeView (view));
    EXPECT_EQ (laf.getMTreeViewIndentSize (view), 18);

    for (bool open : {false, true})
    {
        juce::Image img (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (img);
        laf.drawTreeviewPlusMinusBox (g, {0.0f, 0.0f, 20.0f, 20.0f}, juce::Colours::black, open, true);
        // The closed chevron's tip is sampled right of centre and the open one's below centre; the
        // corner pixel must stay transparent.
        const auto tip = open ? pixel (img, 10, 14) : pixel (img, 12, 10);
        EXPECT_EQ (tip.getRed(), 255) << open;
        EXPECT_EQ (tip.getBlue(), 255) << open;
        EXPECT_GT (tip.getAlpha(), 100) << open;
        EXPECT_EQ (pixel (img, 2, 18).getAlpha(), 0) << open;
    }
}
