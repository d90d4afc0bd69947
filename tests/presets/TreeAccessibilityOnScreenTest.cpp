/*
 * Puts the folder tree on the desktop and checks, through JUCE's accessibility handlers, that its
 * rows read as a tree table with titles, levels and expand states, and that press and toggle
 * actions change the selection.
 */
#include "FolderTreeFixture.h"

// Accessibility handlers exist only for components in a window.
using TreeAccessibilityOnScreen = FolderTree;

TEST_F (TreeAccessibilityOnScreen, RowsAreExposedAsATree)
{
    makeFolders ({"A/B", "C"});
    build();
    view.addToDesktop (0);
    view.setVisible (true);
    view.updateLayoutNow();
    auto* treeHandler = view.getAccessibilityHandler();
    ASSERT_NE (treeHandler, nullptr);
    EXPECT_EQ (treeHandler->getRole(), juce::AccessibilityRole::tree);
    auto* table = treeHandler->getTableInterface();
    ASSERT_NE (table, nullptr);
    // Favorites, the presets row, A, its child B and C make five rows.
    EXPECT_EQ (table->getNumRows(), 5);

    ASSERT_NE (view.getItemComponent (presetsItem), nullptr);
    auto* presetsRow = table->getRowHandler (1);
    ASSERT_NE (presetsRow, nullptr);
    EXPECT_EQ (presetsRow->getTitle(), "Level 0 row 1");
    EXPECT_TRUE (presetsRow->getCurrentState().isExpandable());
    EXPECT_TRUE (presetsRow->getCurrentState().isExpanded());
    EXPECT_EQ (presetsRow->getCellInterface()->getDisclosureLevel(), 0);
    // These are A and C; B hangs under A and is not counted here.
    EXPECT_EQ (presetsRow->getCellInterface()->getDisclosedRows().size(), 2u);

    auto* cRow = table->getRowHandler (4);
    ASSERT_NE (cRow, nullptr);
    EXPECT_FALSE (cRow->getCurrentState().isExpandable());
    EXPECT_EQ (cRow->getCellInterface()->getDisclosureLevel(), 1);

    // Pressing C, the presets row's second child, selects it.
    EXPECT_TRUE (cRow->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (presetsItem->getSubItem (1)->isSelected());
    EXPECT_EQ (chosen.size(), 2);

    EXPECT_TRUE (presetsRow->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (presetsItem->isSelected());
    EXPECT_FALSE (presetsItem->getSubItem (1)->isSelected());
    view.removeFromDesktop();
}
