/*
 * Checks dragging a folder row of the presets tree onto other rows: which targets accept it with
 * or without shift, a move without shift against a copy with shift, names that are already taken,
 * failed copies and moves that leave everything as it was, and how the tree view picks the row
 * from the mouse position. The DragDrop fixture builds the folders and the tree and records each
 * alert and each folder the list is asked to show.
 */
#include "DragDropFixture.h"

#include <sys/stat.h>

using FolderDrop = DragDrop;

// A is the start of the name AB, so the AB case makes sure that shared first letters are not taken
// for a sub-folder.
TEST_F (FolderDrop, AcceptanceIgnoresShiftAndKeepsFoldersOutOfThemselves)
{
    makeFolders ({"A/A1/A2", "AB", "B"});
    ASSERT_TRUE (base.getChildFile ("Outside").createDirectory());
    build();

    const auto path = [this] (const char* rel) { return presets.getChildFile (rel).getFullPathName(); };
    const struct
    {
        const char* what;
        juce::String dragged;
        MTreeViewItem* target;
        bool accepted;
    } cases[] = {
        {"onto a sibling", path ("A"), item ("B"), true},
        {"onto its parent (refused later, at the drop)", path ("A"), presetsItem, true},
        {"into a sibling's sub-folder", path ("B"), item ("A/A1"), true},
        {"onto a sibling whose name begins with its own", path ("A"), item ("AB"), true},
        {"onto itself", path ("A"), item ("A"), false},
        {"into its own sub-folder", path ("A"), item ("A/A1"), false},
        {"into a sub-folder two levels down", path ("A"), item ("A/A1/A2"), false},
        {"onto Favorites", path ("A"), favorites, false},
        {"below the rows (the root)", path ("A"), root.get(), false},
        {"the Presets row onto a folder", presets.getFullPathName(), item ("B"), false},
        {"the Presets row onto Favorites", presets.getFullPathName(), favorites, false},
        {"a folder that does not exist", path ("Gone"), item ("B"), false},
        {"a folder outside the presets folder", base.getChildFile ("Outside").getFullPathName(), item ("B"), false},
    };

    // Each case must give the same answer with shift and without it.
    for (bool shift : {false, true})
    {
        setShift (shift);
        for (const auto& c : cases)
            EXPECT_EQ (accepts (c.target, dirDescription (c.dragged)), c.accepted) << c.what << ", shift " << shift;
    }
}

// Each round starts from an empty presets folder and builds the tree again, so the move round
// leaves nothing behind for the copy round.
TEST_F (FolderDrop, DropOntoASiblingMovesOrWithShiftCopiesAndSelectsTheTarget)
{
    for (bool shift : {false, true})
    {
        SCOPED_TRACE (shift ? "copy" : "move");
        base.deleteRecursively();
        ASSERT_TRUE (presets.createDirectory());
        makeFolders ({"B", "C/C1"});
        makePreset ("A/" + preset ("a"));
        makePreset ("A/Inner/" + preset ("i"));
        build();
        item ("C")->setOpen (false);
        // B is open for the move and closed for the copy, so both states are checked to be kept.
        const bool bWasOpen = !shift; // both openness states of the target are kept
        item ("B")->setOpen (bWasOpen);

        drop (item ("B"), dirDescription (presets.getChildFile ("A").getFullPathName()), shift);

        EXPECT_TRUE (alerts.empty());
        EXPECT_EQ (filesBelow (presets.getChildFile ("B/A")),
                   juce::StringArray ("Inner", "Inner/" + preset ("i"), preset ("a")));
        // makePreset writes the preset's relative path as its text, so this shows that the
        // original content arrived.
        EXPECT_EQ (presets.getChildFile ("B/A/" + preset ("a")).loadFileAsString(), "A/" + preset ("a"));
        // The source stays only in the copy round.
        EXPECT_EQ (presets.getChildFile ("A").isDirectory(), shift);
        juce::StringArray expected ("B", "B/A", "B/A/Inner", "B/A/Inner/" + preset ("i"), "B/A/" + preset ("a"), "C",
                                    "C/C1");
        if (shift)
            expected.addArray (juce::StringArray ("A", "A/Inner", "A/Inner/" + preset ("i"), "A/" + preset ("a")));
        expected.sort (false);
        // The whole listing is compared, so any temporary copy left anywhere would show up.
        EXPECT_EQ (filesBelow (presets), expected) << "no temporary copy is left behind";

        // The list is told before the tree is refreshed; the refresh waits for runMessages.
        ASSERT_FALSE (chosen.isEmpty()) << "the list shows the target at once";
        EXPECT_EQ (chosen.getLast(), presets.getChildFile ("B"));

        runMessages();
        auto* b = item ("B");
        ASSERT_NE (b, nullptr);
        EXPECT_TRUE (b->isSelected());
        EXPECT_EQ (view.getNumSelectedItems(), 1);
        EXPECT_EQ (childNames (*b), juce::StringArray ({"A"})) << "the rebuilt tree shows the dropped folder";
        EXPECT_EQ (b->isOpen(), bWasOpen) << "the target keeps its openness";
        EXPECT_FALSE (item ("C")->isOpen()) << "other folders keep their openness";
        alerts.clear();
        chosen.clear();
    }
}

// Dropping A onto its parent meets A itself, and dropping it onto B meets B/A. Both drops must
// refuse with and without shift.
TEST_F (FolderDrop, ANameTakenInTheTargetStopsTheDropWithAndWithoutShift)
{
    makeFolders ({"B/A"});
    makePreset ("A/" + preset ("mine"));
    build();
    const auto before = filesBelow (presets);

    const struct
    {
        const char* what;
        MTreeViewItem* target;
    } targets[] = {{"its parent", presetsItem}, {"a folder holding the name", item ("B")}};

    for (const auto& t : targets)
        for (bool shift : {false, true})
        {
            alerts.clear();
            drop (t.target, dirDescription (presets.getChildFile ("A").getFullPathName()), shift);
            // The alert's title is "Move Folder" whether shift is held or not.
            ASSERT_EQ (alerts.size(), 1u) << t.what;
            EXPECT_EQ (alerts[0], Alert ("Move Folder", "A folder with the same name already exists here."))
                << t.what << ", shift " << shift;
            EXPECT_EQ (filesBelow (presets), before) << t.what;
        }

    runMessages();
    EXPECT_TRUE (chosen.isEmpty()) << "nothing is refreshed";
}

// A plain file named A in B blocks the drop just as a folder would, and it is left as it was.
TEST_F (FolderDrop, AFileWithTheFolderNameAlsoStopsTheDrop)
{
    makeFolders ({"A", "B"});
    ASSERT_TRUE (presets.getChildFile ("B/A").replaceWithText ("not a folder"));
    build();

    drop (item ("B"), dirDescription (presets.getChildFile ("A").getFullPathName()), false);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].second, "A folder with the same name already exists here.");
    EXPECT_EQ (presets.getChildFile ("B/A").loadFileAsString(), "not a folder");
    EXPECT_TRUE (presets.getChildFile ("A").isDirectory());
}

// A link that points to nothing, placed inside A, makes the copy fail after part of it is done.
TEST_F (FolderDrop, AFailedCopyLeavesNothingAtTheTarget)
{
    makeFolders ({"B"});
    makePreset ("A/" + preset ("a"));
    // A link to nothing cannot be copied, so the copy fails part-way.
    ASSERT_TRUE (base.getChildFile ("nowhere").createSymbolicLink (presets.getChildFile ("A/broken"), false));
    build();

    drop (item ("B"), dirDescription (presets.getChildFile ("A").getFullPathName()), true);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0], Alert ("Copy Folder", "Copy failed. Check permissions or disk."));
    // What was copied before the failure is removed again, and the source is left whole.
    EXPECT_TRUE (filesBelow (presets.getChildFile ("B")).isEmpty()) << "no part of the copy stays";
    EXPECT_EQ (presets.getChildFile ("A/" + preset ("a")).loadFileAsString(), "A/" + preset ("a"));
    runMessages();
    EXPECT_TRUE (chosen.isEmpty()) << "nothing is refreshed";
}

// A folder under /dev/shm counts as another volume only when its st_dev differs from that of base;
// otherwise the test is skipped.
TEST_F (FolderDrop, AFailedMoveLeavesTheFolderWhereItWas)
{
    // A folder on another volume, linked into the presets folder: folders
    // move by rename only, which cannot cross volumes.
    const juce::File otherVolume ("/dev/shm/morvane-drop-" + juce::Uuid().toString());
    struct stat here
    {
    }, there{};
    if (!otherVolume.createDirectory() || ::stat (base.getFullPathName().toRawUTF8(), &here) != 0 ||
        ::stat (otherVolume.getFullPathName().toRawUTF8(), &there) != 0 || here.st_dev == there.st_dev)
    {
        otherVolume.deleteRecursively();
        GTEST_SKIP() << "no second volume";
    }
    // Removes the folder on every way out, including a failed ASSERT.
    struct RemoveOnExit
    {
        juce::File folder;
        ~RemoveOnExit() { folder.deleteRecursively(); }
    } const removeOtherVolume{otherVolume};

    // Linked sits in the presets folder but points at the other volume, so moving A into it would
    // cross volumes.
    ASSERT_TRUE (otherVolume.createSymbolicLink (presets.getChildFile ("Linked"), false));
    makePreset ("A/" + preset ("a"));
    build();

    drop (item ("Linked"), dirDescription (presets.getChildFile ("A").getFullPathName()), false);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0], Alert ("Move Folder", "Move failed. Check permissions or disk."));
    EXPECT_EQ (presets.getChildFile ("A/" + preset ("a")).loadFileAsString(), "A/" + preset ("a"));
    EXPECT_TRUE (filesBelow (otherVolume).isEmpty());
}

// With rows 20 pixels high, y 200 falls below all four rows, onto the root, which refuses the
// drop; y 70 falls in 60 to 79, the row of B.
TEST_F (FolderDrop, TheTreeDropsIntoTheRowUnderTheMouseOnly)
{
    makeFolders ({"A", "B"});
    build();
    // Rows of 20 pixels: Favorites, Presets, A, B; below them the root.
    const auto dragA = dirDescription (presets.getChildFile ("A").getFullPathName());

    view.itemDropped ({dragA, &view, {50, 200}});
    EXPECT_TRUE (presets.getChildFile ("A").isDirectory()) << "the space below the rows takes nothing";

    view.itemDropped ({dragA, &view, {50, 70}});
    EXPECT_TRUE (presets.getChildFile ("B/A").isDirectory());
    EXPECT_FALSE (presets.getChildFile ("A").exists());
    EXPECT_TRUE (alerts.empty());
}
