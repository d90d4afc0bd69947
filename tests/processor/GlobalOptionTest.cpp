/*
 * Checks how the processor reads and writes one global option kept as an EXTRA entry inside the
 * preset files of the presets folder. The fixture starts each test from an empty folder, writes
 * preset files as raw bytes or as encoded state text, and reads them back as bytes or parsed XML
 * to compare. Reads take the option from a single preset; writes must reach every top-level preset
 * that already has an EXTRA section. Writes must leave nested presets, unreadable files and files
 * whose write fails byte for byte as they were.
 */
#include "support/ProcessorTesting.h"

#include "processor/GlobalOption.h"
#include "processor/StateBytes.h"

using namespace testing_support;

namespace
{
// The cases below spell the id out by hand as kt_z614_glbl_btn and expect reads and writes through
// this key to find it, so the two must match.
const juce::String labelKey = Globals::pGlobalLabelBtn;
const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Builds a whole state with one PARAM child ahead of the given children; stateText("") gives a
// state with no EXTRA entry at all, a preset without settings.
juce::String stateText (const juce::String& children, const juce::String& rootTag = "MRVN")
{
    return declaration + "<" + rootTag + "><PARAM id=\"" + pAttackSldr + "\" value=\"1.0\"/>" + children + "</" +
           rootTag + ">";
}

// An EXTRA entry other than the option, so a file holding it has settings the write can reach
// without already holding the option.
const juce::String presetNameEntry = "<EXTRA id=\"kt_morvane_presetname\" value=\"A\"/>";

// A processor over a presets folder that the tests fill themselves.
class GlobalOptionFiles : public ::testing::Test
{
protected:
    // Deleting in the constructor means every test, and every case loop that deletes again, sees
    // only the files it writes.
    GlobalOptionFiles() { folder().deleteRecursively(); }

    juce::File folder() const { return documents.presetsFolder(); }

    juce::File write (const juce::String& relativePath, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder().getChildFile (relativePath);
        // Needed for nested paths such as Factory/D, whose folder does not exist yet.
        file.getParentDirectory().createDirectory();
        // The framework deletes a file it is asked to fill with nothing.
        EXPECT_TRUE (bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::File writeState (const juce::String& name, const juce::String& text) const
    {
        // Writes encoded state bytes, not the plain text, under the preset extension.
        return write (name + Globals::PresetExtention, stateBytes (text));
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    static std::unique_ptr<juce::XmlElement> xmlOf (const juce::File& file)
    {
        const auto bytes = bytesOf (file);
        // Gives null for bytes that are no readable state; tests dereference it only where a write
        // must have kept the file readable.
        return StateBytes::read (bytes.getData(), (int)bytes.getSize());
    }

    juce::StringArray topLevelNames() const
    {
        juce::StringArray names;
        for (const auto& file : entriesButTheLock (folder(), juce::File::findFiles))
            names.add (file.getFileName());
        // Sorted so comparisons do not depend on the order the folder lists its files.
        names.sort (false);
        return names;
    }

    // Declared before the processor, so it is built first and outlives it.
    FreshSharedDocuments documents;
    PluginProcessor processor;
};

TEST_F (GlobalOptionFiles, ReadingTakesTheFirstPresetsEntry)
{
    struct Case
    {
        const char* description;
        juce::MemoryBlock content;
        juce::var expected;
    };

    const juce::var invalid (GlobalOption::invalidTree);
    // Tag names match ignoring case but the id must match exactly; a root other than MRVN or
    // unreadable bytes give invalidTree, an entry without a value gives an empty string, and an
    // empty file gives the integer -1.
    const Case cases[] = {
        {"entry present", stateBytes (stateText ("<EXTRA id=\"kt_z614_glbl_btn\" value=\"2\"/>")), "2"},
        {"root tag in another case", stateBytes (stateText ("<EXTRA id=\"kt_z614_glbl_btn\" value=\"1\"/>", "mrvn")),
         "1"},
        {"entry tag in another case", stateBytes (stateText ("<extra id=\"kt_z614_glbl_btn\" value=\"2\"/>")), "2"},
        {"entry without a value", stateBytes (stateText ("<EXTRA id=\"kt_z614_glbl_btn\"/>")), ""},
        {"no entry", stateBytes (stateText (presetNameEntry)), invalid},
        {"key in another case", stateBytes (stateText ("<EXTRA id=\"KT_Z614_GLBL_BTN\" value=\"2\"/>")), invalid},
        {"key on a child of another tag", stateBytes (stateText ("<PARAM id=\"kt_z614_glbl_btn\" value=\"2\"/>")),
         invalid},
        {"another plug-in's state", stateBytes (stateText ("<EXTRA id=\"kt_z614_glbl_btn\" value=\"2\"/>", "OTHR")),
         invalid},
        {"not state bytes", juce::MemoryBlock ("garbage that is no state", 24), invalid},
        {"empty file", juce::MemoryBlock(), juce::var (-1)},
    };

    for (const auto& c : cases)
    {
        // One file per case, so the read has no other preset to take.
        folder().deleteRecursively();
        write ("A" + Globals::PresetExtention, c.content);

        const auto value = processor.getGlobalOption (labelKey, Globals::pEXTRATree);

        // Type matters here: the string "2" is not the number 2, and -1 must not pass as
        // invalidTree.
        EXPECT_TRUE (value.equalsWithSameType (c.expected))
            << c.description << ": " << ::testing::PrintToString (value);
    }
}

TEST_F (GlobalOptionFiles, AnEmptyFolderGetsTheDefaultPresetFromTheLiveState)
{
    EXPECT_EQ (processor.getGlobalOption (labelKey, Globals::pEXTRATree), juce::var (GlobalOption::invalidTree));
    EXPECT_EQ (topLevelNames(), juce::StringArray ("Default" + Globals::PresetExtention));

    // Deleted again, so this read must rebuild the default preset, now from the live state holding
    // 2.
    folder().deleteRecursively();
    processor.setEXTRAState (2, labelKey, Globals::pEXTRATree);
    EXPECT_EQ (processor.getGlobalOption (labelKey, Globals::pEXTRATree), juce::var ("2"));
}

TEST_F (GlobalOptionFiles, WritingAppendsAMissingEntryAndReadsBack)
{
    const auto preset = writeState ("A", stateText (presetNameEntry));

    processor.setGlobalOption (2, labelKey, Globals::pEXTRATree, 1);

    const auto xml = xmlOf (preset);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MRVN><PARAM id=\"" + pAttackSldr + "\" value=\"1.0\"/>" + presetNameEntry +
                   "<EXTRA id=\"kt_z614_glbl_btn\" value=\"2\"/></MRVN>");
    EXPECT_EQ (processor.getGlobalOption (labelKey, Globals::pEXTRATree), juce::var ("2"));

    // Switching it back changes the entry in place.
    processor.setGlobalOption (1, labelKey, Globals::pEXTRATree, 1);
    // PARAM, the preset name and the option: three children, so the entry was changed, not
    // appended a second time.
    EXPECT_EQ (xmlOf (preset)->getNumChildElements(), 3);
    EXPECT_EQ (processor.getGlobalOption (labelKey, Globals::pEXTRATree), juce::var ("1"));
}

TEST_F (GlobalOptionFiles, WritingReachesTopLevelPresetsWithSettingsOnly)
{
    const auto first = writeState ("A", stateText (presetNameEntry));
    const auto second = writeState ("B", stateText ("<EXTRA id=\"kt_z614_glbl_btn\" value=\"1\"/>"));
    const auto noSettings = writeState ("C", stateText (""));
    const auto nested = writeState ("Factory/D", stateText (presetNameEntry));
    const auto nestedBefore = bytesOf (nested);

    // A gains the entry, B has its 1 changed to 2, C has no EXTRA section and is skipped, and the
    // nested D stays byte-identical.
    processor.setGlobalOption (2, labelKey, Globals::pEXTRATree, 1);

    for (const auto& file : {first, second})
        EXPECT_EQ (xmlOf (file)->getChildByAttribute ("id", labelKey)->getStringAttribute ("value"), "2")
            << file.getFileName();

    EXPECT_EQ (xmlOf (noSettings)->getChildByAttribute ("id", labelKey), nullptr);
    EXPECT_EQ (bytesOf (nested), nestedBefore);
}

TEST_F (GlobalOptionFiles, KeysCompareExactlyAndTagsIgnoringCase)
{
    // The only file, so every read takes it.
    const auto preset = writeState ("Default", stateText ("<EXTRA id=\"KT_Z614_GLBL_BTN\" value=\"1\"/>"));

    // The tag given in lower case still finds EXTRA, but the upper-case id is another key, so a
    // second entry is added beside it.
    processor.setGlobalOption (2, labelKey, "extra", 1);

    const auto xml = xmlOf (preset);
    EXPECT_EQ (xml->getChildByAttribute ("id", "KT_Z614_GLBL_BTN")->getStringAttribute ("value"), "1");
    EXPECT_EQ (xml->getChildByAttribute ("id", labelKey)->getStringAttribute ("value"), "2");
    EXPECT_EQ (processor.getGlobalOption (labelKey, "EXTRA"), juce::var ("2"));
    EXPECT_EQ (processor.getGlobalOption ("KT_Z614_GLBL_BTN", "Extra"), juce::var ("1"));
}

TEST_F (GlobalOptionFiles, FilesThatAreNoStateAreNeverRewritten)
{
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock ("garbage that is no state", 24),
        stateBytes ("<MRVN><EXTRA id=\"kt_morvane_presetname\" value=\"A\"/>"), // cut short
        juce::MemoryBlock(),
    };

    for (const auto& content : cases)
    {
        // Each broken file sits next to a good one, so the write runs and must skip only the
        // broken file.
        folder().deleteRecursively();
        const auto broken = write ("A" + Globals::PresetExtention, content);
        const auto good = writeState ("B", stateText (presetNameEntry));

        processor.setGlobalOption (2, labelKey, Globals::pEXTRATree, 1);

        EXPECT_EQ (bytesOf (broken), content);
        EXPECT_NE (xmlOf (good)->getChildByAttribute ("id", labelKey), nullptr);
    }
}

TEST_F (GlobalOptionFiles, AWriteThatFailsLeavesThePresetWhole)
{
    const auto preset = writeState ("A", stateText (presetNameEntry));
    const auto before = bytesOf (preset);

    {
        // The limit is eight bytes over the file's size; the inner scope lifts it again before the
        // file is read back.
        ScopedFileSizeLimit limit ((rlim_t)before.getSize() + 8); // the entry does not fit
        processor.setGlobalOption (2, labelKey, Globals::pEXTRATree, 1);
    }

    EXPECT_EQ (bytesOf (preset), before);
    EXPECT_EQ (topLevelNames(), juce::StringArray (preset.getFileName())); // no temporary left behind
}
} // namespace
