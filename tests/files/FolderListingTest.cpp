/*
 * Compares FolderListing with the framework's findChildFiles on a folder of files, folders, links,
 * a broken link and a FIFO. It then compares them again while readdir is made to report no entry
 * kinds. It also checks that names which are not valid UTF-8 are left out and counted, and that
 * deleteRecursively removes such names without following a link out of the folder. Helpers build
 * items with raw system calls so names keep their exact bytes. They reduce listings to sorted name
 * strings so the order of reading does not matter.
 */
#include "support/ProcessorTesting.h"

#include "support/SystemReaddir.h"

#include "files/FolderListing.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using testing_support::TemporaryFolder;

// Joins with a slash on the raw bytes, so a name reaches the system calls byte for byte whether or
// not it is valid UTF-8.
std::string pathIn (const juce::File& folder, const std::string& name)
{
    return std::string (folder.getFullPathName().toRawUTF8()) + "/" + name;
}

// Creates an empty file and returns true only if both open and close succeed. Without O_EXCL, an
// existing file also counts as made.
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
    // Sorted because neither listing promises an order. Passing false sorts case-sensitively, so
    // names that differ only in case stay distinct.
    paths.sort (false);
    return paths;
}

// For names that are UTF-8 it lists what the framework lists.
TEST (FolderListing, ListsWhatTheFrameworkListsForUtf8Names)
{
    TemporaryFolder folder;
    const auto& f = folder.get();
    // The names include a hidden file, a case variant of the extension and a multi-byte UTF-8
    // name, so hidden entries and wildcard case must be handled as the framework handles them.
    for (const auto* name :
         {"a.MorvanePreset", "B.MORVANEPRESET", ".hidden.MorvanePreset", "notes.txt", "caf\xc3\xa9.MorvanePreset"})
        ASSERT_TRUE (makeFile (f, name));
    for (const auto* name : {"Sub", ".HiddenSub", "Sub.MorvanePreset"})
        ASSERT_EQ (::mkdir (pathIn (f, name).c_str(), 0755), 0);
    // Links to a folder, to a file and to nowhere. The broken one carries the preset extension, so
    // the wildcard cases also decide whether a dangling link is listed.
    ASSERT_EQ (::symlink ("Sub", pathIn (f, "LinkToSub").c_str()), 0);
    ASSERT_EQ (::symlink ("notes.txt", pathIn (f, "LinkToNotes").c_str()), 0);
    ASSERT_EQ (::symlink ("nowhere", pathIn (f, "Broken.MorvanePreset").c_str()), 0);
    ASSERT_EQ (::mkfifo (pathIn (f, "fifo").c_str(), 0644), 0);

    // All nine pairs of kind and wildcard must give the same set of paths as a non-recursive
    // findChildFiles.
    for (const auto kind : {juce::File::findFiles, juce::File::findDirectories, juce::File::findFilesAndDirectories})
        for (const juce::String wildcard : {"*", "*.MorvanePreset", "S*"})
            EXPECT_EQ (sortedPaths (FolderListing::files (f, kind, wildcard)),
                       sortedPaths (f.findChildFiles (kind, false, wildcard)))
                << kind << " " << wildcard;

    // isFolder must agree with isDirectory, which follows links, so LinkToSub counts as a folder.
    for (const auto& entry : FolderListing::list (f, juce::File::findFilesAndDirectories))
        EXPECT_EQ (entry.isFolder, entry.file.isDirectory()) << entry.file.getFileName();

    // A missing path, a plain file and a default File each give an empty listing rather than an
    // error.
    EXPECT_TRUE (FolderListing::list (f.getChildFile ("missing"), juce::File::findFilesAndDirectories).empty());
    EXPECT_TRUE (FolderListing::list (f.getChildFile ("notes.txt"), juce::File::findFilesAndDirectories).empty());
    EXPECT_TRUE (FolderListing::list ({}, juce::File::findFilesAndDirectories).empty());
}

// Each entry's name, with a slash after a folder's, sorted.
std::vector<std::string> described (const juce::Array<juce::File>& files, const std::vector<bool>& isFolder)
{
    // isFolder must hold one flag per file at the same index; a folder's name gets a trailing
    // slash.
    std::vector<std::string> names;
    for (int i = 0; i < files.size(); ++i)
        names.push_back (files[i].getFileName().toStdString() + (isFolder[static_cast<size_t> (i)] ? "/" : ""));
    std::sort (names.begin(), names.end());
    return names;
}

std::vector<std::string> described (const std::vector<FolderListing::Entry>& entries)
{
    juce::Array<juce::File> files;
    std::vector<bool> isFolder;
    for (const auto& entry : entries)
    {
        files.add (entry.file);
        isFolder.push_back (entry.isFolder);
    }
    return described (files, isFolder);
}

// The framework tells folders by looking each entry up, links followed.
std::vector<std::string> described (const juce::Array<juce::File>& files)
{
    std::vector<bool> isFolder;
    for (const auto& file : files)
        isFolder.push_back (file.isDirectory());
    return described (files, isFolder);
}

// The kind readdir gives each entry of a folder but "." and "..".
std::map<std::string, int> kindsReadIn (const juce::File& folder)
{
    std::map<std::string, int> kinds;
    // Reads the folder directly, so it sees each kind exactly as readdir reports it, including
    // inside ScopedUnknownEntryKinds.
    auto* listing = ::opendir (folder.getFullPathName().toRawUTF8());
    if (listing == nullptr)
        return kinds;
    while (const auto* entry = ::readdir (listing))
        if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
            kinds[entry->d_name] = entry->d_type;
    ::closedir (listing);
    return kinds;
}

// Some network and overlay file systems give no entry's kind (DT_UNKNOWN):
// each entry is then looked up, links followed, and the listing is the one the
// kinds would have given.
TEST (FolderListing, ListsTheSameWhenTheFileSystemGivesNoEntryKinds)
{
    TemporaryFolder folder;
    const auto& f = folder.get();
    ASSERT_TRUE (makeFile (f, "notes.txt"));
    ASSERT_EQ (::mkdir (pathIn (f, "Sub").c_str(), 0755), 0);
    ASSERT_EQ (::symlink ("Sub", pathIn (f, "LinkToSub").c_str()), 0);
    ASSERT_EQ (::symlink ("notes.txt", pathIn (f, "LinkToNotes.txt").c_str()), 0);
    ASSERT_EQ (::symlink ("nowhere", pathIn (f, "Broken").c_str()), 0);

    // Nothing is proved unless this file system gives the kinds and the scope
    // below takes them away, for that scope only.
    const std::map<std::string, int> realKinds{
        {"notes.txt", DT_REG}, {"Sub", DT_DIR}, {"LinkToSub", DT_LNK}, {"LinkToNotes.txt", DT_LNK}, {"Broken", DT_LNK}};
    auto unknownKinds = realKinds;
    for (auto& [name, kind] : unknownKinds)
        kind = DT_UNKNOWN;
    // Together these three checks show that this file system reports real kinds, that the scope
    // turns every kind into DT_UNKNOWN, and that the real kinds come back once the scope ends.
    ASSERT_EQ (kindsReadIn (f), realKinds);
    {
        testing_support::ScopedUnknownEntryKinds noKinds;
        ASSERT_EQ (kindsReadIn (f), unknownKinds);
    }
    ASSERT_EQ (kindsReadIn (f), realKinds);

    // Wildcards here match regardless of case: link* finds LinkToSub, and *.TXT finds both
    // notes.txt and the link to it. The broken link is listed only as a file.
    const struct
    {
        int whatToLookFor;
        const char* wildcard;
        std::vector<std::string> expected;
    } cases[] = {
        {juce::File::findFiles, "*", {"Broken", "LinkToNotes.txt", "notes.txt"}},
        {juce::File::findDirectories, "*", {"LinkToSub/", "Sub/"}},
        {juce::File::findFilesAndDirectories, "*", {"Broken", "LinkToNotes.txt", "LinkToSub/", "Sub/", "notes.txt"}},
        {juce::File::findFilesAndDirectories, "link*", {"LinkToNotes.txt", "LinkToSub/"}},
        {juce::File::findFiles, "*.TXT", {"LinkToNotes.txt", "notes.txt"}},
        {juce::File::findDirectories, "*.txt", {}},
    };

    // Each case is listed three ways: with real kinds, by the framework, and with no kinds. The
    // listing without kinds must equal the expected names and the other two. For example,
    // findDirectories with "*" gives LinkToSub/ and Sub/, because the link is followed to its
    // folder.
    for (const auto& c : cases)
    {
        const auto withRealKinds = described (FolderListing::list (f, c.whatToLookFor, c.wildcard));
        const auto byTheFramework = described (f.findChildFiles (c.whatToLookFor, false, c.wildcard));
        std::vector<std::string> withoutKinds;
        {
            testing_support::ScopedUnknownEntryKinds noKinds;
            withoutKinds = described (FolderListing::list (f, c.whatToLookFor, c.wildcard));
        }

        EXPECT_EQ (withoutKinds, c.expected) << c.whatToLookFor << " " << c.wildcard;
        EXPECT_EQ (withoutKinds, withRealKinds) << c.whatToLookFor << " " << c.wildcard;
        EXPECT_EQ (withoutKinds, byTheFramework) << c.whatToLookFor << " " << c.wildcard;
    }
}

TEST (FolderListing, LeavesOutAndCountsNamesThatAreNotUtf8)
{
    TemporaryFolder folder;
    const auto& f = folder.get();
    // Six file names and the folder name below are not valid UTF-8, seven in all. Only
    // kept.MorvanePreset is listed.
    const std::string foreign[] = {"euro \x80", "voil\xe0", "nul \xc0\x80", "cut \xe2\x82", "surrogate \xed\xa0\x80",
                                   "\xff"};
    for (const auto& name : foreign)
        ASSERT_TRUE (makeFile (f, name + ".MorvanePreset"));
    ASSERT_EQ (::mkdir (pathIn (f, "dossier \xe9").c_str(), 0755), 0);
    ASSERT_TRUE (makeFile (f, "kept.MorvanePreset"));

    int leftOut = 0;
    // leftOut is passed by pointer and starts from zero here, so after the call it holds exactly
    // the number of names left out.
    const auto entries = FolderListing::list (f, juce::File::findFilesAndDirectories, "*", &leftOut);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].file.getFileName(), "kept.MorvanePreset");
    EXPECT_EQ (leftOut, 7);

    leftOut = 0;
    // None of the names that are not UTF-8 match k*, so none are counted. Only names the wildcard
    // would otherwise list add to the count.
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
    // Names that are not valid UTF-8, at two depths, must still be removed for Item itself to
    // disappear.
    ASSERT_TRUE (makeFile (item, "euro \x80"));
    ASSERT_TRUE (makeFile (item.getChildFile ("Deeper"), "voil\xe0"));
    // An absolute link from Item to Elsewhere. Deleting Item must remove the link itself and leave
    // the file inside Elsewhere.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), pathIn (item, "link").c_str()), 0);

    EXPECT_TRUE (FolderListing::deleteRecursively (item));
    EXPECT_FALSE (item.exists());
    EXPECT_TRUE (elsewhere.getChildFile ("kept").existsAsFile());
}
} // namespace
