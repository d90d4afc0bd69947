/*
 * Checks how the folder tree is read from disk: natural, case-blind order, hidden dot folders, the
 * whole depth read at build, a new reading on reopening, missing folders, the Favorites row, and
 * links that lead back to a folder already on the path. The FolderTree fixture makes the folders
 * and builds the view; there are always two rows, Favorites and Presets, before any folder.
 */
#include "FolderTreeFixture.h"

#include <unistd.h>

using FolderScan = FolderTree;

TEST_F (FolderScan, EmptyPresetsFolderHasNoMarkAndNoChildren)
{
    build();
    EXPECT_FALSE (presetsItem->mightContainSubItems());
    EXPECT_EQ (presetsItem->getNumSubItems(), 0);
    // The two rows are Favorites and Presets.
    EXPECT_EQ (view.getNumRowsInTree(), 2);
}

TEST_F (FolderScan, SubFoldersSortInNaturalOrderAndFilesAreNotItems)
{
    makeFolders ({"Take 10", "Take 2", "take 1", "_Old"});
    ASSERT_TRUE (presets.getChildFile ("a preset.mrvn").replaceWithText ("x"));
    build();
    // take 1, Take 2 and Take 10 are sorted by number and not by letter case or character by
    // character; _Old comes first, and the file gets no row.
    EXPECT_EQ (childNames (*presetsItem), juce::StringArray ({"_Old", "take 1", "Take 2", "Take 10"}));
}

TEST_F (FolderScan, DotNamedFoldersNeverGetRowsNorGiveAMark)
{
    makeFolders ({"Only/.secret", "Visible"});
    build();
    EXPECT_EQ (childNames (*presetsItem), juce::StringArray ({"Only", "Visible"}));
    auto* only = item ("Only");
    ASSERT_NE (only, nullptr);
    // A folder whose only child is a dot folder shows no mark to open it.
    EXPECT_FALSE (only->mightContainSubItems());
    EXPECT_EQ (only->getNumSubItems(), 0);
}

TEST_F (FolderScan, WholeHierarchyIsScannedWhenBuilt)
{
    makeFolders ({"A/B/C", "D"});
    build();
    // No search here: the search itself would open items.
    ASSERT_EQ (presetsItem->getNumSubItems(), 2);
    auto* a = presetsItem->getSubItem (0);
    ASSERT_EQ (a->getNumSubItems(), 1);
    ASSERT_EQ (a->getSubItem (0)->getNumSubItems(), 1);
    EXPECT_EQ (a->getSubItem (0)->getSubItem (0)->folder, presets.getChildFile ("A/B/C"));
    // 2 + 4 counts Favorites and Presets plus A, A/B, A/B/C and D, so every row is shown after
    // build.
    EXPECT_EQ (view.getNumRowsInTree(), 2 + 4);
}

TEST_F (FolderScan, ReopeningAFolderFollowsTheFileSystem)
{
    makeFolders ({"Keep", "Gone", "FAV"});
    build();
    presetsItem->setOpen (false);
    ASSERT_TRUE (presets.getChildFile ("Gone").deleteRecursively());
    makeFolders ({"New"});
    // Closing does not read the disk again, so Gone is still counted.
    EXPECT_EQ (presetsItem->getNumSubItems(), 3) << "closing keeps the children";

    presetsItem->setOpen (true);
    EXPECT_EQ (childNames (*presetsItem), juce::StringArray ({"FAV", "Keep", "New"}));

    presetsItem->setOpen (false);
    presetsItem->setOpen (true);
    // Reopening a second time gives the same three rows, with no duplicates.
    EXPECT_EQ (childNames (*presetsItem), juce::StringArray ({"FAV", "Keep", "New"}));
}

TEST_F (FolderScan, MissingFolderGivesNoChildrenAndNoMark)
{
    build();
    MTreeViewItem ghost (presets.getChildFile ("missing"), {});
    EXPECT_FALSE (ghost.mightContainSubItems());
    // Opening is called straight on the item, with no view around it.
    ghost.itemOpennessChanged (true);
    EXPECT_EQ (ghost.getNumSubItems(), 0);
}

TEST_F (FolderScan, FavoritesHasNoMarkAndOpeningItCreatesNothing)
{
    build();
    EXPECT_FALSE (favorites->mightContainSubItems());
    favorites->setOpen (false);
    favorites->setOpen (true);
    EXPECT_EQ (favorites->getNumSubItems(), 0);
    // Opening Favorites does not make its folder, which lies in the presets folder under the name
    // FAV.
    EXPECT_FALSE (favorites->folder.exists());
    EXPECT_TRUE (favorites->folder.getFullPathName().endsWith ("Kestrune/Morvane/Presets/FAV"));
}

TEST_F (FolderScan, LinksBackToAnAncestorAreNotFollowed)
{
    makeFolders ({"A/B", "Real"});
    const auto a = presets.getChildFile ("A");
    ASSERT_EQ (symlink (presets.getFullPathName().toRawUTF8(), a.getChildFile ("B/up").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (symlink (a.getFullPathName().toRawUTF8(), a.getChildFile ("self").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (presets.getChildFile ("Real").getFullPathName().toRawUTF8(),
                        a.getChildFile ("toReal").getFullPathName().toRawUTF8()),
               0);
    build();

    auto* aItem = presetsItem->getSubItem (0);
    // up points at the presets folder and self points at A, both folders already on the path, so
    // they get no rows; toReal points at a sibling and is kept.
    EXPECT_EQ (childNames (*aItem), juce::StringArray ({"B", "toReal"}));
    EXPECT_EQ (aItem->getSubItem (0)->getNumSubItems(), 0);
}

TEST_F (FolderScan, LinksThatPointAtEachOtherEndAfterOneRound)
{
    makeFolders ({"A", "B"});
    const auto a = presets.getChildFile ("A");
    const auto b = presets.getChildFile ("B");
    ASSERT_EQ (symlink (b.getFullPathName().toRawUTF8(), a.getChildFile ("toB").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (a.getFullPathName().toRawUTF8(), b.getChildFile ("toA").getFullPathName().toRawUTF8()), 0);
    build();

    // Presets/A/toB/toA would be A again: that link is not followed.
    auto* toB = presetsItem->getSubItem (0)->getSubItem (0);
    ASSERT_NE (toB, nullptr);
    EXPECT_EQ (toB->folder.getFileName(), "toB");
    EXPECT_EQ (toB->getNumSubItems(), 0);
    EXPECT_FALSE (toB->mightContainSubItems());
    // The four rows are A, A/toB, B and B/toA: B/toA is shown because A is not above it, but its
    // own toB leads back to B and is not followed.
    EXPECT_EQ (view.getNumRowsInTree(), 2 + 4);
}
