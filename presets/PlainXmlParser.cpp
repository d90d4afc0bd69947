/*
 * Parses by recursive descent over a UTF-8 copy of the text, with one shared read position.
 * document skips an optional declaration and reads one root element. element reads a name, then
 * the attributes, then the children up to the matching closing tag, one depth deeper for each
 * nested child. Entities in quoted values are decoded as they are met, so each value character is
 * appended once. Any failure returns an empty pointer that passes up through every caller and
 * discards the partly built tree.
 */
#include "presets/PlainXmlParser.h"

#include <cstring>

namespace
{
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameCharacter (char c)
{
    // A byte with the top bit set counts as a name character, so every byte of a multibyte UTF-8
    // character is accepted inside a name.
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ':' || c == '-' || c == '.' ||
           (static_cast<unsigned char> (c) & 0x80) != 0;
}

void appendUtf8 (std::string& value, juce::juce_wchar character)
{
    // write emits only the character's bytes; the zero fill ends the string for +=.
    char bytes[8] = {};
    juce::CharPointer_UTF8 (bytes).write (character);
    value += bytes;
}
} // namespace

std::unique_ptr<juce::XmlElement> PlainXmlParser::parse (const juce::String& text)
{
    return PlainXmlParser (text).document();
}

PlainXmlParser::PlainXmlParser (const juce::String& source) : text (source.toRawUTF8()) {}

std::unique_ptr<juce::XmlElement> PlainXmlParser::document()
{
    skipSpace();
    if (skip ("<?xml"))
    {
        // The declaration's content is not examined: everything up to the first "?>" is skipped. A
        // declaration with no "?>" gives nullptr.
        const auto end = text.find ("?>", position);
        if (end == std::string::npos)
            return {};
        position = end + 2;
        skipSpace();
    }

    auto root = element (0);
    skipSpace();
    // Anything but white space after the root, such as a second root or trailing text, rejects the
    // whole document.
    return atEnd() ? std::move (root) : nullptr;
}

std::unique_ptr<juce::XmlElement> PlainXmlParser::element (int depth)
{
    // The depth check comes before anything is consumed. The root is depth 0, so at most 32 levels
    // (0 to 31) are accepted.
    if (depth >= maximumDepth || !skip ("<"))
        return {};

    const auto tag = name();
    if (tag.empty())
        return {};

    auto result = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (tag.data(), (int)tag.size()));
    bool empty = false;
    // attributes sets empty when the start tag ends in "/>", and only then are the children
    // skipped.
    if (!attributes (*result, empty) || (!empty && !children (*result, tag, depth)))
        return {};
    return result;
}

bool PlainXmlParser::attributes (juce::XmlElement& target, bool& empty)
{
    for (;;)
    {
        skipSpace();
        if (skip ("/>"))
            return empty = true;
        if (skip (">"))
            return true;

        const auto attribute = name();
        std::string value;
        skipSpace();
        // A bare attribute fails here: in "<a b>", the name "b" is read but "=" is not found.
        if (attribute.empty() || !skip ("="))
            return false;
        skipSpace();
        if (!quotedValue (value))
            return false;

        const auto key = juce::String::fromUTF8 (attribute.data(), (int)attribute.size());
        // A repeated attribute name rejects the document rather than keeping either value.
        if (target.hasAttribute (key))
            return false;
        target.setAttribute (key, juce::String::fromUTF8 (value.data(), (int)value.size()));
    }
}

bool PlainXmlParser::children (juce::XmlElement& parent, const std::string& tag, int depth)
{
    // Appended at the front and turned round at the end: appending at the back
    // walks the whole list each time.
    std::vector<std::unique_ptr<juce::XmlElement>> kids;
    for (;;)
    {
        skipSpace();
        // Text content is never accepted: anything that is neither "</" nor a child's "<" makes
        // element fail.
        if (skip ("</"))
        {
            const auto closing = name();
            skipSpace();
            if (closing != tag || !skip (">"))
                return false;
            // Worked order: for kids a, b, c, prepending c, then b, then a leaves the parent
            // reading a, b, c.
            for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid)
                parent.prependChildElement (kid->release());
            return true;
        }

        auto kid = element (depth + 1);
        if (kid == nullptr)
            return false;
        kids.push_back (std::move (kid));
    }
}

bool PlainXmlParser::quotedValue (std::string& value)
{
    const auto quote = peek();
    if (quote != '"' && quote != '\'')
        return false;
    ++position;

    while (!atEnd())
    {
        const auto c = text[position];
        if (c == quote)
        {
            ++position;
            return true;
        }
        // A raw "<" inside a value is refused.
        if (c == '<')
            return false;
        if (c == '&')
        {
            if (!entity (value))
                return false;
            continue;
        }
        value += c;
        ++position;
    }
    return false;
}

bool PlainXmlParser::entity (std::string& value)
{
    const auto end = text.find (';', position);
    // The span from '&' to ';' may be at most 12 characters. "&#x10FFFF;" spans 9.
    if (end == std::string::npos || end - position > 12)
        return false;

    // The body excludes '&' and ';'. The position moves past the ';' before the body is checked,
    // but any failure ends the parse.
    const auto body = text.substr (position + 1, end - position - 1);
    position = end + 1;

    static const std::pair<const char*, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entityName, character] : named)
        if (body == entityName)
        {
            value += character;
            return true;
        }

    if (body.size() < 2 || body[0] != '#')
        return false;

    const bool hex = body[1] == 'x' || body[1] == 'X';
    const auto digits = body.substr (hex ? 2 : 1);
    // Only plain digits reach stoul, which would otherwise accept a sign or leading white space.
    if (digits.empty() || digits.find_first_not_of (hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;

    const auto code = std::stoul (digits, nullptr, hex ? 16 : 10);
    // NUL, values past the Unicode range and surrogate halves are refused. "&#10;" gives 10, a
    // line feed, appended as one byte.
    if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return false;
    appendUtf8 (value, static_cast<juce::juce_wchar> (code));
    return true;
}

std::string PlainXmlParser::name()
{
    const auto start = position;
    // A name may not begin with a digit, '-' or '.'. The empty result is what callers treat as
    // failure.
    if (atEnd() || juce::CharacterFunctions::isDigit (text[position]) || text[position] == '-' || text[position] == '.')
        return {};
    while (!atEnd() && isNameCharacter (text[position]))
        ++position;
    return text.substr (start, position - start);
}

void PlainXmlParser::skipSpace()
{
    while (!atEnd() && isSpace (text[position]))
        ++position;
}

bool PlainXmlParser::skip (const char* literal)
{
    const auto length = std::strlen (literal);
    // compare clips the length at the text's end, so a literal longer than the remaining text
    // fails without reading past it.
    if (text.compare (position, length, literal) != 0)
        return false;
    position += length;
    return true;
}
