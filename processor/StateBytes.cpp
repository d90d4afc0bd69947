#include "processor/StateBytes.h"

namespace
{
// Accepts exactly the XML shape our writer produces, checked without
// recursion before the framework's parser sees the text. That parser recurses
// once per nesting level and trusts entity syntax (a "&#x" at the end of the
// text makes it read past the end), so only text this check passes reaches it.
class PlainElementTree
{
public:
    explicit PlainElementTree (juce::CharPointer_UTF8 text) : p (text) {}

    bool check()
    {
        skipSpace();

        if (p.compareUpTo (juce::CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            const auto end = p.indexOf (juce::CharPointer_ASCII ("?>"));

            if (end < 0)
                return false;

            p += end + 2;
            skipSpace();
        }

        if (!elements())
            return false;

        skipSpace();
        return p.isEmpty();
    }

private:
    // The root element and everything inside it.
    bool elements()
    {
        juce::StringArray open;

        do
        {
            if (*p != '<')
                return false;

            ++p;

            if (*p == '/')
            {
                ++p;

                if (open.isEmpty() || readName() != open[open.size() - 1])
                    return false;

                skipSpace();

                if (*p != '>')
                    return false;

                ++p;
                open.remove (open.size() - 1);
            }
            else
            {
                const auto name = readName();
                bool selfClosing = false;

                if (name.isEmpty() || !attributes (selfClosing))
                    return false;

                if (!selfClosing)
                    open.add (name);

                if (open.size() > StateBytes::maximumDepth)
                    return false;
            }

            if (open.isEmpty())
                return true;

            skipSpace(); // only white space between elements
        } while (!p.isEmpty());

        return false;
    }

    // Names must differ within an element: the tree keeps duplicates that its
    // XML writer merges, so a state with them would not restore to itself.
    bool attributes (bool& selfClosing)
    {
        juce::StringArray names;

        for (;;)
        {
            skipSpace();

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                selfClosing = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                return true;
            }

            const auto name = readName();

            if (name.isEmpty() || names.contains (name))
                return false;

            names.add (name);

            skipSpace();

            if (*p != '=')
                return false;

            ++p;
            skipSpace();

            if (!quotedValue())
                return false;
        }
    }

    bool quotedValue()
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;

        while (*p != quote)
        {
            if (p.isEmpty())
                return false;

            if (*p == '&')
            {
                if (!entity())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
        return true;
    }

    // The five named entities and character references to valid code points.
    bool entity()
    {
        ++p;

        for (const char* named : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            const auto length = static_cast<int> (std::strlen (named));

            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool hex = (*p == 'x' || *p == 'X');

        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;

        for (;; ++p, ++digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                  : (juce::CharacterFunctions::isDigit (*p) ? static_cast<int> (*p - '0') : -1);

            if (digit < 0)
                break;

            if (digits >= 7)
                return false;

            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
        }

        if (digits == 0 || *p != ';')
            return false;

        ++p;
        return code >= 1 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    // ASCII names only, which both the framework's parser and its element
    // class accept as they are.
    static bool isNameStart (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    static bool isNameCharacter (juce::juce_wchar c)
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    juce::String readName()
    {
        const auto start = p;

        if (!isNameStart (*p))
            return {};

        while (isNameCharacter (*p))
            ++p;

        return juce::String (start, p);
    }

    void skipSpace() { p.incrementToEndOfWhitespace(); }

    juce::CharPointer_UTF8 p;
};
} // namespace

namespace StateBytes
{
void write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (xml, destination);
}

void write (juce::AudioProcessorValueTreeState& state, juce::MemoryBlock& destination)
{
    if (auto xml = state.copyState().createXml())
        write (*xml, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};

    const auto statedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (statedLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    auto length = juce::jmin (sizeInBytes - 8, statedLength);

    // Like the framework, the text ends at its first zero byte.
    if (const auto* zero = std::memchr (text, 0, static_cast<size_t> (length)))
        length = static_cast<int> (static_cast<const char*> (zero) - text);

    if (length == 0 || !juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, length);

    if (!PlainElementTree (xmlText.getCharPointer()).check())
        return {};

    return juce::parseXML (xmlText);
}
} // namespace StateBytes
