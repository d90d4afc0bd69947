#include "support/ChildProcessCheck.h"
#include "support/ProcessorTesting.h"
#include "support/WithoutRootRights.h"

#include "editor/DefaultPresetSize.h"
#include "files/AdvisoryLock.h"
#include "processor/GlobalOption.h"
#include "processor/StateBytes.h"

#include <sys/stat.h>
#include <unistd.h>

// The presets folder as users have it: reached through links, shared by
// several processes, holding files that are no preset.
using namespace testing_support;

namespace
{
const juce::String labelKey = Globals::pGlobalLabelBtn;

juce::String entry (const juce::String& key, const juce::String& value)
{
    return "<EXTRA id=\"" + key + "\" value=\"" + value + "\"/>";
}

juce::MemoryBlock presetWith (const juce::String& entries)
{
    return stateBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN><PARAM id=\"" + pAttackSldr +
                       "\" value=\"1.0\"/>" + entries + "</MRVN>");
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// The value of the settings entry in a preset file, or "none".
juce::String entryIn (const juce::File& file, const juce::String& key)
{
    const auto bytes = bytesOf (file);
    const auto root = StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
    return root != nullptr ? GlobalOption::valueIn (*root, key, Globals::pEXTRATree).toString() : "none";
}

bool write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

bool link (const juce::File& at, const juce::String& to)
{
    at.getParentDirectory().createDirectory();
    return ::symlink (to.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
}

//==============================================================================
// A preset that is a relative link, in a presets folder reached through a
// link: the relative target starts from the real folder, as the system takes
// it, not from the path as written.
struct LinkedPresets
{
    juce::File presets; // the presets folder as the plug-in names it
    juce::File preset;  // the link in it
    juce::File named;   // the file the system takes the link to name
    juce::File onPaper; // where the link's text leads from the path as written
};

struct LinkLayout
{
    const char* name;
    std::function<LinkedPresets (const juce::File& root)> make;
};

const LinkLayout linkLayouts[] = {
    {"presets folder linked in from a data disk",
     [] (const juce::File& root)
     {
         const auto disk = root.getChildFile ("disk");
         const auto presets = root.getChildFile ("home/Morvane/Presets");
         disk.getChildFile ("Presets").createDirectory();
         link (presets, disk.getChildFile ("Presets").getFullPathName());
         link (disk.getChildFile ("Presets/Pad.MorvanePreset"), "../shared/Pad.MorvanePreset");
         return LinkedPresets{presets, presets.getChildFile ("Pad.MorvanePreset"),
                              disk.getChildFile ("shared/Pad.MorvanePreset"),
                              root.getChildFile ("home/Morvane/shared/Pad.MorvanePreset")};
     }},
    {"link through a linked sub-folder",
     [] (const juce::File& root)
     {
         const auto disk = root.getChildFile ("disk");
         const auto presets = root.getChildFile ("home/Morvane/Presets");
         disk.getChildFile ("Pack").createDirectory();
         link (presets.getChildFile ("Pack"), disk.getChildFile ("Pack").getFullPathName());
         link (presets.getChildFile ("Pad.MorvanePreset"), "Pack/../shared/Pad.MorvanePreset");
         return LinkedPresets{presets, presets.getChildFile ("Pad.MorvanePreset"),
                              disk.getChildFile ("shared/Pad.MorvanePreset"),
                              presets.getChildFile ("shared/Pad.MorvanePreset")};
     }},
};

TEST (PresetWritesThroughLinks, ReachTheFileTheSystemTakesTheLinkToName)
{
    const std::pair<const char*, std::function<void (const LinkedPresets&)>> writers[] = {
        {"a save",
         [] (const LinkedPresets& p) { PMUtils::writeWholeFile (p.preset, presetWith (entry (labelKey, "2"))); }},
        {"the labels option",
         [] (const LinkedPresets& p)
         {
             PMUtils utils;
             utils.presetsFolder = p.presets;
             GlobalOption::write (utils, 2, labelKey, Globals::pEXTRATree, 1);
         }},
    };

    for (const auto& layout : linkLayouts)
        for (const auto& [writer, writeThrough] : writers)
        {
            SCOPED_TRACE (juce::String (layout.name) + ", " + writer);
            TemporaryFolder root;
            const auto files = layout.make (root.get());
            ASSERT_TRUE (write (files.named, presetWith (entry (labelKey, "1"))));
            ASSERT_TRUE (write (files.onPaper, presetWith (entry (labelKey, "1"))));
            const auto unrelated = bytesOf (files.onPaper);

            writeThrough (files);

            EXPECT_EQ (entryIn (files.named, labelKey), "2");
            EXPECT_EQ (bytesOf (files.onPaper), unrelated);
            EXPECT_TRUE (files.preset.isSymbolicLink());
        }
}

//==============================================================================
// A folder the user may write but not read (mode 0300) lists as empty; the
// Default in it is still the user's. Checked as a user without root rights.
TEST (DefaultPreset, AnExistingOneStaysWhereTheFolderCannotBeListed)
{
    const auto user = unprivilegedUser();
    if (!user.has_value())
        GTEST_SKIP() << "no user without root rights to run as";

    FreshSharedDocuments documents;
    PluginProcessor processor;
    TemporaryFolder folder;
    const auto presets = folder.get().getChildFile ("Presets");
    const auto defaultPreset = presets.getChildFile ("Default" + Globals::PresetExtention);
    ASSERT_TRUE (write (defaultPreset, presetWith (entry (labelKey, "1"))));
    const auto usersDefault = bytesOf (defaultPreset);
    for (const auto& [item, permissions] :
         {std::pair (folder.get(), 0777), std::pair (defaultPreset, 0644), std::pair (presets, 0300)})
    {
        ASSERT_EQ (::chown (item.getFullPathName().toRawUTF8(), user->uid, user->gid), 0);
        ASSERT_EQ (::chmod (item.getFullPathName().toRawUTF8(), (mode_t)permissions), 0);
    }

    PMUtils utils;
    utils.presetsFolder = presets;
    utils.valueTreeState = &processor.valueTreeState;
    utils.undoManager = &processor.undoManager;

    const auto run = runWithoutRootRights (
        [&]
        {
            std::string failures;
            for (int construction = 0; construction < 2; ++construction)
                if (!utils.checkDefaultPreset (utils.fillTheFileArray ({})).contains (defaultPreset))
                    failures += "the Default is not in the listing; ";
            if (GlobalOption::read (utils, labelKey, Globals::pEXTRATree).toString() != "1")
                failures += "the labels option was not read from the user's Default; ";
            return failures;
        });
    ::chmod (presets.getFullPathName().toRawUTF8(), 0700);
    if (!run.ran)
        GTEST_SKIP() << run.report;

    EXPECT_EQ (run.report, "");
    EXPECT_EQ (bytesOf (defaultPreset), usersDefault);
}

//==============================================================================
// Another process saves the Default over and over, and makes and deletes
// another preset, while this one switches the labels option and stores the
// default size, both of which rewrite the Default. Each of the other
// process's saves must still be there when it looks again, and its deleted
// preset must stay deleted.
TEST (PresetsSharedByProcesses, AnotherProcesssSavesAndDeletesAreNeverUndone)
{
    FreshSharedDocuments documents;
    PMUtils utils;
    utils.presetsFolder = documents.presetsFolder();
    const auto defaultPreset = utils.presetsFolder.getChildFile ("Default" + Globals::PresetExtention);
    const auto other = utils.presetsFolder.getChildFile ("Other" + Globals::PresetExtention);
    ASSERT_TRUE (write (defaultPreset, presetWith (entry ("save", "0"))));

    // What the browser does for a save and a delete.
    const auto save = [&] (const juce::File& file, int count)
    {
        const AdvisoryLock lock (utils.presetsFolder);
        return lock.isHeld() && PMUtils::writeWholeFile (file, presetWith (entry ("save", juce::String (count))));
    };
    const auto remove = [&] (const juce::File& file)
    {
        const AdvisoryLock lock (utils.presetsFolder);
        return lock.isHeld() && file.deleteFile();
    };

    constexpr int saves = 300;
    ChildProcessCheck otherProcess (
        [&]
        {
            std::string failures;
            for (int count = 1; count <= saves && failures.empty(); ++count)
            {
                if (entryIn (defaultPreset, "save") != juce::String (count - 1))
                    failures += "save " + std::to_string (count - 1) + " was undone; ";
                if (other.exists())
                    failures += "a deleted preset came back; ";
                if (!save (defaultPreset, count) || !save (other, count) || !remove (other))
                    failures += "a save or delete failed; ";
            }
            return failures;
        },
        120);
    ASSERT_TRUE (otherProcess.started());

    for (int round = 0; round < 100000 && otherProcess.running(); ++round)
    {
        GlobalOption::write (utils, round % 2 + 1, labelKey, Globals::pEXTRATree, 1);
        DefaultPresetSize::write (utils, 300.0f + static_cast<float> (round % 2), 600.0f);
    }

    const auto result = otherProcess.wait();
    EXPECT_TRUE (result.finished) << result.report;
    EXPECT_EQ (result.report, "");
    EXPECT_EQ (entryIn (defaultPreset, "save"), juce::String (saves));
    EXPECT_FALSE (other.exists());
}

//==============================================================================
// A FIFO waits for a writer that never comes, and a device such as /dev/zero
// never ends: as presets they are skipped like unreadable ones, by every
// reader. Each reader runs in a child process that is stopped if it stalls.
TEST (OddPresetFiles, NoReaderWaitsOnAFifoOrReadsAnEndlessFile)
{
    const std::pair<const char*, std::function<bool (const juce::File&)>> oddFiles[] = {
        {"FIFO", [] (const juce::File& at) { return ::mkfifo (at.getFullPathName().toRawUTF8(), 0644) == 0; }},
        {"link to /dev/zero", [] (const juce::File& at) { return link (at, "/dev/zero"); }},
    };

    for (const auto& [kind, makeOddFile] : oddFiles)
    {
        SCOPED_TRACE (kind);
        FreshSharedDocuments documents;
        PluginProcessor processor;
        PMUtils utils;
        utils.presetsFolder = documents.presetsFolder();
        utils.valueTreeState = &processor.valueTreeState;
        utils.undoManager = &processor.undoManager;
        const auto defaultPreset = utils.presetsFolder.getChildFile ("Default" + Globals::PresetExtention);
        const auto first = utils.presetsFolder.getChildFile ("A" + Globals::PresetExtention);
        ASSERT_TRUE (defaultPreset.deleteFile());
        ASSERT_TRUE (makeOddFile (defaultPreset));
        ASSERT_TRUE (makeOddFile (first));
        const auto stateBefore = stateOf (processor);

        ChildProcessCheck readers (
            [&]
            {
                std::string failures;
                juce::MemoryBlock bytes;
                if (PMUtils::readPreset (first, bytes) || !bytes.isEmpty())
                    failures += "a preset read took it; ";
                utils.loadDefaultPreset (processor);
                if (stateOf (processor) != stateBefore)
                    failures += "loading the Default changed the state; ";
                if (GlobalOption::read (utils, labelKey, Globals::pEXTRATree) != juce::var (-1))
                    failures += "the labels option was not taken as unreadable; ";
                GlobalOption::write (utils, 2, labelKey, Globals::pEXTRATree, 1);
                DefaultPresetSize::write (utils, 700.0f, 800.0f);
                return failures;
            },
            20);

        const auto result = readers.wait();
        EXPECT_TRUE (result.finished) << result.report;
        EXPECT_EQ (result.report, "");
        for (const auto& file : {defaultPreset, first})
        {
            struct stat status
            {
            };
            EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0);
            EXPECT_FALSE (S_ISREG (status.st_mode)) << "replaced by a file: " << file.getFileName();
        }
    }
}
} // namespace
