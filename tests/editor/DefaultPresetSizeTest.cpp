/*
 * Checks DefaultPresetSize::write, which stores an editor width and height as EXTRA entries in the
 * Default preset files of the presets folder and leaves other presets alone. The helpers read a
 * file as raw bytes, decode it with StateBytes::read into XML, collect the values of EXTRA entries
 * by id, and encode hand-written XML with StateBytes::write. Raw bytes prove that a file is
 * untouched, while decoded XML shows what changed. The last test follows a size written by one
 * processor into the size a later processor opens at.
 */
#include <gtest/gtest.h>

#include "editor/DefaultPresetSize.h"
#include "editor/EditorSizing.h"
#include "processor/StateBytes.h"
#include "support/ProcessorTesting.h"

namespace
{
using testing_support::FreshSharedDocuments;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// StateBytes::read may yield no element, so callers assert non-null before use.
std::unique_ptr<juce::XmlElement> stateIn (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    return StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
}

// The values of every settings entry with the key, in file order.
juce::StringArray entriesIn (const juce::XmlElement& root, const juce::String& key)
{
    juce::StringArray values;
    // Only EXTRA children count, and each match is added. A repeated key would therefore show up
    // as two values, so expecting exactly one shows that write did not add a duplicate.
    for (auto* child : root.getChildWithTagNameIterator ("EXTRA"))
        if (child->getStringAttribute ("id") == key)
            values.add (child->getStringAttribute ("value"));
    return values;
}

// A failed ASSERT returns from this helper only; the calling test carries on.
void writeState (const juce::File& file, const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    ASSERT_NE (parsed, nullptr);
    juce::MemoryBlock bytes;
    StateBytes::write (*parsed, bytes);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

class DefaultPresetSizeFixture : public ::testing::Test
{
protected:
    // Declared before the processor and the two files, so those are built after it.
    FreshSharedDocuments documents;
    PluginProcessor processor; // creates the Default preset
    juce::File folder = documents.presetsFolder();
    juce::File defaultPreset = folder.getChildFile ("Default.MorvanePreset");
};

TEST_F (DefaultPresetSizeFixture, StoresTheSizeInTheDefaultPresetOnly)
{
    // Ratio 5 and attack 42 make Other differ from the Default the processor created, so a write
    // landing in the wrong file would show.
    testing_support::setRealValue (processor, pRatioSldr, 5.0f);
    testing_support::setRealValue (processor, pAttackSldr, 42.0f);
    const auto other = folder.getChildFile ("Other.MorvanePreset");
    ASSERT_TRUE (other.replaceWithData (testing_support::stateOf (processor).getData(),
                                        testing_support::stateOf (processor).getSize()));
    const auto otherBefore = bytesOf (other);
    const auto defaultBefore = stateIn (defaultPreset);
    ASSERT_NE (defaultBefore, nullptr);

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    const auto after = stateIn (defaultPreset);
    ASSERT_NE (after, nullptr);
    // The floats are stored with one decimal: 570.0f becomes "570.0", and 400.5f below becomes
    // "400.5".
    EXPECT_EQ (entriesIn (*after, "kt_morvane_width"), juce::StringArray ("570.0"));
    EXPECT_EQ (entriesIn (*after, "kt_morvane_height"), juce::StringArray ("1104.0"));
    EXPECT_EQ (bytesOf (other), otherBefore);

    // Every parameter stays as the Default preset had it.
    for (auto* parameter : defaultBefore->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = parameter->getStringAttribute ("id");
        auto* kept = after->getChildByAttribute ("id", id);
        ASSERT_NE (kept, nullptr) << id;
        EXPECT_EQ (kept->getStringAttribute ("value"), parameter->getStringAttribute ("value")) << id;
    }

    // The live state is not this operation's business.
    EXPECT_NE (processor.getEXTRAState ("kt_morvane_width", "EXTRA").toString(), "570.0");
}

TEST_F (DefaultPresetSizeFixture, AppendsMissingEntriesAndKeepsTheRest)
{
    // A minimal state with one parameter, a name entry and a width entry whose key is in capitals.
    // It has no entry under the exact lower-case width or height key.
    writeState (defaultPreset, "<MRVN><PARAM id=\"kt_morvane_ratio_sldr\" value=\"3.0\"/>"
                               "<EXTRA id=\"kt_morvane_presetname\" value=\"Default\"/>"
                               "<EXTRA id=\"KT_MORVANE_WIDTH\" value=\"1\"/></MRVN>");

    DefaultPresetSize::write (processor.presetUtils, 400.5f, 775.0f);

    const auto after = stateIn (defaultPreset);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (entriesIn (*after, "kt_morvane_width"), juce::StringArray ("400.5"));
    EXPECT_EQ (entriesIn (*after, "kt_morvane_height"), juce::StringArray ("775.0"));
    // Keys match exactly: an entry in other letters is not the width.
    EXPECT_EQ (entriesIn (*after, "KT_MORVANE_WIDTH"), juce::StringArray ("1"));
    EXPECT_EQ (entriesIn (*after, "kt_morvane_presetname"), juce::StringArray ("Default"));
    EXPECT_EQ (after->getChildByAttribute ("id", "kt_morvane_ratio_sldr")->getStringAttribute ("value"), "3.0");
}

TEST_F (DefaultPresetSizeFixture, AStateThatIsNotOursIsWrittenBackUnchanged)
{
    // The root is something other than MRVN but still holds the width key. Write must leave the
    // file byte for byte as it was.
    writeState (defaultPreset, "<OTHER><EXTRA id=\"kt_morvane_width\" value=\"300\"/></OTHER>");
    const auto before = bytesOf (defaultPreset);

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    EXPECT_EQ (bytesOf (defaultPreset), before);
}

TEST_F (DefaultPresetSizeFixture, BytesThatAreNotAStateAreLeftAlone)
{
    // sizeof counts the terminating zero, so the file holds the 18 characters plus one zero byte.
    const char garbage[] = "not a state at all";
    ASSERT_TRUE (defaultPreset.replaceWithData (garbage, sizeof (garbage)));

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    EXPECT_EQ (defaultPreset.loadFileAsString(), juce::String (garbage));
}

TEST_F (DefaultPresetSizeFixture, WithoutADefaultPresetNothingIsWritten)
{
    ASSERT_TRUE (defaultPreset.deleteFile());

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    // Apart from the lock, the folder must stay empty: no Default is created and no temporary file
    // remains.
    EXPECT_EQ (testing_support::entriesButTheLock (folder, juce::File::findFilesAndDirectories).size(), 0);
}

TEST_F (DefaultPresetSizeFixture, EveryDefaultInAnyLetterCaseGetsTheSameState)
{
    // A second copy whose name differs only in letter case. After the write, both files hold
    // identical bytes.
    const auto lower = folder.getChildFile ("default.MorvanePreset");
    ASSERT_TRUE (defaultPreset.copyFileTo (lower));

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    EXPECT_EQ (bytesOf (lower), bytesOf (defaultPreset));
    const auto after = stateIn (lower);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (entriesIn (*after, "kt_morvane_width"), juce::StringArray ("570.0"));
}

TEST_F (DefaultPresetSizeFixture, LeftoversOfInterruptedWritesAreCleanedFirst)
{
    const auto leftover = folder.getChildFile (".Default.MorvanePreset");
    ASSERT_TRUE (leftover.replaceWithText ("half"));

    DefaultPresetSize::write (processor.presetUtils, 570.0f, 1104.0f);

    EXPECT_FALSE (leftover.exists());
}

// The first processor lives in its own scope and is destroyed before the second is built, so the
// size reaches the second through the Default preset on disk.
TEST (DefaultPresetSizeNewInstance, ANewInstanceOpensAtTheStoredDefaultSize)
{
    FreshSharedDocuments documents;
    {
        PluginProcessor first;
        DefaultPresetSize::write (first.presetUtils, 570.0f, 1104.0f);
    }

    PluginProcessor second; // starts from the Default preset
    const auto width = second.getEXTRAState ("kt_morvane_width", "EXTRA");
    // initialSize turns the stored width text and the processor's base height into (570, 1104),
    // the values written above.
    EXPECT_EQ (EditorSizing::initialSize (width, second.baseHeight), juce::Point<int> (570, 1104));
}
} // namespace
