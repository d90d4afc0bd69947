#include "support/HostileXml.h"
#include "support/ProcessorTesting.h"

#include "processor/StateBytes.h"

using namespace testing_support;

namespace
{
class StateBytesTest : public ::testing::Test
{
protected:
    StateBytesTest()
    {
        setRealValue (processor, pAttackSldr, 37.5f);
        setRealValue (processor, pReleaseSldr, -20.0f);
        processor.setEXTRAState (2, Globals::pThemeBtn, Globals::pEXTRATree);
    }

    // A state text with the attack child's value attribute given whole.
    static juce::String stateText (const juce::String& attackAttributes, const juce::String& root = "MRVN")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + "<PARAM id=\"" + pAttackSldr + "\" " +
               attackAttributes + "/><PARAM id=\"" + pReleaseSldr + "\" value=\"12.0\"/>" +
               "<EXTRA id=\"kt_morvane_presetname\" value=\"Restored\"/></" + root + ">";
    }

    void expectUnchanged (const juce::MemoryBlock& before, const char* description)
    {
        EXPECT_EQ (stateOf (processor), before) << description;
        EXPECT_EQ (processor.attackValue.get(), 37.5f) << description;
        EXPECT_EQ (processor.getEXTRAState (Globals::pThemeBtn, Globals::pEXTRATree), juce::var (2)) << description;
    }

    FreshSharedDocuments documents;
    PluginProcessor processor;
};

TEST_F (StateBytesTest, BytesHoldMagicLengthOneLineOfXmlAndAZero)
{
    const auto bytes = stateOf (processor);
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (data[0], 0x56);
    EXPECT_EQ (data[1], 0x43);
    EXPECT_EQ (data[2], 0x32);
    EXPECT_EQ (data[3], 0x21);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + 4), bytes.getSize() - 9);
    EXPECT_EQ (data[bytes.getSize() - 1], 0);

    const auto text = xmlTextOf (bytes);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"" + pAttackSldr + "\" value=\"37.5\"/>")) << text;
}

TEST_F (StateBytesTest, RestoreBringsBackParametersAndSettingsAndClearsUndoHistory)
{
    const auto saved = stateOf (processor);

    setRealValue (processor, pAttackSldr, -80.0f);
    processor.setEXTRAState (1, Globals::pThemeBtn, Globals::pEXTRATree);
    ASSERT_TRUE (processor.undoManager.canUndo());

    restore (processor, saved);

    EXPECT_EQ (realValue (processor, pAttackSldr), 37.5f);
    EXPECT_EQ (processor.attackValue.get(), 37.5f);
    EXPECT_EQ (processor.getEXTRAState (Globals::pThemeBtn, Globals::pEXTRATree).toString(), "2");
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (stateOf (processor), saved);
}

TEST_F (StateBytesTest, RootTagIsComparedIgnoringCase)
{
    restore (processor, stateBytes (stateText ("value=\"12.5\"", "mrvn")));

    EXPECT_EQ (processor.attackValue.get(), 12.5f);
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Restored");
}

TEST_F (StateBytesTest, AnyOtherRootIsIgnoredWithNothingChanged)
{
    const auto before = stateOf (processor);

    for (const auto* root : {"MRVNX", "MRV", "Other", "PARAM", "EXTRA"})
    {
        restore (processor, stateBytes (stateText ("value=\"12.5\"", root)));
        expectUnchanged (before, root);
    }
}

// A preset someone annotated by hand restores as it would without its notes;
// what they hold is not read.
TEST_F (StateBytesTest, CommentsAndInstructionsAreSkipped)
{
    const auto plain = stateText ("value=\"12.5\"");
    const auto note = "<!-- <PARAM id=\"" + pAttackSldr + "\" value=\"99\"/> --><?note x?>";
    const auto annotated = plain.replace ("<MRVN>", "<!-- a note --><MRVN><?p?>")
                               .replace ("<PARAM id=\"" + pReleaseSldr, note + "<PARAM id=\"" + pReleaseSldr);
    ASSERT_NE (annotated, plain);

    restore (processor, stateBytes (annotated));

    EXPECT_EQ (processor.attackValue.get(), 12.5f);
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Restored");
}

TEST_F (StateBytesTest, BytesWithoutSettingsEntriesRemoveThem)
{
    restore (processor, stateBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN/>"));

    for (const auto& key : {Globals::pThemeBtn, Globals::pPresetName, Globals::pWindowWidth})
        EXPECT_EQ (processor.getEXTRAState (key, Globals::pEXTRATree).toString(), "Invalid Tree!!") << key;

    EXPECT_EQ (processor.attackValue.get(), 37.5f); // no parameter child: the value stays
}

TEST_F (StateBytesTest, StatedLengthIsCappedAtTheBytesPresent)
{
    auto bytes = stateBytes (stateText ("value=\"12.5\""));
    bytes.setSize (bytes.getSize() - 1); // the zero byte gone too
    static_cast<juce::uint32*> (bytes.getData())[1] = juce::ByteOrder::swapIfBigEndian (juce::uint32{100000});

    restore (processor, bytes);
    EXPECT_EQ (processor.attackValue.get(), 12.5f);
}

// A parameter value the audio path cannot use is treated as missing: the
// parameter keeps its current value. A child without any value takes the
// parameter's default, and numbers out of range are limited to it.
TEST_F (StateBytesTest, RestoredParameterValuesThatAreNotNumbersKeepTheCurrentValue)
{
    struct Case
    {
        const char* attributes;
        float expected;
    };

    const Case cases[] = {
        {"value=\"nan\"", 37.5f},
        {"value=\"NaN\"", 37.5f},
        {"value=\"inf\"", 37.5f},
        {"value=\"-inf\"", 37.5f},
        {"value=\"1e39\"", 37.5f},
        {"value=\"garbage\"", 37.5f},
        {"value=\"\"", 37.5f},
        {"value=\"12abc\"", 37.5f},
        {"value=\"0x10\"", 37.5f},
        {"value=\"1e4699999999\"", 37.5f},
        {"value=\" -12.5 \"", -12.5f},
        {"value=\"1e1\"", 10.0f},
        {"value=\"1e-4699999999\"", 0.0f},
        {"value=\"-1.25e+0000000000001\"", -12.5f},
        {"value=\"200\"", 100.0f},
        {"", 0.0f},
    };

    for (const auto& c : cases)
    {
        setRealValue (processor, pAttackSldr, 37.5f);
        setRealValue (processor, pReleaseSldr, -20.0f);

        restore (processor, stateBytes (stateText (c.attributes)));

        EXPECT_EQ (realValue (processor, pAttackSldr), c.expected) << c.attributes;
        EXPECT_EQ (processor.attackValue.get(), c.expected) << c.attributes;
        EXPECT_EQ (processor.releaseValue.get(), 12.0f) << c.attributes; // the rest of the state applies
        EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Restored");
    }
}

// The framework's switch keeps a nan a host hands it; the state leaves such a
// value out, so sessions and presets never carry it and a restore keeps the
// restoring instance's own value.
TEST_F (StateBytesTest, ASwitchHandedNanByTheHostIsLeftOutOfTheState)
{
    processor.valueTreeState.getParameter (pBypassBtn)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto saved = stateOf (processor);
    const auto text = xmlTextOf (saved);
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
    EXPECT_FALSE (text.contains (pBypassBtn)) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"" + pAttackSldr + "\" value=\"37.5\"/>")) << text;

    PluginProcessor restored;
    setRealValue (restored, pBypassBtn, 1.0f);
    restore (restored, saved);
    EXPECT_EQ (realValue (restored, pBypassBtn), 1.0f);
    EXPECT_EQ (realValue (restored, pAttackSldr), 37.5f);
}

// The framework takes a parameter's value from any child naming it, whatever
// the child's type.
TEST_F (StateBytesTest, ChildrenOfAnyTypeNamingAParameterAreCheckedToo)
{
    for (const auto* tag : {"pARAM", "EXTRA", "Other"})
    {
        restore (processor, stateBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN><" + juce::String (tag) +
                                        " id=\"" + pAttackSldr + "\" value=\"nan\"/></MRVN>"));

        EXPECT_EQ (realValue (processor, pAttackSldr), 37.5f) << tag;
        EXPECT_EQ (processor.attackValue.get(), 37.5f) << tag;
    }
}

// Children are taken out and put back around the ones dropped, so a large
// state keeps every other child, in order.
TEST_F (StateBytesTest, ALargeStateKeepsItsChildrenInOrderAroundTheDroppedOnes)
{
    constexpr int entries = 20000;
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN>";
    for (int i = 0; i < entries; ++i)
        text << "<EXTRA id=\"k" << i << "\" value=\"" << i << "\"/><PARAM id=\"" << pAttackSldr << "\" value=\"nan\"/>";
    text << "<PARAM id=\"" << pAttackSldr << "\" value=\"12.5\"/></MRVN>";

    restore (processor, stateBytes (text.toString()));

    EXPECT_EQ (processor.attackValue.get(), 12.5f);
    const auto& state = processor.valueTreeState.state;
    ASSERT_GE (state.getNumChildren(), entries + 1);
    for (int i = 0; i < entries; ++i)
        ASSERT_EQ (state.getChild (i)["id"].toString(), "k" + juce::String (i)) << i;
    EXPECT_EQ (state.getChild (entries)["value"].toString(), "12.5");

    const auto saved = stateOf (processor);
    restore (processor, saved);
    EXPECT_EQ (stateOf (processor), saved);
}

// The framework pools every element and attribute name for the whole
// process, and its writer is quadratic in an element's attributes: a state
// may use a few dozen different names, and one name once in an element.
TEST_F (StateBytesTest, AStateUsesAFewNamesEachOnceInAnElement)
{
    // A stream grows its buffer geometrically; a string appended to copies
    // itself whole each time, which is slow at forty thousand names.
    const auto attributeList = [] (int count)
    {
        juce::MemoryOutputStream attributes;
        for (int i = 0; i < count; ++i)
            attributes << " a" << i << "=\"1\"";
        return attributes.toString();
    };
    const auto withAttributes = [&] (int count) { return stateText ("value=\"12.5\"" + attributeList (count)); };
    const int namesOfTheState = 5; // MRVN, PARAM, EXTRA, id, value
    const int allowed = StateBytes::maximumNames - namesOfTheState;
    const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    restore (processor, stateBytes (withAttributes (allowed)));
    EXPECT_EQ (processor.attackValue.get(), 12.5f) << "as many names as allowed";

    // A state without names of ours, which the restore then adds, saves to a
    // state that restores too, whatever number of names it is taken with.
    for (int count = allowed - 4; count <= StateBytes::maximumNames; ++count)
    {
        const auto foreign = attributeList (count - 2); // the root and the element's own name aside
        restore (processor, stateBytes (declaration + "<MRVN><Other" + foreign + "/></MRVN>"));

        if (processor.valueTreeState.state.getChildWithName ("Other").getNumProperties() != count - 2)
            continue; // not taken
        const auto saved = stateOf (processor);
        EXPECT_NE (StateBytes::read (saved.getData(), static_cast<int> (saved.getSize())), nullptr) << count;
    }

    const auto before = stateOf (processor);
    const std::pair<const char*, juce::String> refused[] = {
        {"one name too many", withAttributes (allowed + 1)},
        {"forty thousand names", withAttributes (40000)},
        {"a name twice", stateText ("value=\"12.5\" a=\"1\" a=\"2\"")},
        {"the id twice", stateText ("value=\"12.5\" id=\"x\"")},
    };
    for (const auto& [description, text] : refused)
    {
        restore (processor, stateBytes (text));
        EXPECT_EQ (stateOf (processor), before) << description;
    }
}

juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);
    return block;
}

TEST_F (StateBytesTest, BytesThatAreNotAStateLeaveTheStateAsItWas)
{
    const auto before = stateOf (processor);
    const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const auto valid = stateText ("value=\"12.5\"");
    const auto validBytes = stateBytes (valid);

    auto wrongMagic = validBytes;
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;

    auto truncated = validBytes;
    truncated.setSize (validBytes.getSize() / 2);

    const auto notUtf8 = stateBytes (declaration.toStdString() + "<MRVN a=\"\xff\xfe\"/>");

    // The text ends in the first byte of a two-byte character, with no zero byte after it.
    const auto cutText = valid.toStdString() + "\xc3";
    auto cutCharacter = stateBytes (cutText);
    cutCharacter.setSize (cutCharacter.getSize() - 1);

    auto zeroInside = validBytes;
    static_cast<char*> (zeroInside.getData())[8 + valid.indexOf ("<EXTRA")] = 0;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"no bytes", {}},
        {"header only", bytesOf ({0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0})},
        {"wrong magic number", wrongMagic},
        {"length zero", stateBytes (valid, 0u)},
        {"negative length", stateBytes (valid, 0xffffffffu)},
        {"truncated", truncated},
        {"length beyond the data, text cut", stateBytes (valid.substring (0, 60), 5000u)},
        {"plain text", stateBytes ("not xml at all")},
        {"not UTF-8", notUtf8},
        {"character cut at the end", cutCharacter},
        {"reference cut at the end", stateBytes (declaration + "<MRVN><PARAM value=\"&#x")},
        {"reference without digits", stateBytes (declaration + "<MRVN a=\"&#x;\"/>")},
        {"reference to nothing", stateBytes (declaration + "<MRVN a=\"&#0;\"/>")},
        {"unknown entity", stateBytes (declaration + "<MRVN a=\"&ent;\"/>")},
        {"document type with entities",
         stateBytes (declaration + "<!DOCTYPE MRVN [<!ENTITY a \"&a;&a;\">]><MRVN b=\"&a;\"/>")},
        {"comment and text", stateBytes (declaration + "<MRVN><!-- <PARAM id=\"x\"/> -->text</MRVN>")},
        {"text content", stateBytes (declaration + "<MRVN>text<PARAM id=\"x\" value=\"1\"/></MRVN>")},
        {"mismatched closing tag", stateBytes (declaration + "<MRVN><PARAM></EXTRA></MRVN>")},
        {"unclosed root", stateBytes (declaration + "<MRVN><PARAM id=\"x\" value=\"1\"/>")},
        {"trailing garbage", stateBytes (valid + "<MRVN/>")},
        {"zero byte inside", zeroInside},
        {"deep nesting", stateBytes (declaration.toStdString() + "<MRVN>" + repeated ("<a>", 200000) +
                                     repeated ("</a>", 200000) + "</MRVN>")},
        {"huge document, wrong root", stateBytes (declaration.toStdString() + "<OTHER>" +
                                                  repeated ("<PARAM id=\"x\" value=\"1\"/>", 200000) + "</OTHER>")},
    };

    for (const auto& [description, bytes] : cases)
    {
        restore (processor, bytes);
        expectUnchanged (before, description);
    }

    processor.setStateInformation (nullptr, 100);
    expectUnchanged (before, "null pointer");
    processor.setStateInformation (validBytes.getData(), -5);
    expectUnchanged (before, "negative size");
}
} // namespace
