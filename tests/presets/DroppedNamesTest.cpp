#include "DragDropFixture.h"

#include "files/AdvisoryLock.h"
#include "files/FolderListing.h"
#include "files/Utf8Text.h"
#include "support/ScopedWorkingFolder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
// Files dropped from a file manager whose names are not UTF-8, from archives
// and disks of other systems. The framework hands each path over as the raw
// bytes its drop decoding gives (URL::removeEscapeChars of the URI list's
// line); the framework wrote past the end of the strings it made of such a
// path, and such a file was copied in under a name no list shows.
class DroppedNamesNotUtf8 : public DragDrop
{
protected:
    const juce::File outside = base.getChildFile ("Downloads");

    std::string outsidePath (const std::string& rawName) const
    {
        return outside.getFullPathName().toStdString() + "/" + rawName;
    }

    static void makeRawFile (const std::string& path, const std::string& content = "x")
    {
        const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (descriptor, 0) << path;
        EXPECT_EQ (::write (descriptor, content.data(), content.size()), (ssize_t)content.size());
        ::close (descriptor);
    }

    // The dropped path of a file made in the outside folder under the raw
    // name, as the drop decodes it from its URI.
    juce::String droppedFile (const std::string& rawName, const std::string& content = "x")
    {
        makeRawFile (outsidePath (rawName), content);
        return droppedPath (outsidePath (rawName));
    }

    // Added one by one: the framework's list made of several strings at
    // once copies each through a walk of its characters.
    static juce::StringArray pathsOf (std::initializer_list<juce::String> paths)
    {
        juce::StringArray list;
        for (const auto& path : paths)
            list.add (path);
        return list;
    }

    static juce::String droppedPath (const std::string& path)
    {
        juce::String uri ("file://");
        for (const auto byte : path)
        {
            const auto value = static_cast<unsigned char> (byte);
            uri += value < 0x80 && value != '%' ? juce::String::charToString ((juce::juce_wchar)value)
                                                : "%" + juce::String::toHexString ((int)value).paddedLeft ('0', 2);
        }
        return juce::URL::removeEscapeChars (uri.replace ("file://", {}, true));
    }

    // The names in a folder, as bytes.
    static std::vector<std::string> namesIn (const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
            if (entry.path().filename() != AdvisoryLock::fileName)
                names.push_back (entry.path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }

    void SetUp() override
    {
        DragDrop::SetUp();
        ASSERT_TRUE (outside.createDirectory());
        makeFolders ({"B"});
        build();
    }

    // Removed as the system names them: the framework's own delete lists
    // the folder, and so makes strings of those names.
    void TearDown() override
    {
        EXPECT_TRUE (FolderListing::deleteRecursively (outside));
        DragDrop::TearDown();
    }
};

TEST_F (DroppedNamesNotUtf8, TheDropImportsTheRestAndSaysSomeFilesCouldNotBe)
{
    const std::string foreign[] = {"imp\x80"
                                   "euro",
                                   "caf\xe9", "Nul \xc0\x80", "Cut \xe2\x82"};
    for (const auto& name : foreign)
    {
        SCOPED_TRACE (name);
        presets.getChildFile ("B").deleteRecursively();
        ASSERT_TRUE (presets.getChildFile ("B").createDirectory());
        alerts.clear();
        const auto paths = pathsOf (
            {droppedFile (preset ("Lead").toStdString(), "lead"), droppedFile (name + preset ("").toStdString())});
        ASSERT_FALSE (Utf8Text::isValid (paths[1]));

        // Onto the row of B (rows of 20 pixels: Favorites, Presets, B).
        view.fileDragMove (paths, 50, 50);
        view.filesDropped (paths, 50, 50);

        EXPECT_EQ (namesIn (presets.getChildFile ("B")), std::vector<std::string>{preset ("Lead").toStdString()});
        EXPECT_EQ (presets.getChildFile ("B/" + preset ("Lead")).loadFileAsString(), "lead");
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0], Alert ("Import Preset", "Some files could not be copied."));
    }
}

// The bytes alone say whether such a path names a preset file: a drop holding
// anything else is refused whole, as any other.
TEST_F (DroppedNamesNotUtf8, ADropIsJudgedByTheBytesOfEachPath)
{
    const auto lead = droppedFile (preset ("Lead").toStdString());
    const auto extension = preset ("").toStdString();
    ASSERT_EQ (::mkdir (outsidePath ("Pads \x80" + extension).c_str(), 0755), 0);
    ASSERT_EQ (::mkdir (outsidePath ("Caf\xe9").c_str(), 0755), 0);
    makeRawFile (outsidePath ("Caf\xe9/Default" + extension));
    makeRawFile (outsidePath ("Caf\xe9/Kick" + extension));

    const std::pair<juce::String, bool> cases[] = {
        {droppedFile ("Voil\xe0" + preset ("").toUpperCase().toStdString()), true},
        {droppedPath (outsidePath ("Caf\xe9/Kick" + extension)), true},
        {droppedFile ("DEFAULT\xe0" + extension), true},
        {droppedFile ("Voil\xe0.txt"), false},
        {droppedFile ("Voil\xe0"), false},
        {droppedPath (outsidePath ("Caf\xe9/Default" + extension)), false},
        {droppedPath (outsidePath ("Pads \x80" + extension)), false},
        {droppedPath (outsidePath ("Gone \x80" + extension)), false},
        {droppedPath ("Downloads/\x80" + extension), false},
        {droppedPath (outsidePath ("../Downloads/Voil\xe0" + extension)), false},
    };
    for (const auto& [path, accepted] : cases)
    {
        SCOPED_TRACE (path.toRawUTF8());
        EXPECT_EQ (item ("B")->isInterestedInFileDrag (pathsOf ({lead, path})), accepted);
    }
    EXPECT_TRUE (namesIn (presets.getChildFile ("B")).empty());
}
} // namespace
