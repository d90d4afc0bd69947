/*
 * Checks dropping presets dragged inside the browser onto tree rows. A drop is accepted only as a
 * whole: every file must be an existing preset inside the presets folder and not the default
 * preset, and the target must be a folder row or the Presets row. Holding shift copies instead of
 * moving; a name already taken in the target is skipped and reported in one alert, and the target
 * is reported and, once messages have run, selected. Each preset made here holds its own relative
 * path as text, which the content checks compare.
 */
#include "DragDropFixture.h"

#include "presets/MListBoxModel.h"

using PresetDrop = DragDrop;

TEST_F (PresetDrop, EveryDraggedFileMustBeAPresetInsideThePresetsFolder)
{
    makeFolders ({"B"});
    const auto a = makePreset ("A/" + preset ("a"));
    const auto top = makePreset (preset ("top"));
    const auto defaultPreset = makePreset (preset ("Default"));
    const auto defaultOtherCase = makePreset ("A/" + preset ("dEfAuLt"));
    const auto text = makePreset ("A/notes.txt");
    const auto outside = base.getChildFile (preset ("outside"));
    ASSERT_TRUE (outside.replaceWithText ("outside"));
    build();

    const struct
    {
        const char* what;
        juce::Array<juce::File> files;
        MTreeViewItem* target;
        bool accepted;
    } cases[] = {
        {"two presets onto a folder", {a, top}, item ("B"), true},
        {"a preset onto the folder it is in", {a}, item ("A"), true},
        {"onto the Presets row", {a}, presetsItem, true},
        {"with the default preset", {a, defaultPreset}, item ("B"), false},
        {"with the default preset in other letter case", {defaultOtherCase}, item ("B"), false},
        {"with a file of another kind", {a, text}, item ("B"), false},
        {"with a missing file", {a, presets.getChildFile (preset ("gone"))}, item ("B"), false},
        {"with a folder", {a, presets.getChildFile ("B")}, item ("B"), false},
        {"with a file outside the presets folder", {outside}, item ("B"), false},
        {"onto Favorites", {a}, favorites, false},
        {"below the rows (the root)", {a}, root.get(), false},
    };

    // Acceptance must come out the same with shift up and down.
    for (bool shift : {false, true})
    {
        setShift (shift);
        for (const auto& c : cases)
            EXPECT_EQ (accepts (c.target, filesDescription (c.files)), c.accepted) << c.what << ", shift " << shift;
    }
}

TEST_F (PresetDrop, ATakenNameIsSkippedTheOthersMoveOrCopy)
{
    const struct
    {
        bool shift;
        const char* title;
        const char* message;
    } cases[] = {
        {false, "Move Preset", "Some files could not be moved."},
        {true, "Copy Preset", "Some files could not be copied."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Each case starts from an empty presets folder and a tree built for it.
        base.deleteRecursively();
        ASSERT_TRUE (presets.createDirectory());
        const auto one = makePreset ("A/" + preset ("one"));
        const auto two = makePreset ("A/" + preset ("two"));
        const auto existing = makePreset ("B/" + preset ("one"));
        build();

        // An empty var is not a files description: it causes no alert and no change, as the single
        // alert below shows.
        drop (item ("A"), {}, false); // another kind of description does nothing
        // B already holds one, so only two can move or copy.
        drop (item ("B"), filesDescription (juce::Array<juce::File>{one, two}), c.shift);

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0], Alert (c.title, c.message));
        EXPECT_EQ (existing.loadFileAsString(), "B/" + preset ("one")) << "never overwritten";
        EXPECT_EQ (one.loadFileAsString(), "A/" + preset ("one")) << "the skipped file stays where it was";
        EXPECT_EQ (presets.getChildFile ("B/" + preset ("two")).loadFileAsString(), "A/" + preset ("two"));
        // two stays at its old place only when copying.
        EXPECT_EQ (two.existsAsFile(), c.shift);
        EXPECT_EQ (filesBelow (presets.getChildFile ("B")), juce::StringArray (preset ("one"), preset ("two")))
            << "no temporary copy is left behind";

        // chosen records the folders reported; B is reported despite the failure, and its row is
        // selected only after pending messages run.
        ASSERT_FALSE (chosen.isEmpty()) << "refreshed even when some files failed";
        EXPECT_EQ (chosen.getLast(), presets.getChildFile ("B"));
        runMessages();
        EXPECT_TRUE (item ("B")->isSelected());
        // Cleared so the next case counts from nothing.
        alerts.clear();
        chosen.clear();
    }
}

TEST_F (PresetDrop, DroppingOntoTheirOwnFolderFailsForEveryFile)
{
    const auto one = makePreset ("A/" + preset ("one"));
    const auto two = makePreset ("A/" + preset ("two"));
    build();

    for (bool shift : {false, true})
    {
        alerts.clear();
        // Every file fails, yet there is one alert, titled by the operation that shift picks.
        drop (item ("A"), filesDescription (juce::Array<juce::File>{one, two}), shift);
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].first, shift ? "Copy Preset" : "Move Preset");
    }
    EXPECT_EQ (filesBelow (presets.getChildFile ("A")), juce::StringArray (preset ("one"), preset ("two")));
    EXPECT_EQ (one.loadFileAsString(), "A/" + preset ("one"));
}

TEST_F (PresetDrop, ADirectCallCannotReachPastThePresetsFolder)
{
    makeFolders ({"B"});
    const auto outside = base.getChildFile (preset ("outside"));
    ASSERT_TRUE (outside.replaceWithText ("outside"));
    const auto a = makePreset (preset ("a"));
    build();

    // drop reaches the target without the acceptance check, yet a file outside the presets folder,
    // a folder description and Favorites as target all change nothing and report nothing.
    drop (item ("B"), filesDescription (juce::Array<juce::File>{outside}), false);
    drop (item ("B"), dirDescription (base.getFullPathName()), false);
    drop (favorites, filesDescription (juce::Array<juce::File>{a}), false);

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_TRUE (filesBelow (presets.getChildFile ("B")).isEmpty());
    EXPECT_TRUE (alerts.empty());
    EXPECT_TRUE (chosen.isEmpty());
}

TEST_F (PresetDrop, TheListsSelectedRowsDropThroughTheTree)
{
    makeFolders ({"B"});
    const auto a = makePreset (preset ("a"));
    const auto c = makePreset (preset ("c"));
    makePreset (preset ("Default"));
    build();

    MListBoxModel list;
    list.setDirectory (presets); // rows: Default, a, c
    juce::SparseSet<int> selected;
    // addRange is half-open: {1, 3} selects rows 1 and 2, a and c.
    selected.addRange ({1, 3});

    // Rows of 20 pixels: Favorites, Presets, B; the middle of B's row drops into it.
    view.itemDropped ({list.getDragSourceDescription (selected), &view, {50, 50}});

    EXPECT_FALSE (a.exists());
    EXPECT_FALSE (c.exists());
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("a")).loadFileAsString(), preset ("a"));
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("c")).loadFileAsString(), preset ("c"));

    // Adding row 0 selects Default too; after the move only Default is left as a row, yet a
    // description is still made, and B must refuse it.
    selected.addRange ({0, 1});
    list.setDirectory (presets); // rows: Default
    const auto withDefault = list.getDragSourceDescription (selected);
    ASSERT_FALSE (withDefault.isVoid());
    EXPECT_FALSE (accepts (item ("B"), withDefault)) << "the default preset stays";
}
