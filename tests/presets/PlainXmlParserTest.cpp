/*
 * Compares PlainXmlParser with the framework's parseXML. Documents made only of elements and
 * attributes must give an equal element tree that serializes to the same text; anything else, and
 * any tree nested past maximumDepth, must give nullptr; and one very long multi-line attribute
 * must come through whole.
 */
#include <gtest/gtest.h>

#include "presets/PlainXmlParser.h"

namespace
{
// Reads what the framework reads, the same way, for the elements-and-
// attributes documents a properties file holds.
TEST (PlainXmlParser, ReadsWhatTheFrameworksParserReads)
{
    const char* documents[] = {
        "<PROPERTIES/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"favoritePresets\" "
        "val=\"/a/b.MorvanePreset&#10;/c/d.MorvanePreset\"/>\n</PROPERTIES>\n",
        "<P><V name='x' val='single &apos;quoted&apos;'/><V name=\"y\" val=\"&lt;&gt;&amp;&quot;\"/></P>",
        "<P a=\"&#x41;&#66;&#x20AC;&#x1F600;\" b=\"tab\there\"/>",
        "<A><B><C d=\"1\"/></B><B/></A>",
        "  <A   x = \"1\"  ></A>  ",
        "<A x=\"caf\xc3\xa9 \xe2\x98\x85\"/>",
    };

    // isEquivalentTo with false also demands attributes in the same order, and comparing toString
    // checks the values after entity and character references are decoded.
    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        const auto text = juce::String::fromUTF8 (document);
        const auto ours = PlainXmlParser::parse (text);
        const auto framework = juce::parseXML (text);
        ASSERT_NE (framework, nullptr);
        ASSERT_NE (ours, nullptr);
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false));
        EXPECT_EQ (ours->toString(), framework->toString());
    }
}

TEST (PlainXmlParser, RefusesWhatIsNoPlainElementTree)
{
    // Each is malformed or holds something besides nested elements with attributes, such as text,
    // a comment, a doctype, CDATA, a repeated attribute or a reference to no valid character.
    const char* documents[] = {
        "",
        "<A>text</A>",
        "<A><!-- note --></A>",
        "<!DOCTYPE A><A/>",
        "<A><![CDATA[x]]></A>",
        "<A x=\"1\" x=\"2\"/>",
        "<A x=\"&unknown;\"/>",
        "<A x=\"&#0;\"/>",
        "<A x=\"&#xD800;\"/>",
        "<A x=\"&#x",
        "<A x=\"unterminated/>",
        "<A x=1/>",
        "<A><B></A></B>",
        "<A/><B/>",
        "<A/>trailing",
        "<1A/>",
    };

    for (const auto* document : documents)
        EXPECT_EQ (PlainXmlParser::parse (juce::String::fromUTF8 (document)), nullptr) << document;

    // One opening tag per level from 0 to maximumDepth inclusive, one level more than allowed:
    // were maximumDepth 3, the string would be four tags.
    juce::String deep;
    for (int level = 0; level <= PlainXmlParser::maximumDepth; ++level)
        deep += "<A>";
    EXPECT_EQ (PlainXmlParser::parse (deep), nullptr);
}

// Thousands of favourites are one attribute of as many lines.
TEST (PlainXmlParser, ReadsALongMultiLineValueWhole)
{
    // Each of the 20000 lines holds characters that XmlElement's toString escapes, and the lines
    // are joined by line breaks inside one val attribute, so the parser must read one long value
    // made of many references.
    juce::StringArray lines;
    for (int i = 0; i < 20000; ++i)
        lines.add ("/presets/Pack " + juce::String (i) + "/Pad & \"Lead\" <" + juce::String (i) + ">.MorvanePreset");

    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", "favoritePresets");
    value->setAttribute ("val", lines.joinIntoString ("\n"));

    const auto parsed = PlainXmlParser::parse (properties.toString());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&properties, false));
}
} // namespace
