/*
 * Checks PresetFileTransfer's four operations, which move or copy a file or a folder to a
 * destination path. Each test works in a fresh, uniquely named temporary folder holding src and
 * dst, removed afterwards. The operations table gives each function with whether it takes folders
 * and whether its source must remain, so one loop checks all four alike. A success must leave the
 * whole result and nothing else; a failure must leave source and destination as they were, also
 * when the destination already exists, lies on another volume, or has a name at the file system's
 * length limit.
 */
#include <gtest/gtest.h>

#include "presets/PresetFileTransfer.h"
#include "processor/PMUtils.h"

#include <sys/stat.h>

namespace
{
class PresetFileTransferTest : public ::testing::Test
{
protected:
    // A fresh Uuid per fixture keeps runs from sharing a folder.
    juce::File base =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("transfer-" + juce::Uuid().toString());
    juce::File src = base.getChildFile ("src");
    juce::File dst = base.getChildFile ("dst");

    void SetUp() override
    {
        ASSERT_TRUE (src.createDirectory());
        ASSERT_TRUE (dst.createDirectory());
    }
    void TearDown() override { base.deleteRecursively(); }

    static juce::File writeFile (const juce::File& f, const juce::String& text)
    {
        EXPECT_TRUE (f.getParentDirectory().createDirectory());
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }

    // Every file and folder below folder, recursively, as relative paths sorted case-sensitively,
    // so any stray entry shows up in comparisons.
    static juce::StringArray entries (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (f.getRelativePathFrom (folder));
        names.sort (false);
        return names;
    }

    // A folder on another volume than the temporary folder, or none.
    juce::File otherVolume() const
    {
        const juce::File shm ("/dev/shm/transfer-" + juce::Uuid().toString());
        struct stat here
        {
        }, there{};
        if (shm.createDirectory() && ::stat (base.getFullPathName().toRawUTF8(), &here) == 0 &&
            ::stat (shm.getFullPathName().toRawUTF8(), &there) == 0 && here.st_dev != there.st_dev)
            return shm;
        shm.deleteRecursively();
        return {};
    }
};

using Operation = bool (*) (const juce::File&, const juce::File&);

// Each operation with whether it works on folders and whether its source must still exist
// afterwards.
const struct
{
    const char* name;
    Operation run;
    bool onFolders;
    bool keepsSource;
} operations[] = {
    {"moveFile", &PresetFileTransfer::moveFile, false, false},
    {"copyFile", &PresetFileTransfer::copyFile, false, true},
    {"moveFolder", &PresetFileTransfer::moveFolder, true, false},
    {"copyFolder", &PresetFileTransfer::copyFolder, true, true},
};
} // namespace

TEST_F (PresetFileTransferTest, EachOperationMovesOrCopiesWholly)
{
    for (const auto& op : operations)
    {
        // Each operation uses its own name on both sides, so all four results end up side by side
        // in dst for the final check.
        const auto from = src.getChildFile (op.name);
        const auto to = dst.getChildFile (op.name);
        if (op.onFolders)
        {
            writeFile (from.getChildFile ("x"), "x");
            writeFile (from.getChildFile ("in/y"), "y");
        }
        else
        {
            writeFile (from, "content");
        }

        ASSERT_TRUE (op.run (from, to)) << op.name;
        EXPECT_EQ (from.exists(), op.keepsSource) << op.name;
        if (op.onFolders)
            EXPECT_EQ (entries (to), juce::StringArray ("in", "in/y", "x")) << op.name;
        else
            EXPECT_EQ (to.loadFileAsString(), "content") << op.name;
    }
    // Any entry beyond the four results, such as a temporary copy, would break the match.
    EXPECT_EQ (entries (dst),
               juce::StringArray ("copyFile", "copyFolder", "copyFolder/in", "copyFolder/in/y", "copyFolder/x",
                                  "moveFile", "moveFolder", "moveFolder/in", "moveFolder/in/y", "moveFolder/x"))
        << "no hidden leftovers";
}

TEST_F (PresetFileTransferTest, AnExistingDestinationIsNeverReplaced)
{
    // Every operation meets each kind of occupied destination, with src and dst rebuilt each time.
    for (const auto& op : operations)
        for (const char* kind : {"file", "folder", "dangling link"})
        {
            SCOPED_TRACE (juce::String (op.name) + " over a " + kind);
            base.deleteRecursively();
            SetUp();
            const auto from = src.getChildFile ("item");
            const auto to = dst.getChildFile ("item");
            if (op.onFolders)
                writeFile (from.getChildFile ("x"), "source");
            else
                writeFile (from, "source");

            if (juce::String (kind) == "file")
                writeFile (to, "kept");
            else if (juce::String (kind) == "folder")
                writeFile (to.getChildFile ("k"), "kept");
            else
                ASSERT_TRUE (base.getChildFile ("nowhere").createSymbolicLink (to, false));
            // Snapshot to show the failed operation wrote nothing there, not even a temporary.
            const auto before = entries (dst);

            EXPECT_FALSE (op.run (from, to));
            EXPECT_EQ (entries (dst), before);
            EXPECT_TRUE (from.exists());
            if (juce::String (kind) == "file")
                EXPECT_EQ (to.loadFileAsString(), "kept");
        }
}

TEST_F (PresetFileTransferTest, FailuresLeaveTheSourceAndNothingAtTheDestination)
{
    const auto folder = src.getChildFile ("F");
    writeFile (folder.getChildFile ("a"), "a");

    // Copying a folder into its own child must fail without creating anything inside it.
    EXPECT_FALSE (PresetFileTransfer::copyFolder (folder, folder.getChildFile ("inside"))) << "a copy into itself";
    EXPECT_EQ (entries (folder), juce::StringArray ("a"));

    EXPECT_FALSE (PresetFileTransfer::copyFile (src.getChildFile ("missing"), dst.getChildFile ("missing")));
    EXPECT_FALSE (PresetFileTransfer::moveFile (folder, dst.getChildFile ("F"))) << "a folder is not a file";
    EXPECT_FALSE (PresetFileTransfer::copyFolder (folder.getChildFile ("a"), dst.getChildFile ("a")))
        << "a file is not a folder";
    // The destination's parent folder does not exist.
    EXPECT_FALSE (PresetFileTransfer::moveFile (folder.getChildFile ("a"), base.getChildFile ("none/a")))
        << "no destination folder";
    EXPECT_TRUE (entries (dst).isEmpty());
    EXPECT_EQ (entries (folder), juce::StringArray ("a"));
}

TEST_F (PresetFileTransferTest, AcrossVolumesFilesMoveByCopyFoldersDoNotMove)
{
    const auto other = otherVolume();
    // The empty File is otherVolume's answer for no second volume.
    if (other == juce::File())
        GTEST_SKIP() << "no second volume";
    // Removes the other volume's folder when the test ends, whichever way it ends.
    struct RemoveOnExit
    {
        juce::File folder;
        ~RemoveOnExit() { folder.deleteRecursively(); }
    } const removeOther{other};

    const auto file = writeFile (src.getChildFile ("p"), "preset");
    const auto folder = src.getChildFile ("F");
    writeFile (folder.getChildFile ("a"), "a");

    // Across volumes a file move still succeeds and removes its source.
    EXPECT_TRUE (PresetFileTransfer::moveFile (file, other.getChildFile ("p")));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (other.getChildFile ("p").loadFileAsString(), "preset");

    // A folder move across volumes fails and leaves both sides as they were.
    EXPECT_FALSE (PresetFileTransfer::moveFolder (folder, other.getChildFile ("F")));
    EXPECT_EQ (entries (folder), juce::StringArray ("a"));
    EXPECT_EQ (entries (other), juce::StringArray ("p"));
}

// Any name that fits the file system can be saved, saved over, copied and
// moved: what is being written goes under a short name of its own, never
// under a longer form of the destination's name.
TEST_F (PresetFileTransferTest, NamesUpToTheFileNameLimitAreSavedCopiedAndMoved)
{
    juce::String letters; // two bytes each in UTF-8
    for (int i = 0; i < 118; ++i)
        letters += juce::String::fromUTF8 ("\xc3\xa9");
    const auto presetName = letters + ".MorvanePreset";               // 250 bytes
    const auto folderName = letters + letters.substring (0, 9) + "x"; // 255 bytes
    // 118 letters of two bytes are 236 bytes; the 14-byte extension makes 250, and nine more
    // letters (18 bytes) plus an x make 255, the file name limit the test is named for.
    ASSERT_EQ (presetName.getNumBytesAsUTF8(), 250u);
    ASSERT_EQ (folderName.getNumBytesAsUTF8(), 255u);

    const auto preset = src.getChildFile (presetName);
    // Written twice: once as a new file, once over the existing file with the same long name.
    ASSERT_TRUE (PMUtils::writeWholeFile (preset, juce::MemoryBlock ("first", 5))) << "a new preset";
    ASSERT_TRUE (PMUtils::writeWholeFile (preset, juce::MemoryBlock ("second", 6))) << "saved over";

    EXPECT_TRUE (PresetFileTransfer::copyFile (preset, dst.getChildFile (presetName)));
    // Moving the copy onto a short name shows it came through whole, with the second content.
    EXPECT_TRUE (PresetFileTransfer::moveFile (dst.getChildFile (presetName), dst.getChildFile ("moved")));
    EXPECT_EQ (dst.getChildFile ("moved").loadFileAsString(), "second");

    const auto folder = src.getChildFile (folderName);
    ASSERT_TRUE (folder.createDirectory());
    // The preset moves into the 255-byte folder before that folder is copied into dst and the copy
    // is moved out to base.
    ASSERT_TRUE (PresetFileTransfer::moveFile (preset, folder.getChildFile (presetName)));
    EXPECT_TRUE (PresetFileTransfer::copyFolder (folder, dst.getChildFile (folderName)));
    EXPECT_EQ (dst.getChildFile (folderName).getChildFile (presetName).loadFileAsString(), "second");
    EXPECT_TRUE (PresetFileTransfer::moveFolder (dst.getChildFile (folderName), base.getChildFile (folderName)));

    // dst keeps only moved, the folder copy having left it; src still holds the folder with the
    // preset inside.
    EXPECT_EQ (entries (dst), juce::StringArray ("moved")) << "no partial left behind";
    EXPECT_EQ (entries (src), juce::StringArray (folderName, folderName + "/" + presetName));
}
