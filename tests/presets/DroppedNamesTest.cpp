#include "DragDropFixture.h"

#include "support/ScopedWorkingFolder.h"

// What a drop does with the names of the folders and files it moves, copies
// or imports: each keeps its name inside the target folder, names beginning
// with "~" included (the framework takes those as paths from the home or the
// working folder), and a name taken in the target in any letter case is never
// used a second time.
class DroppedNames : public DragDrop
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE (workingFolder.contents().isEmpty());
        DragDrop::TearDown();
    }

    testing_support::ScopedWorkingFolder workingFolder;
};

TEST_F (DroppedNames, FoldersLandInTheTargetUnderTheirOwnName)
{
    for (const char* name : {"~Drums", "~"})
        for (bool shift : {false, true})
        {
            SCOPED_TRACE (juce::String (name) + (shift ? ", copy" : ", move"));
            base.deleteRecursively();
            ASSERT_TRUE (presets.createDirectory());
            makePreset (juce::String ("A/") + name + "/" + preset ("Kick"));
            makeFolders ({"B"});
            build();
            const auto dragged = presets.getFullPathName() + "/A/" + name;

            drop (item ("B"), dirDescription (dragged), shift);

            EXPECT_TRUE (alerts.empty());
            EXPECT_EQ (filesBelow (presets.getChildFile ("B")),
                       juce::StringArray (name, juce::String (name) + "/" + preset ("Kick")));
            EXPECT_EQ (juce::File (dragged).isDirectory(), shift);
        }
}

TEST_F (DroppedNames, AFolderNameTakenInAnotherLetterCaseStopsTheDrop)
{
    makeFolders ({"A/drums", "B/Drums"});
    build();
    const auto before = filesBelow (presets);

    drop (item ("B"), dirDescription (presets.getChildFile ("A/drums").getFullPathName()), false);

    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0], Alert ("Move Folder", "A folder with the same name already exists here."));
    EXPECT_EQ (filesBelow (presets), before);
}

TEST_F (DroppedNames, PresetsLandInTheTargetUnlessTheirNameIsTakenInAnyCase)
{
    for (bool shift : {false, true})
    {
        SCOPED_TRACE (shift ? "copy" : "move");
        base.deleteRecursively();
        ASSERT_TRUE (presets.createDirectory());
        const auto odd = makePreset ("A/" + preset ("~odd"));
        const auto tilde = makePreset ("A/" + preset ("~"));
        const auto bass = makePreset ("A/" + preset ("BASS"));
        makePreset ("B/" + preset ("bass"));
        build();

        drop (item ("B"), filesDescription (juce::Array<juce::File>{odd, tilde, bass}), shift);

        EXPECT_EQ (filesBelow (presets.getChildFile ("B")),
                   juce::StringArray (preset ("bass"), preset ("~"), preset ("~odd")));
        EXPECT_EQ (presets.getChildFile ("B/" + preset ("bass")).loadFileAsString(), "B/" + preset ("bass"));
        EXPECT_TRUE (bass.existsAsFile());
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].second, juce::String ("Some files could not be ") + (shift ? "copied." : "moved."));
        alerts.clear();
    }
}

TEST_F (DroppedNames, ImportedFilesLandInTheTargetUnlessTheirNameIsTakenInAnyCase)
{
    const auto outside = base.getChildFile ("Downloads");
    ASSERT_TRUE (outside.createDirectory());
    juce::StringArray paths;
    for (const char* name : {"~odd", "~", "LEAD"})
    {
        const juce::File file (outside.getFullPathName() + "/" + preset (name));
        ASSERT_TRUE (file.replaceWithText (name));
        paths.add (file.getFullPathName());
    }
    makePreset ("B/" + preset ("Lead"));
    build();

    ASSERT_TRUE (item ("B")->isInterestedInFileDrag (paths));
    item ("B")->filesDropped (paths, 0);

    EXPECT_EQ (filesBelow (presets.getChildFile ("B")),
               juce::StringArray (preset ("Lead"), preset ("~"), preset ("~odd")));
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("~odd")).loadFileAsString(), "~odd");
    EXPECT_EQ (presets.getChildFile ("B/" + preset ("Lead")).loadFileAsString(), "B/" + preset ("Lead"));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0], Alert ("Import Preset", "Some files could not be copied."));
}

TEST_F (DroppedNames, PathsBeginningWithATildeAreNoPaths)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File inHome (home.getFullPathName() + "/" + preset ("x"));
    ASSERT_TRUE (inHome.replaceWithText ("x"));
    const juce::File folderInHome (home.getFullPathName() + "/Drums");
    ASSERT_TRUE (folderInHome.createDirectory());
    makeFolders ({"B"});
    build();

    const juce::StringArray tildePaths ("~/" + preset ("x"));
    EXPECT_FALSE (item ("B")->isInterestedInFileDrag (tildePaths));
    item ("B")->filesDropped (tildePaths, 0);
    EXPECT_FALSE (accepts (item ("B"), filesDescription (tildePaths)));
    EXPECT_FALSE (accepts (item ("B"), dirDescription ("~/Drums")));
    EXPECT_TRUE (filesBelow (presets.getChildFile ("B")).isEmpty());

    inHome.deleteFile();
    folderInHome.deleteRecursively();
}
