#include "processor/StateBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace
{
// Accepts exactly the XML shape our writer produces, checked without
// recursion before the framework's parser sees the text. That parser recurses
// once per nesting level and trusts entity syntax (a "&#x" at the end of the
// text makes it read past the end), so only text this check passes reaches it.
class PlainElementTree
{
    using Name = std::string_view;

public:
    explicit PlainElementTree (juce::CharPointer_UTF8 text) : p (text)
    {
        // Counted from the start, so the state saved after a restore, which
        // may add parameter children and settings entries, uses no more.
        for (const auto name : {"EXTRA", "MRVN", "PARAM", "id", "value"})
            knownNames[knownCount++] = name;
    }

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
        std::array<Name, StateBytes::maximumDepth> open;
        size_t depth = 0;

        do
        {
            if (*p != '<')
                return false;

            ++p;

            if (*p == '/')
            {
                ++p;

                if (depth == 0 || readName() != open[depth - 1])
                    return false;

                skipSpace();

                if (*p != '>')
                    return false;

                ++p;
                --depth;
            }
            else
            {
                const auto name = readName();
                bool selfClosing = false;

                if (!remember (name) || !attributes (selfClosing))
                    return false;

                if (!selfClosing)
                {
                    if (depth == open.size())
                        return false;

                    open[depth++] = name;
                }
            }

            if (depth == 0)
                return true;

            skipSpace(); // only white space between elements
        } while (!p.isEmpty());

        return false;
    }

    // Names must differ within an element: the tree keeps duplicates that its
    // XML writer merges, so a state with them would not restore to itself.
    // An element has at most maximumNames of them, so comparing each with the
    // earlier ones stays linear in the text.
    bool attributes (bool& selfClosing)
    {
        size_t count = 0;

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
            const auto earlier = elementNames.begin() + static_cast<std::ptrdiff_t> (count);

            if (!remember (name) || std::find (elementNames.begin(), earlier, name) != earlier)
                return false;

            elementNames[count++] = name;

            skipSpace();

            if (*p != '=')
                return false;

            ++p;
            skipSpace();

            if (!quotedValue())
                return false;
        }
    }

    // Adds the name to the sorted names met so far; false when it is empty or
    // one too many.
    bool remember (Name name)
    {
        if (name.empty())
            return false;

        const auto end = knownNames.begin() + static_cast<std::ptrdiff_t> (knownCount);
        const auto at = std::lower_bound (knownNames.begin(), end, name);

        if (at != end && *at == name)
            return true;

        if (knownCount == knownNames.size())
            return false;

        std::move_backward (at, end, end + 1);
        *at = name;
        ++knownCount;
        return true;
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

    // A view of the name in the text (ASCII, so one byte per character).
    Name readName()
    {
        const auto* start = p.getAddress();

        if (!isNameStart (*p))
            return {};

        while (isNameCharacter (*p))
            ++p;

        return Name (start, static_cast<size_t> (p.getAddress() - start));
    }

    void skipSpace() { p.incrementToEndOfWhitespace(); }

    juce::CharPointer_UTF8 p;
    std::array<Name, StateBytes::maximumNames> knownNames;
    size_t knownCount = 0;
    std::array<Name, StateBytes::maximumNames> elementNames; // of the element being read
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
    auto copy = state.copyState();

    // A host can hand a switch nan, which the framework's switch keeps as
    // given. Such a value is left out: a restore keeps the current value of a
    // parameter the state lacks, so nan never travels to a session or a preset.
    for (int i = copy.getNumChildren(); --i >= 0;)
    {
        const auto& value = copy.getChild (i).getProperty ("value");
        if (copy.getChild (i).hasType ("PARAM") && value.isDouble() && !std::isfinite (static_cast<double> (value)))
            copy.removeChild (i, nullptr);
    }

    if (auto xml = copy.createXml())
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
