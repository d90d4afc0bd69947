/*
 * Checks StrictXmlReader, which turns a byte buffer into an element tree under limits on depth and
 * on distinct names. Text written by the framework's XmlElement writer must read back equal.
 * Anything that is not a plain UTF-8 element tree gives null: document types, entities, CDATA,
 * text content, bad encodings, or input past the limits. Comments and processing instructions are
 * skipped unread. readsBack is checked to predict which attribute strings survive a write followed
 * by a read.
 */
#include <gtest/gtest.h>

#include "files/StrictXmlReader.h"
#include "support/HostileXml.h"

#include <cstring>
#include <string>

namespace
{
using testing_support::repeated;

// The limits, as the tests below bear out, are nesting four deep and eight distinct names, with
// OWN counted among them from the start. For example, <A b c d e f g/> uses seven names plus OWN,
// which makes eight; one more name is refused.
const StrictXmlReader::Rules rules{4, 8, {"OWN"}};

std::unique_ptr<juce::XmlElement> read (const std::string& text)
{
    // Passes the bytes and the length, so an embedded zero byte reaches the reader instead of
    // ending the text.
    return StrictXmlReader::read (text.data(), text.size(), rules);
}

// A juce::String holding the bytes as they are, copied whole: the
// framework's other ways of making one misread some of them.
juce::String rawString (const char* bytes)
{
    // The length is taken with strlen, so every byte up to the first zero is handed over
    // unchanged.
    return juce::String::fromUTF8 (bytes, static_cast<int> (std::strlen (bytes)));
}

// What the framework's writer makes of an element, our files' only writer,
// reads back as the same element.
TEST (StrictXmlReader, ReadsBackWhatTheWriterWrites)
{
    juce::StringArray favourites;
    // Twenty thousand paths joined by newlines make one very long value, full of &, quotes and
    // angle brackets that the writer must escape. The round trip must survive both the length and
    // the escaping.
    for (int i = 0; i < 20000; ++i)
        favourites.add ("/presets/Pack " + juce::String (i) + "/Pad & \"Lead\" <" + juce::String (i) +
                        ">.MorvanePreset");

    const juce::String values[] = {
        "",
        "plain",
        "single 'quoted' and \"double\" & <angled>",
        juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac \xe2\x98\x85 \xf0\x9f\x98\x80"),
        "tab\there, line\nbreak, return\r, both\r\n",
        favourites.joinIntoString ("\n"),
    };

    for (const auto& value : values)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* entry = properties.createNewChildElement ("VALUE");
        entry->setAttribute ("name", "favoritePresets");
        entry->setAttribute ("val", value);
        properties.createNewChildElement ("VALUE")->createNewChildElement ("inner")->setAttribute ("x", "1");

        const auto text = properties.toString().toStdString();
        const auto back = read (text);
        ASSERT_NE (back, nullptr) << value.substring (0, 80);
        // Each value is checked three ways: structural equivalence, the exact attribute string,
        // and the text written out again. The single-line form must also be accepted.
        EXPECT_TRUE (back->isEquivalentTo (&properties, false)) << value.substring (0, 80);
        EXPECT_EQ (back->getChildElement (0)->getStringAttribute ("val"), value);
        EXPECT_EQ (back->toString(), properties.toString());

        const auto singleLine = properties.toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
        EXPECT_NE (read (singleLine), nullptr);
    }
}

TEST (StrictXmlReader, TakesAByteOrderMarkAndAttributesInTheirOrder)
{
    // Opens with a UTF-8 byte-order mark and a declaration. The attributes must keep their written
    // order z, b, a rather than being sorted, and the two character references in b give AB.
    const auto back =
        read ("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A z='1' b=\"&#x41;&#66;\" a=''/>");
    ASSERT_NE (back, nullptr);
    ASSERT_EQ (back->getNumAttributes(), 3);
    EXPECT_EQ (back->getAttributeName (0), "z");
    EXPECT_EQ (back->getAttributeName (1), "b");
    EXPECT_EQ (back->getAttributeValue (1), "AB");
    EXPECT_EQ (back->getAttributeName (2), "a");
}

// Whatever it is handed, it refuses what is no plain element tree of UTF-8,
// and never reads, expands or waits for anything the text names.
TEST (StrictXmlReader, RefusesWhatIsNoPlainElementTree)
{
    // The entity definitions come from billionLaughsEntities. The reader must refuse the document
    // type rather than expand them.
    const std::string laughs = "<!DOCTYPE A [" + testing_support::billionLaughsEntities ('k') + "]><A x=\"&k;\"/>";

    // Each entry fails in a single way. The last cases sit one past what TakesTheLimitsThemselves
    // accepts: five levels deep, or nine names counting OWN. The 40000-level document must be
    // refused as well.
    const std::pair<const char*, std::string> documents[] = {
        {"nothing", ""},
        {"white space only", "  \n"},
        {"text content", "<A>text</A>"},
        {"instruction and text", "<A><?p?>x</A>"},
        {"comment and text", "<A><!-- note -->x</A>"},
        {"comment not closed", "<A><!-- note </A>"},
        {"comment holding two dashes", "<A><!-- a -- b --></A>"},
        {"instruction named xml inside", "<A><?xml version=\"1.0\"?></A>"},
        {"comment of bytes that are not UTF-8", "<A><!-- caf\xe9 --></A>"},
        {"CDATA", "<A><![CDATA[x]]></A>"},
        {"document type", "<!DOCTYPE A><A/>"},
        {"entity through itself", "<!DOCTYPE A [<!ENTITY e \"&e;\">]><A x=\"&e;\"/>"},
        {"billion laughs", laughs},
        {"external document type", "<!DOCTYPE A SYSTEM \"/dev/zero\"><A x=\"&e;\"/>"},
        {"external entity", "<!DOCTYPE A [<!ENTITY e SYSTEM \"/dev/zero\">]><A x=\"&e;\"/>"},
        {"parameter entity", "<!DOCTYPE A [<!ENTITY % p SYSTEM \"/dev/zero\"> %p;]><A/>"},
        {"unknown entity", "<A x=\"&unknown;\"/>"},
        {"reference to nothing", "<A x=\"&#0;\"/>"},
        {"reference to a control character", "<A x=\"&#1;\"/>"},
        {"reference to a surrogate", "<A x=\"&#xD800;\"/>"},
        {"reference cut at the end", "<A x=\"&#x"},
        {"attribute twice", "<A x=\"1\" x=\"2\"/>"},
        {"unterminated value", "<A x=\"unterminated/>"},
        {"unquoted value", "<A x=1/>"},
        {"crossed elements", "<A><B></A></B>"},
        {"two roots", "<A/><B/>"},
        {"trailing text", "<A/>trailing"},
        {"name starting with a digit", "<1A/>"},
        {"truncated", "<?xml version=\"1.0\"?><A><B x=\"1\"/"},
        {"invalid UTF-8 in a value", "<A x=\"\xff\xfe\"/>"},
        {"Windows-1252 in a value", "<A x=\"\x80 caf\xe9\"/>"},
        {"declared Latin-1, not UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A x=\"caf\xe9\"/>"},
        {"overlong form", "<A x=\"\xc0\xaf\"/>"},
        {"encoded surrogate", "<A x=\"\xed\xa0\x80\"/>"},
        {"character cut at the end", "<A x=\"\xe2\x82"},
        {"UTF-16 with its byte-order mark", std::string ("\xff\xfe<\0A\0/\0>\0", 10)},
        {"UTF-16, big-endian", std::string ("\xfe\xff\0<\0A\0/\0>", 10)},
        {"UTF-16 without a mark", std::string ("<\0A\0/\0>\0", 8)},
        {"zero byte", std::string ("<A/>\0", 5)},
        {"too deep", "<A><A><A><A><A/></A></A></A></A>"},
        {"far too deep", repeated ("<A>", 40000) + repeated ("</A>", 40000)},
        {"one name too many", "<A b='' c='' d='' e='' f='' g='' h=''/>"},
        {"one element name too many", "<A b='' c='' d='' e='' f=''><g/><h/></A>"},
    };

    for (const auto& [description, document] : documents)
        EXPECT_EQ (read (document), nullptr) << description;

    // A null buffer with a nonzero length gives null rather than being read.
    EXPECT_EQ (StrictXmlReader::read (nullptr, 10, rules), nullptr);
}

// Comments and processing instructions, which people and other programs add
// to a file, are skipped: nothing in them is read, whatever they hold.
TEST (StrictXmlReader, SkipsCommentsAndInstructionsUnread)
{
    const auto plain = read ("<A x=\"1\"><B/></A>");
    ASSERT_NE (plain, nullptr);

    // Each variant must read as equivalent to the plain tree, so nothing inside the comments and
    // instructions counts, not even markup or entity references.
    const std::pair<const char*, std::string> documents[] = {
        {"comment inside", "<A x=\"1\"><!-- note --><B/></A>"},
        {"comments around the root", "<?xml version=\"1.0\"?>\n<!-- before -->\n<A x=\"1\"><B/></A>\n<!-- after -->\n"},
        {"instructions", "<?xml-stylesheet href=\"s.css\"?><A x=\"1\"><?p data?><B/><?q?></A><?r?>"},
        {"markup in a comment", "<A x=\"1\"><!-- <C y=\"2\"/><!DOCTYPE A [<!ENTITY e \"&e;\">]> &e; --><B/></A>"},
        {"markup in an instruction", "<A x=\"1\"><?p <C/> &e; <!DOCTYPE A>?><B/></A>"},
        {"a long comment", "<A x=\"1\"><!--" + repeated ("<C/>", 100000) + "--><B/></A>"},
    };

    for (const auto& [description, document] : documents)
    {
        const auto back = read (document);
        ASSERT_NE (back, nullptr) << description;
        EXPECT_TRUE (back->isEquivalentTo (plain.get(), false)) << description;
    }
}

TEST (StrictXmlReader, TakesTheLimitsThemselves)
{
    // Each case sits exactly at a limit: four levels, or eight names counting OWN. The last one
    // repeats the same names 100000 times, and they count only once toward the name limit.
    EXPECT_NE (read ("<A><A><A><A/></A></A></A>"), nullptr) << "as deep as allowed";
    EXPECT_NE (read ("<A b='' c='' d='' e='' f='' g=''/>"), nullptr) << "as many names as allowed, OWN counted";
    EXPECT_NE (read ("<OWN b='' c='' d='' e='' f='' g='' A=''/>"), nullptr) << "own names count once";
    EXPECT_NE (read ("<A>" + repeated ("<b c='1'/>", 100000) + "</A>"), nullptr) << "names used again and again";
}

TEST (StrictXmlReader, SaysWhichTextsReadBack)
{
    // Tab, line feed, carriage return and 0x7f are expected to read back; 0x01 and 0x1f are not,
    // nor is any other entry marked false.
    const std::pair<juce::String, bool> texts[] = {
        {"", true},
        {"Lead 1.5 (2)", true},
        {juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), true},
        {"tab\tline\nreturn\r", true},
        {rawString ("\x7f"), true},
        {rawString ("\x01"), false},
        {rawString ("a\x1f"), false},
        {rawString ("\xef\xbf\xbe"), false},
        {rawString ("\xef\xbf\xbf"), false},
        {rawString ("Caf\xe9"), false},
        {rawString ("\x80 euro"), false},
        {rawString ("\xc3"), false},
        {rawString ("\xed\xa0\x80"), false},
    };

    for (const auto& [text, readsBack] : texts)
    {
        // The answer from readsBack is checked against a real round trip. A text it accepts must
        // come back byte for byte. A text it rejects must either be refused or come back changed.
        EXPECT_EQ (StrictXmlReader::readsBack (text), readsBack) << text;

        // Whatever it says reads back does, through the framework's writer.
        juce::XmlElement element ("A");
        element.setAttribute ("x", text);
        const auto written = element.toString().toStdString();
        const auto back = read (written);
        if (readsBack)
        {
            ASSERT_NE (back, nullptr) << written;
            EXPECT_EQ (std::string (back->getStringAttribute ("x").toRawUTF8()), std::string (text.toRawUTF8()));
        }
        else
        {
            EXPECT_TRUE (back == nullptr ||
                         std::string (back->getStringAttribute ("x").toRawUTF8()) != std::string (text.toRawUTF8()))
                << written;
        }
    }
}
} // namespace
