/*
 * Generates fuzz inputs from a corpus of seed texts, all driven by one juce::Random built from the
 * given seed, so the same seed with the same addSeed calls in the same order yields the same
 * inputs. nextText copies a corpus entry and applies one to four edits from mutate, or one time in
 * fifty returns raw random bytes instead. nextState wraps such a text with frame, whose length and
 * bytes may be damaged. At least one seed must be added before nextText, as it indexes the corpus
 * at random.
 */
#pragma once

#include "support/ProcessorTesting.h"

#include <string>
#include <vector>

// Mutations of XML texts for fuzzing what reads them: random edits, hostile
// tokens, repeated and spliced pieces, and broken state framing.
namespace fuzzing
{
// An unset or empty variable gives the fallback; any other text is parsed as a 64-bit integer.
inline juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    return text.isEmpty() ? fallback : text.getLargeIntValue();
}

// Each token is inserted whole at a random position by mutate. The NUL entry is built from a count
// because a std::string made from a literal stops at its first NUL and would be empty.
inline const std::vector<std::string> hostileTokens = {
    "<",
    ">",
    "/>",
    "</",
    "<a>",
    "</a>",
    "<MRVN>",
    "</MRVN>",
    "<mrvn/>",
    "<PARAM",
    "<EXTRA",
    " id=\"kt_morvane_attack_sldr\"",
    " value=\"",
    "\"",
    "'",
    "=",
    "&",
    "&#",
    "&#x",
    "&#x;",
    "&#0;",
    "&#1114112;",
    "&#xD800;",
    "&amp;",
    "&lt;",
    "&unknown;",
    "<!--",
    "-->",
    "<![CDATA[",
    "]]>",
    "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]>",
    "<?",
    "?>",
    "<?xml version=\"1.0\"?>",
    "\xc3",
    "\xf0\x9f",
    "\xff",
    "\x80",
    std::string (1, '\0'),
    "nan",
    "inf",
    "-inf",
    "1e39",
    "e4699999999",
    "e-4699999999",
    "e+0000000000000001",
    "-0",
    "1e-45",
    "   ",
    "\r\n",
    "\t",
    "kt_morvane_ratio_sldr",
    "kt_morvane_width",
    "<PARAM id=\"kt_morvane_mix_sldr\" value=\"nan\"/>",
    "<PROPERTIES>",
    "</PROPERTIES>",
    "<VALUE name=\"favoritePresets\" val=\"",
    " val=\"",
    "&#10;",
    "\xef\xbb\xbf",
    "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">",
    "<!ENTITY e SYSTEM \"/dev/zero\">",
    "&e;",
};

class TextMutator
{
public:
    explicit TextMutator (juce::int64 seed) : random (seed) {}

    void addSeed (std::string text)
    {
        // The corpus holds at most 64 texts; once it is full, a new seed replaces a random entry,
        // so later inputs keep drawing on both old and new texts.
        if (corpus.size() < 64)
            corpus.push_back (std::move (text));
        else
            corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))] = std::move (text);
    }

    // A text of the corpus with a few random edits, or now and then random bytes.
    std::string nextText()
    {
        if (random.nextInt (50) == 0)
        {
            const auto bytes = randomBytes();
            lastText.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
            return lastText;
        }

        auto text = corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))];
        // edits starts at 1 to 4 and the loop runs that many times: with nextInt giving 2, edits
        // is 3 and mutate runs three times.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
            mutate (text);

        lastText = text;
        return text;
    }

    // State bytes around such a text, with their framing broken now and then.
    juce::MemoryBlock nextState()
    {
        if (random.nextInt (50) == 0)
            return randomBytes();
        return frame (nextText());
    }

    const std::string& lastMutatedText() const { return lastText; }

private:
    size_t position (const std::string& text)
    {
        // Returns 0 to size inclusive, so an insertion may land at the very end; case 0 reduces it
        // modulo the size before indexing a character.
        return static_cast<size_t> (random.nextInt (static_cast<int> (text.size()) + 1));
    }

    void mutate (std::string& text)
    {
        switch (random.nextInt (9))
        {
        case 0: // flip a bit
            if (!text.empty())
                text[position (text) % text.size()] ^= static_cast<char> (1 << random.nextInt (8));
            break;
        case 1: // a hostile token
            text.insert (position (text),
                         hostileTokens[static_cast<size_t> (random.nextInt (static_cast<int> (hostileTokens.size())))]);
            break;
        case 2: // delete a range
        {
            const auto start = position (text);
            text.erase (start, static_cast<size_t> (random.nextInt (64)));
            break;
        }
        case 3: // repeat a range, which nests or multiplies elements
        {
            const auto start = position (text);
            // A piece is 1 to 48 characters, repeated 1 to 4 times or, on the other branch, 1 to
            // 400 times; at the very end of the text the piece is empty and adds nothing.
            const auto piece = text.substr (start, static_cast<size_t> (1 + random.nextInt (48)));
            for (int copies = 1 + random.nextInt (random.nextBool() ? 4 : 400); --copies >= 0;)
                text.insert (start, piece);
            break;
        }
        case 4: // truncate
            text.resize (position (text));
            break;
        case 5: // an odd number where a number was
        {
            // Searches from half a random position and writes the number right after the opening
            // quote, 7 characters past the match; a text with no value attribute is left
            // unchanged.
            const auto at = text.find ("value=\"", position (text) / 2);
            if (at != std::string::npos)
            {
                const std::vector<const char*> numbers = {"nan",   "-inf",        "1e39",  "",    "0x10",
                                                          "7e-46", "99999999999", "-1e30", " 5 ", "1e-4699999999"};
                text.insert (at + 7, numbers[static_cast<size_t> (random.nextInt (static_cast<int> (numbers.size())))]);
            }
            break;
        }
        case 6: // splice another state in
        {
            const auto& other = corpus[static_cast<size_t> (random.nextInt (static_cast<int> (corpus.size())))];
            text = text.substr (0, position (text)) +
                   other.substr (static_cast<size_t> (random.nextInt (static_cast<int> (other.size()) + 1)));
            break;
        }
        case 7: // many different attribute names, around the most a state may use
        {
            std::string names;
            // From 0 to 79 attributes named n0 to n999, so names may repeat; they go before a "/>"
            // found after half a random position, or at a random position when there is none.
            for (int count = random.nextInt (80), i = 0; i < count; ++i)
                names += " n" + std::to_string (random.nextInt (1000)) + "=\"1\"";
            const auto at = text.find ("/>", position (text) / 2);
            text.insert (at != std::string::npos ? at : position (text), names);
            break;
        }
        default: // change the letter case of the root or a tag
        {
            const auto at = text.find ('<', position (text));
            // Flipping bit 0x20 swaps the case of an ASCII letter right after a '<', so 'M'
            // becomes 'm'; other characters become different bytes.
            if (at != std::string::npos && at + 1 < text.size())
                text[at + 1] = static_cast<char> (text[at + 1] ^ 0x20);
            break;
        }
        }
    }

    juce::MemoryBlock frame (const std::string& text)
    {
        auto length = static_cast<juce::uint32> (text.size());

        // Seven times in ten the length matches the text; otherwise it is a random int, off by -4
        // to 4 (unsigned arithmetic wraps, so 2 - 4 gives 0xfffffffe), or 0 or the maximum.
        switch (random.nextInt (10))
        {
        case 0:
            length = static_cast<juce::uint32> (random.nextInt());
            break;
        case 1:
            length += static_cast<juce::uint32> (random.nextInt (9) - 4);
            break;
        case 2:
            length = random.nextBool() ? 0u : 0xffffffffu;
            break;
        default:
            break;
        }

        auto bytes = testing_support::stateBytes (text, length);

        // One time in ten cuts the framed bytes to a random size; one in twenty flips the low bit
        // of one of their first four bytes.
        if (random.nextInt (10) == 0)
            bytes.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (bytes.getSize()) + 1)));
        if (random.nextInt (20) == 0 && bytes.getSize() > 0)
            static_cast<char*> (bytes.getData())[random.nextInt (juce::jmin (4, static_cast<int> (bytes.getSize())))] ^=
                1;

        return bytes;
    }

    juce::MemoryBlock randomBytes()
    {
        juce::MemoryBlock bytes (static_cast<size_t> (random.nextInt (200)));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        return bytes;
    }

    juce::Random random;
    std::vector<std::string> corpus;
    std::string lastText;
};
} // namespace fuzzing
