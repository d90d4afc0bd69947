#include "support/ProcessorTesting.h"

#include "files/FolderListing.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using testing_support::TemporaryFolder;

std::string pathIn (const juce::File& folder, const std::string& name)
{
    return std::string (folder.getFullPathName().toRawUTF8()) + "/" + name;
}

bool makeFile (const juce::File& folder, const std::string& name)
{
    const auto descriptor = ::open (pathIn (folder, name).c_str(), O_WRONLY | O_CREAT, 0644);
    return descriptor >= 0 && ::close (descriptor) == 0;
}

juce::StringArray sortedPaths (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add (file.getFullPathName());
    paths.sort (false);
    return paths;
}

// For names that are UTF-8 it lists what the framework lists.
TEST (FolderListing, ListsWhatTheFrameworkListsForUtf8Names)
{
    TemporaryFolder folder;
    const auto& f = folder.get();
    for (const auto* name :
         {"a.MorvanePreset", "B.MORVANEPRESET", ".hidden.MorvanePreset", "notes.txt", "caf\xc3\xa9.MorvanePreset"})
        ASSERT_TRUE (makeFile (f, name));
    for (const auto* name : {"Sub", ".HiddenSub", "Sub.MorvanePreset"})
        ASSERT_EQ (::mkdir (pathIn (f, name).c_str(), 0755), 0);
    ASSERT_EQ (::symlink ("Sub", pathIn (f, "LinkToSub").c_str()), 0);
    ASSERT_EQ (::symlink ("notes.txt", pathIn (f, "LinkToNotes").c_str()), 0);
    ASSERT_EQ (::symlink ("nowhere", pathIn (f, "Broken.MorvanePreset").c_str()), 0);
    ASSERT_EQ (::mkfifo (pathIn (f, "fifo").c_str(), 0644), 0);

    for (const auto kind : {juce::File::findFiles, juce::File::findDirectories, juce::File::findFilesAndDirectories})
        for (const juce::String wildcard : {"*", "*.MorvanePreset", "S*"})
            EXPECT_EQ (sortedPaths (FolderListing::files (f, kind, wildcard)),
                       sortedPaths (f.findChildFiles (kind, false, wildcard)))
                << kind << " " << wildcard;

    for (const auto& entry : FolderListing::list (f, juce::File::findFilesAndDirectories))
        EXPECT_EQ (entry.isFolder, entry.file.isDirectory()) << entry.file.getFileName();

    EXPECT_TRUE (FolderListing::list (f.getChildFile ("missing"), juce::File::findFilesAndDirectories).empty());
    EXPECT_TRUE (FolderListing::list (f.getChildFile ("notes.txt"), juce::File::findFilesAndDirectories).empty());
    EXPECT_TRUE (FolderListing::list ({}, juce::File::findFilesAndDirectories).empty());
}

TEST (FolderListing, LeavesOutAndCountsNamesThatAreNotUtf8)
{
    TemporaryFolder folder;
    const auto& f = folder.get();
    const std::string foreign[] = {"euro \x80", "voil\xe0", "nul \xc0\x80", "cut \xe2\x82", "surrogate \xed\xa0\x80",
                                   "\xff"};
    for (const auto& name : foreign)
        ASSERT_TRUE (makeFile (f, name + ".MorvanePreset"));
    ASSERT_EQ (::mkdir (pathIn (f, "dossier \xe9").c_str(), 0755), 0);
    ASSERT_TRUE (makeFile (f, "kept.MorvanePreset"));

    int leftOut = 0;
    const auto entries = FolderListing::list (f, juce::File::findFilesAndDirectories, "*", &leftOut);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].file.getFileName(), "kept.MorvanePreset");
    EXPECT_EQ (leftOut, 7);

    leftOut = 0;
    FolderListing::list (f, juce::File::findFiles, "k*", &leftOut);
    EXPECT_EQ (leftOut, 0) << "names the wildcard does not match are not counted";
}

TEST (FolderListing, DeletesAFolderWhateverItsNamesAndNoLinkedTarget)
{
    TemporaryFolder folder;
    const auto item = folder.get().getChildFile ("Item");
    const auto elsewhere = folder.get().getChildFile ("Elsewhere");
    ASSERT_TRUE (item.getChildFile ("Deeper").createDirectory());
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (makeFile (elsewhere, "kept"));
    ASSERT_TRUE (makeFile (item, "euro \x80"));
    ASSERT_TRUE (makeFile (item.getChildFile ("Deeper"), "voil\xe0"));
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), pathIn (item, "link").c_str()), 0);

    EXPECT_TRUE (FolderListing::deleteRecursively (item));
    EXPECT_FALSE (item.exists());
    EXPECT_TRUE (elsewhere.getChildFile ("kept").existsAsFile());
}
} // namespace
