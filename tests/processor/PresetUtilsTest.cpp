/*
 * Tests the preset utilities: making and loading the Default preset when a processor starts,
 * listing a presets folder, and writing whole preset files. Most tests set up a fresh shared
 * documents folder or a temporary folder and put files in it. They then run a PMUtils call or
 * build a PluginProcessor, and check the folder's entries, the file bytes, and the processor's
 * parameters and settings entries. The PresetUtilsOnALiveState fixture points a PMUtils at a live
 * processor's value tree state and undo manager, with a presets folder inside its own temporary
 * folder. WholeFileWrites runs PMUtils::writeWholeFile through failed writes, links, permissions
 * and missing folders.
 */
#include "support/ProcessorTesting.h"
#include "support/StoppedLockHolder.h"
#include "support/WithoutRootRights.h"

#include "files/PartialFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace testing_support;

namespace
{
// File name of the Default preset: the base name joined to the preset extension.
const juce::String defaultName = "Default" + Globals::PresetExtention;

// Builds state bytes holding only the attack parameter at the given value, so loading them shows
// up as a changed attack.
juce::MemoryBlock stateWithAttack (float attack)
{
    return stateBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN><PARAM id=\"" + pAttackSldr + "\" value=\"" +
                       juce::String (attack) + "\"/></MRVN>");
}

// Names of the files and folders directly in the folder, without the lock entry, sorted with case
// counted (sort(false) does not ignore case), so they compare equal to a StringArray written in
// that order.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : entriesButTheLock (folder, juce::File::findFilesAndDirectories))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

// Counts children of the processor's state whose id equals the key exactly, with case counted;
// used to check that a settings entry is not added twice.
int entriesWithKey (PluginProcessor& processor, const juce::String& key)
{
    int count = 0;
    for (const auto& child : processor.valueTreeState.state)
        if (child.getProperty ("id").toString() == key)
            ++count;
    return count;
}

// A processor built on a fresh documents folder writes its state as the Default, so the stored
// bytes equal its state and the parameters and window entries keep their defaults: ratio 2, attack
// 0, 285 by 552.
TEST (DefaultPreset, AnEmptyFolderGetsTheDefaultPresetMadeFromTheState)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    EXPECT_EQ (fileNamesIn (documents.presetsFolder()), juce::StringArray (defaultName));

    juce::MemoryBlock stored;
    ASSERT_TRUE (documents.presetsFolder().getChildFile (defaultName).loadFileAsData (stored));
    EXPECT_EQ (stored, stateOf (processor));

    EXPECT_EQ (realValue (processor, pRatioSldr), 2.0f);
    EXPECT_EQ (realValue (processor, pAttackSldr), 0.0f);
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    EXPECT_EQ (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "285.0");
    EXPECT_EQ (processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree).toString(), "552.0");
}

// A preset utility on a live state, with a presets folder of its own.
class PresetUtilsOnALiveState : public ::testing::Test
{
protected:
    // Points the utility at the live processor's state and undo manager, with a presets folder
    // under this fixture's own temporary folder.
    PresetUtilsOnALiveState()
    {
        utils.presetsFolder = folder.get().getChildFile ("Presets");
        utils.valueTreeState = &processor.valueTreeState;
        utils.undoManager = &processor.undoManager;
    }

    // Members are built in declaration order: the documents folder is in place before the
    // processor, and the utility, which holds pointers into the processor, is destroyed first.
    FreshSharedDocuments documents;
    PluginProcessor processor;
    TemporaryFolder folder;
    PMUtils utils;
};

// Given an empty listing, checkDefaultPreset writes the Default from the live state and returns a
// listing holding only that file.
TEST_F (PresetUtilsOnALiveState, CheckingAnEmptyListingCreatesExactlyTheDefaultPreset)
{
    const auto listing = utils.checkDefaultPreset ({});

    ASSERT_EQ (listing.size(), 1);
    EXPECT_EQ (listing[0], utils.presetsFolder.getChildFile (defaultName));
    juce::MemoryBlock stored;
    ASSERT_TRUE (listing[0].loadFileAsData (stored));
    EXPECT_EQ (stored, stateOf (processor));
    EXPECT_EQ (entriesWithKey (processor, Globals::pPresetName), 1); // there already, so not added again
}

// The Default is found whatever the case of its name: an upper-case file is loaded at
// construction, setting attack to 50, and no second Default is made beside it.
TEST (DefaultPreset, AnExistingDefaultInAnyLetterCaseIsLoadedIntoTheParameters)
{
    FreshSharedDocuments documents;
    documents.presetsFolder().createDirectory();
    const auto file = documents.presetsFolder().getChildFile ("DEFAULT" + Globals::PresetExtention);
    ASSERT_TRUE (file.replaceWithData (stateWithAttack (50.0f).getData(), stateWithAttack (50.0f).getSize()));

    PluginProcessor processor;

    EXPECT_EQ (realValue (processor, pAttackSldr), 50.0f);
    EXPECT_EQ (processor.attackValue.get(), 50.0f); // the listener was there before the load
    EXPECT_EQ (fileNamesIn (documents.presetsFolder()), juce::StringArray (file.getFileName()));
}

// Only the top level counts: a Default in a Factory sub-folder leaves attack at 0, and a top-level
// Default is still made.
TEST (DefaultPreset, ASubFoldersDefaultDoesNotCount)
{
    FreshSharedDocuments documents;
    const auto nested = documents.presetsFolder().getChildFile ("Factory").getChildFile (defaultName);
    // create() also makes the missing Factory folder, so the write that follows has somewhere to
    // go.
    nested.create();
    ASSERT_TRUE (nested.replaceWithData (stateWithAttack (50.0f).getData(), stateWithAttack (50.0f).getSize()));

    PluginProcessor processor;

    EXPECT_EQ (realValue (processor, pAttackSldr), 0.0f);
    EXPECT_TRUE (documents.presetsFolder().getChildFile (defaultName).existsAsFile());
}

// A Default whose bytes are no state is not loaded: ratio keeps its default of 2, and the preset
// name reads as the sentinel text that getEXTRAState gives for a missing entry.
TEST (DefaultPreset, ADefaultThatIsNotAStateIsIgnored)
{
    FreshSharedDocuments documents;
    documents.presetsFolder().createDirectory();
    ASSERT_TRUE (documents.presetsFolder().getChildFile (defaultName).replaceWithText ("not a state"));

    PluginProcessor processor;

    EXPECT_EQ (realValue (processor, pRatioSldr), 2.0f);
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Invalid Tree!!");
}

// fillTheFileArray deletes a dot-prefixed preset, leaves other files alone without listing them,
// and ignores presets in sub-folders; the names are sorted because listing order is not fixed.
TEST (PresetListing, DotFilesAreDeletedAndOnlyTopLevelPresetsListed)
{
    TemporaryFolder folder;
    const auto& root = folder.get();
    for (const auto* name : {".Default.MorvanePreset", "A.MorvanePreset", "notes.txt", "B.MorvanePreset"})
        root.getChildFile (name).replaceWithText ("x");
    // create() makes Sub as well, so the nested preset exists when the listing runs.
    root.getChildFile ("Sub/C.MorvanePreset").create();

    PMUtils utils;
    utils.presetsFolder = root;
    auto names = juce::StringArray();
    for (const auto& file : utils.fillTheFileArray ({}))
        names.add (file.getFileName());
    names.sort (false);

    EXPECT_EQ (names, juce::StringArray ("A.MorvanePreset", "B.MorvanePreset"));
    EXPECT_FALSE (root.getChildFile (".Default.MorvanePreset").exists());
    EXPECT_TRUE (root.getChildFile ("notes.txt").exists());
}

// While "Default" cannot be written, every check comes back to create it;
// the live state (which the host keeps in its session) must not grow.
// Another instance lists the folder while this one saves: the save's
// partial file is neither listed nor deleted, and takes its place whole.
// Partials left by a crash go once they are old.
TEST (PresetListing, ASaveInProgressSurvivesAListingAndStalePartialsGo)
{
    TemporaryFolder folder;
    const auto& root = folder.get();
    const auto target = root.getChildFile ("Default.MorvanePreset");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // Two hours back; the test expects partials this old to count as stale.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    // Makes a partial file or folder as an interrupted save leaves it: release() leaks the
    // PartialFile so its destructor never runs, then its time is pushed back.
    const auto makeStale = [&] (PartialFile::Kind kind)
    {
        auto partial = std::make_unique<PartialFile> (root, kind);
        const auto file = partial->getFile();
        // The folder partial gets an entry inside, so the listing must remove a folder that is not
        // empty.
        if (kind == PartialFile::Kind::folder)
            file.getChildFile ("inside").replaceWithText ("x");
        partial.release(); // as a crash leaves it
        file.setLastModificationTime (longAgo);
        return file;
    };
    const auto staleFile = makeStale (PartialFile::Kind::file);
    const auto staleFolder = makeStale (PartialFile::Kind::folder);
    // A stale file whose name is not one that PartialFile makes; it must survive the listing.
    const auto lookalike = root.getChildFile (".morvane-partial-notours");
    ASSERT_TRUE (lookalike.replaceWithText ("x"));
    lookalike.setLastModificationTime (longAgo);

    // A save in progress: written but not yet moved onto the target, and fresh, so the listing
    // must neither list nor delete it.
    PartialFile inProgress (root, PartialFile::Kind::file);
    ASSERT_TRUE (inProgress.write ("new", 3));

    PMUtils utils;
    utils.presetsFolder = root;
    EXPECT_EQ (utils.fillTheFileArray ({}), juce::Array<juce::File> (target));

    EXPECT_TRUE (inProgress.getFile().existsAsFile());
    EXPECT_FALSE (staleFile.exists());
    EXPECT_FALSE (staleFolder.exists());
    EXPECT_TRUE (lookalike.exists());

    // replace moves the partial onto the target, so the target changes in one step from the old
    // content to the new.
    ASSERT_TRUE (inProgress.replace (target));
    EXPECT_EQ (target.loadFileAsString(), "new");
}

TEST_F (PresetUtilsOnALiveState, FailedWritesLeaveNoPresetAndAddNoEntryTwice)
{
    // Empties the state so that the check must add the settings entries itself, after a preset
    // name has been set.
    processor.valueTreeState.state.removeAllChildren (nullptr);
    // A name with a folder part, which the failed checks must leave as it is.
    processor.setEXTRAState ("Folder/Bass", Globals::pPresetName, Globals::pEXTRATree);

    {
        ScopedFileSizeLimit limit (64); // far below the size of a state
        // Three checks, since each failed one tries again; the entries added by the first must be
        // reused by the later ones.
        for (int check = 0; check < 3; ++check)
            utils.checkDefaultPreset ({});
    }

    EXPECT_EQ (fileNamesIn (utils.presetsFolder), juce::StringArray()); // no empty or partial preset
    for (const auto& key : {Globals::pPresetName, Globals::pWindowWidth, Globals::pWindowHeight})
        EXPECT_EQ (entriesWithKey (processor, key), 1) << key;
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Folder/Bass");
    EXPECT_EQ (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "285.0");
}

// Start-up tries to make the Default, and so does the editor that opens next:
// while another process holds the presets folder, they wait for it once in
// all, not each the whole time.
TEST_F (PresetUtilsOnALiveState, TriesToMakeTheDefaultShareOneWaitForTheLock)
{
    using namespace std::chrono_literals;
    const auto defaultPreset = utils.presetsFolder.getChildFile (defaultName);
    ASSERT_TRUE (utils.presetsFolder.createDirectory());
    // Each try may wait for the lock, but all the tries share this one-second budget.
    utils.lockWaitMilliseconds = 1000;

    // The other holder takes the folder's lock and stays stopped; once resumed, it runs the 0.7 s
    // sleep before letting go.
    StoppedLockHolder other (utils.presetsFolder, [] { std::this_thread::sleep_for (700ms); });
    ASSERT_TRUE (other.isHolding());
    // Spends the whole budget waiting, because the holder is still stopped, and gives up without
    // writing.
    utils.checkDefaultPreset ({});
    EXPECT_FALSE (defaultPreset.exists());

    // The other process goes on and lets go 0.7 s later: the next try has no
    // wait left, so it does not outlast it.
    std::thread letGo ([&] { other.resumeAndWait(); });
    utils.checkDefaultPreset ({});
    EXPECT_FALSE (defaultPreset.exists());
    letGo.join();

    // Once it is gone, a try takes the lock at once.
    utils.checkDefaultPreset ({});
    EXPECT_TRUE (defaultPreset.existsAsFile());
}

// Fixture for PMUtils::writeWholeFile: a temporary folder with a target preset path, plus helpers
// to build and read byte blocks.
class WholeFileWrites : public ::testing::Test
{
protected:
    // A block of size bytes, each set to fill, so contents can be told apart by length and letter.
    static juce::MemoryBlock content (size_t size, char fill)
    {
        juce::MemoryBlock block (size);
        block.fillWith (static_cast<juce::uint8> (fill));
        return block;
    }

    // Bytes of the file; when it cannot be read, the block stays empty and the comparison that
    // uses it fails.
    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    TemporaryFolder folder;
    // Initialised after folder, because members are built in declaration order.
    juce::File target = folder.get().getChildFile ("Preset.MorvanePreset");
};

// A shorter write over a longer file leaves only the new 10 bytes, and no leftover entry beside
// the target.
TEST_F (WholeFileWrites, ReplaceTheWholeContent)
{
    ASSERT_TRUE (PMUtils::writeWholeFile (target, content (5000, 'a')));
    ASSERT_TRUE (PMUtils::writeWholeFile (target, content (10, 'b')));

    EXPECT_EQ (contentOf (target), content (10, 'b'));
    EXPECT_EQ (fileNamesIn (folder.get()), juce::StringArray ("Preset.MorvanePreset"));
}

// A write cut short by a 4096-byte file size limit returns false and leaves the old 100 bytes,
// with no partial file left behind.
TEST_F (WholeFileWrites, AWriteThatFailsPartWayLeavesTheOldFile)
{
    ASSERT_TRUE (PMUtils::writeWholeFile (target, content (100, 'a')));

    {
        ScopedFileSizeLimit limit (4096);
        EXPECT_FALSE (PMUtils::writeWholeFile (target, content (100000, 'b')));
    }

    EXPECT_EQ (contentOf (target), content (100, 'a'));
    EXPECT_EQ (fileNamesIn (folder.get()), juce::StringArray ("Preset.MorvanePreset"));
}

// A directory at the target path cannot be replaced; the write fails and the directory and its
// contents are untouched.
TEST_F (WholeFileWrites, ATargetThatCannotBeReplacedStaysAsItWas)
{
    target.createDirectory();
    ASSERT_TRUE (target.getChildFile ("inside").replaceWithText ("keep"));

    EXPECT_FALSE (PMUtils::writeWholeFile (target, content (100, 'b')));

    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (target.getChildFile ("inside").loadFileAsString(), "keep");
    EXPECT_EQ (fileNamesIn (folder.get()), juce::StringArray ("Preset.MorvanePreset"));
}

// Permission bits of the file (st_mode masked with 07777), or -1 when stat fails; stat follows
// links, so a link gives its target's bits.
int permissionsOf (const juce::File& file)
{
    struct stat status
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? static_cast<int> (status.st_mode & 07777) : -1;
}

// A link keeps pointing where it did, and what it points to takes the new
// content with its own permissions kept.
TEST_F (WholeFileWrites, ALinkIsWrittenThroughAndStaysALink)
{
    const auto elsewhere = folder.get().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto linked = elsewhere.getChildFile ("Linked.MorvanePreset");
    const auto link = folder.get().getChildFile ("Link.MorvanePreset");
    const auto middle = folder.get().getChildFile ("Middle.MorvanePreset");

    // Three ways to make the link: absolute, relative to the link's folder, and a chain of two
    // links.
    const std::pair<const char*, std::function<void()>> links[] = {
        {"absolute", [&] { linked.createSymbolicLink (link, true); }},
        {"relative", [&] { ::symlink ("Elsewhere/Linked.MorvanePreset", link.getFullPathName().toRawUTF8()); }},
        {"through another link",
         [&]
         {
             linked.createSymbolicLink (middle, true);
             middle.createSymbolicLink (link, true);
         }},
    };

    for (const auto& [kind, makeLink] : links)
    {
        SCOPED_TRACE (kind);
        // Removes the previous round's links so that makeLink starts from nothing.
        for (const auto& item : {link, middle})
            item.deleteFile();
        ASSERT_TRUE (PMUtils::writeWholeFile (linked, content (10, 'a')));
        // Sets a distinct mode, so seeing 0640 after the write shows that the target's own
        // permissions were kept.
        ASSERT_EQ (::chmod (linked.getFullPathName().toRawUTF8(), 0640), 0);
        makeLink();
        ASSERT_TRUE (link.isSymbolicLink());

        EXPECT_TRUE (PMUtils::writeWholeFile (link, content (20, 'b')));

        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (contentOf (linked), content (20, 'b'));
        EXPECT_EQ (permissionsOf (linked), 0640);
        // Only the linked file is in Elsewhere, so no partial was left beside it.
        EXPECT_EQ (fileNamesIn (elsewhere), juce::StringArray ("Linked.MorvanePreset"));
    }

    // A link that leads nowhere yet makes the file it names.
    linked.deleteFile();
    // With linked deleted, the link dangles; writing through it still creates linked.
    EXPECT_TRUE (PMUtils::writeWholeFile (link, content (5, 'c')));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (contentOf (linked), content (5, 'c'));
}

// Replacing a file needs only the folder to be writable, so a preset the
// user made read-only would be replaced unless the writer checks the file.
// Checked as a user without root rights, for whom permissions hold.
TEST_F (WholeFileWrites, AFileTheUserCannotWriteIsLeftAlone)
{
    const auto user = unprivilegedUser();
    if (!user.has_value())
        GTEST_SKIP() << "no user without root rights to run as";

    const auto readOnly = folder.get().getChildFile ("ReadOnly.MorvanePreset");
    const auto writable = folder.get().getChildFile ("Writable.MorvanePreset");
    const auto link = folder.get().getChildFile ("Link.MorvanePreset");
    ASSERT_TRUE (readOnly.replaceWithText ("keep"));
    ASSERT_TRUE (writable.replaceWithText ("old"));
    ASSERT_TRUE (readOnly.createSymbolicLink (link, true));
    // Gives the folder and both presets to the unprivileged user: the folder open to all, one
    // preset read-only and one writable.
    for (const auto& [item, permissions] :
         {std::pair (folder.get(), 0777), std::pair (readOnly, 0444), std::pair (writable, 0640)})
    {
        ASSERT_EQ (::chown (item.getFullPathName().toRawUTF8(), user->uid, user->gid), 0);
        ASSERT_EQ (::chmod (item.getFullPathName().toRawUTF8(), (mode_t)permissions), 0);
    }

    // Runs the writes as that user and gathers any failures as text, which comes back as
    // run.report; when run.ran is false the test is skipped with that report.
    const auto run = runWithoutRootRights (
        [&]
        {
            std::string failures;
            if (PMUtils::writeWholeFile (readOnly, content (10, 'b')))
                failures += "the read-only preset was replaced; ";
            if (PMUtils::writeWholeFile (link, content (10, 'b')))
                failures += "the read-only preset was replaced through a link; ";
            if (!PMUtils::writeWholeFile (writable, content (10, 'b')))
                failures += "the writable preset was not written; ";
            return failures;
        });
    if (!run.ran)
        GTEST_SKIP() << run.report;

    EXPECT_EQ (run.report, "");
    EXPECT_EQ (readOnly.loadFileAsString(), "keep");
    EXPECT_EQ (permissionsOf (readOnly), 0444);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (contentOf (writable), content (10, 'b'));
    EXPECT_EQ (permissionsOf (writable), 0640);
    // No partial is left in the folder after the refused writes.
    EXPECT_EQ (fileNamesIn (folder.get()),
               juce::StringArray ("Link.MorvanePreset", "ReadOnly.MorvanePreset", "Writable.MorvanePreset"));
}

// A link (the favourites file, a preset) to a name that is not UTF-8: the
// framework read such a name as another one, ending it at a Windows-1252 euro
// sign or taking a Latin-1 accent for a tab, and wrote that other file.
TEST_F (WholeFileWrites, ALinkToANameThatIsNotUtf8WritesNothing)
{
    // Paths are built as raw byte strings and used with mkdir, symlink and std streams, so the
    // bytes that are not UTF-8 reach the file system as written.
    const auto elsewhere = folder.get().getFullPathName().toStdString() + "/Elsewhere";
    ASSERT_EQ (::mkdir (elsewhere.c_str(), 0755), 0);
    // A folder whose own name is not UTF-8, for the case where only a parent in the link's target
    // is odd.
    ASSERT_EQ (::mkdir ((elsewhere + "/Caf\xe9").c_str(), 0755), 0);
    const auto link = folder.get().getChildFile ("Link.MorvanePreset");
    // Every path below a folder, found recursively and sorted, to show that the write made nothing
    // anywhere under it.
    const auto namesIn = [] (const std::string& path)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator (path))
            names.push_back (entry.path().string());
        std::sort (names.begin(), names.end());
        return names;
    };

    // The first name is two adjacent literals joined, so the hex escape ends before the letters
    // that follow instead of taking them in as hex digits.
    for (const std::string name : {"imp\x80"
                                   "euro.MorvanePreset",
                                   "caf\xe9.MorvanePreset", "Caf\xe9/Kick.MorvanePreset"})
    {
        SCOPED_TRACE (name);
        const auto target = elsewhere + "/" + name;
        // Creates the target, holding old, through its raw path.
        std::ofstream (target) << "old";
        link.deleteFile();
        ASSERT_EQ (::symlink (target.c_str(), link.getFullPathName().toRawUTF8()), 0);
        const auto before = namesIn (elsewhere);

        EXPECT_FALSE (PMUtils::writeWholeFile (link, content (10, 'b')));

        EXPECT_EQ (namesIn (elsewhere), before);
        std::string kept;
        // Reads the target by its raw path to check that it still holds old.
        std::getline (std::ifstream (target), kept);
        EXPECT_EQ (kept, "old");
        EXPECT_TRUE (link.isSymbolicLink());
    }
}

// A write into a folder that does not exist fails and does not create the folder.
TEST_F (WholeFileWrites, AMissingFolderIsNotCreated)
{
    const auto nowhere = folder.get().getChildFile ("missing/Preset.MorvanePreset");

    EXPECT_FALSE (PMUtils::writeWholeFile (nowhere, content (100, 'b')));
    EXPECT_FALSE (nowhere.getParentDirectory().exists());
}
} // namespace
