/*
 * Checks importing preset files dragged in as paths from outside the presets folder onto tree
 * rows. A drop is accepted only if every path is an absolute path to a preset file that is not a
 * default preset, and the target is a folder row or the Presets row. An import always copies,
 * whatever shift says, skips a name already taken and reports failures in one alert. Afterwards
 * the target folder is reported, opened and selected.
 */
#include "DragDropFixture.h"

namespace
{
// Full paths of the files, the form a file drag carries.
juce::StringArray pathsOf (std::initializer_list<juce::File> files)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getFullPathName());
    return paths;
}
} // namespace

class OutsideFiles : public DragDrop
{
protected:
    // A folder outside the presets folder that stands for where dragged files come from.
    juce::File outside = base.getChildFile ("Downloads");

    juce::File outsideFile (const juce::String& name, const juce::String& content)
    {
        auto f = outside.getChildFile (name);
        EXPECT_TRUE (outside.createDirectory());
        EXPECT_TRUE (f.replaceWithText (content));
        return f;
    }
};

TEST_F (OutsideFiles, OnlyPresetFilesAreAcceptedAsAWhole)
{
    makeFolders ({"B"});
    const auto lead = outsideFile (preset ("Lead"), "lead");
    const auto pad = outsideFile (preset ("Pad"), "pad");
    const auto text = outsideFile ("readme.txt", "text");
    const auto def = outsideFile (preset ("default"), "default");
    build();

    const struct
    {
        const char* what;
        juce::StringArray paths;
        MTreeViewItem* target;
        bool accepted;
    } cases[] = {
        {"two presets", pathsOf ({lead, pad}), item ("B"), true},
        {"onto the Presets row", pathsOf ({lead}), presetsItem, true},
        {"an empty list", {}, item ("B"), true},
        {"a preset with a text file", pathsOf ({lead, text}), item ("B"), false},
        {"a preset with a folder", pathsOf ({lead, outside}), item ("B"), false},
        {"a default preset", pathsOf ({def}), item ("B"), false},
        {"a relative path", juce::StringArray (preset ("Lead")), item ("B"), false},
        {"onto Favorites", pathsOf ({lead}), favorites, false},
        {"below the rows (the root)", pathsOf ({lead}), root.get(), false},
    };
    // An empty path list is accepted, while a relative path alone is refused.
    for (const auto& c : cases)
        EXPECT_EQ (c.target->isInterestedInFileDrag (c.paths), c.accepted) << c.what;
}

TEST_F (OutsideFiles, ImportCopiesWhatItCanAndReportsTheRest)
{
    makeFolders ({"B/Sub"});
    const auto lead = outsideFile (preset ("Lead"), "new lead");
    const auto pad = outsideFile (preset ("Pad"), "new pad");
    const auto existing = makePreset ("B/" + preset ("Lead"));
    build();
    item ("B/Sub")->setOpen (false);

    for (bool shift : {false, true}) // always a copy, whatever the keys
    {
        alerts.clear();
        chosen.clear();
        setShift (shift);
        // Besides Lead, whose name B already has, the drop holds a missing file and a folder; on
        // the second round Pad is taken too, yet each round gives exactly one alert.
        item ("B")->filesDropped (pathsOf ({lead, pad, outside.getChildFile ("gone"), outside}), 0);
        // Reset so later steps run without shift.
        setShift (false);

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0], Alert ("Import Preset", "Some files could not be copied."));
        // Reported after every import, selected before or not, so the list shows it as it is now.
        ASSERT_FALSE (chosen.isEmpty());
        EXPECT_EQ (chosen.getLast(), presets.getChildFile ("B"));
    }

    EXPECT_EQ (existing.loadFileAsString(), "B/" + preset ("Lead")) << "never overwritten";
    // Pad's content comes from the first round; the second copy over it failed.
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("Pad")).loadFileAsString(), "new pad");
    EXPECT_TRUE (lead.existsAsFile());
    EXPECT_TRUE (pad.existsAsFile()) << "imports copy, never move";
    EXPECT_EQ (filesBelow (presets.getChildFile ("B")), juce::StringArray (preset ("Lead"), preset ("Pad"), "Sub"));

    // The refresh is immediate: the folder is open, selected and reported.
    auto* b = item ("B");
    EXPECT_TRUE (b->isOpen());
    EXPECT_TRUE (b->isSelected());
    EXPECT_FALSE (item ("B/Sub")->isOpen()) << "sub-folders keep their openness";
}

TEST_F (OutsideFiles, AnEmptyDropOnlyRefreshes)
{
    makeFolders ({"B"});
    build();
    makeFolders ({"B/New"});

    // An empty list brings no alert, yet rebuilds B's children, showing New made after build, and
    // selects B.
    item ("B")->filesDropped ({}, 0);

    EXPECT_TRUE (alerts.empty());
    EXPECT_EQ (childNames (*item ("B")), juce::StringArray ("New"));
    EXPECT_TRUE (item ("B")->isSelected());
}

TEST_F (OutsideFiles, NothingIsCopiedWithoutAnExistingTarget)
{
    makeFolders ({"B"});
    const auto lead = outsideFile (preset ("Lead"), "lead");
    build();
    ASSERT_TRUE (presets.getChildFile ("B").deleteRecursively());

    // B was deleted behind the tree's back: the user is told. Favorites stands for no folder.
    item ("B")->filesDropped (pathsOf ({lead}), 0);
    // Favorites adds no alert of its own: the single alert is for B.
    favorites->filesDropped (pathsOf ({lead}), 0);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0], Alert ("Import Preset", "Destination folder is invalid."));
    // Nothing is reported when the target folder is missing.
    EXPECT_TRUE (chosen.isEmpty());
    EXPECT_FALSE (presets.getChildFile ("B").exists());
    EXPECT_FALSE (favorites->folder.exists());
}

TEST_F (OutsideFiles, TheTreeTakesFileDropsOnFolderRows)
{
    makeFolders ({"B"});
    const auto lead = outsideFile (preset ("Lead"), "lead");
    const auto text = outsideFile ("readme.txt", "text");
    build();

    // Rows of 20 pixels: Favorites, Presets, B.
    view.filesDropped (pathsOf ({lead, text}), 50, 50);
    EXPECT_TRUE (filesBelow (presets.getChildFile ("B")).isEmpty()) << "refused as a whole";

    view.filesDropped (pathsOf ({lead}), 50, 50);
    // Dropped alone, the preset is copied with no alert.
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("Lead")).loadFileAsString(), "lead");
    EXPECT_TRUE (alerts.empty());
}
