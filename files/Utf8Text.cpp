/*
 * Checks UTF-8 by decoding one character at a time, with allowed ranges for each lead byte and
 * narrower ranges for some second bytes. holdsOnly runs the decoder over the whole buffer and
 * applies the caller's test to each code point. isValid and toString are that same walk with a
 * test that refuses U+0000.
 */
#include "files/Utf8Text.h"

#include <cstring>

namespace
{
// The default range, 0x80 to 0xbf, is that of any continuation byte; callers narrow it for the
// second byte after leads whose forms have tighter limits.
bool isContinuation (unsigned char byte, unsigned char lowest = 0x80, unsigned char highest = 0xbf)
{
    return byte >= lowest && byte <= highest;
}

// Decodes one character of strict UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF) at text[at], advancing at; false for anything else.
bool decode (const unsigned char* text, size_t size, size_t& at, juce::uint32& character)
{
    const auto lead = text[at];
    const auto left = size - at;

    if (lead < 0x80)
    {
        character = lead;
        at += 1;
        return true;
    }

    // Leads 0xc0 and 0xc1 are left out because every two-byte form they start encodes a value
    // below 0x80, which is overlong.
    if (lead >= 0xc2 && lead <= 0xdf && left >= 2 && isContinuation (text[at + 1]))
    {
        character = ((lead & 0x1fu) << 6) | (text[at + 1] & 0x3fu);
        at += 2;
        return true;
    }

    if (lead >= 0xe0 && lead <= 0xef && left >= 3)
    {
        // After 0xe0 the second byte must be at least 0xa0, or the value fits in fewer bytes;
        // after 0xed it may be at most 0x9f, or the value is a surrogate: ed a0 80 would decode to
        // U+D800 and is refused.
        const unsigned char lowest = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char highest = lead == 0xed ? 0x9f : 0xbf;
        if (!isContinuation (text[at + 1], lowest, highest) || !isContinuation (text[at + 2]))
            return false;
        character = ((lead & 0x0fu) << 12) | ((text[at + 1] & 0x3fu) << 6) | (text[at + 2] & 0x3fu);
        at += 3;
        return true;
    }

    if (lead >= 0xf0 && lead <= 0xf4 && left >= 4)
    {
        // After 0xf0 the second byte must be at least 0x90, or the value is below U+10000; after
        // 0xf4 it may be at most 0x8f, so nothing goes beyond U+10FFFF.
        const unsigned char lowest = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char highest = lead == 0xf4 ? 0x8f : 0xbf;
        if (!isContinuation (text[at + 1], lowest, highest) || !isContinuation (text[at + 2]) ||
            !isContinuation (text[at + 3]))
            return false;
        character = ((lead & 0x07u) << 18) | ((text[at + 1] & 0x3fu) << 12) | ((text[at + 2] & 0x3fu) << 6) |
                    (text[at + 3] & 0x3fu);
        at += 4;
        return true;
    }

    // Reached for a continuation byte in lead position, for 0xc0, 0xc1 and 0xf5 to 0xff, and for a
    // sequence cut short by the end of the buffer.
    return false;
}
} // namespace

bool Utf8Text::holdsOnly (const char* text, size_t size, bool (*allowed) (juce::uint32 character))
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    for (size_t at = 0; at < size;)
    {
        juce::uint32 character = 0;
        if (!decode (bytes, size, at, character) || !allowed (character))
            return false;
    }
    return true;
}

bool Utf8Text::isValid (const char* text, size_t size)
{
    // The lambda captures nothing, so it converts to the plain function pointer holdsOnly takes.
    return holdsOnly (text, size, [] (juce::uint32 character) { return character != 0; });
}

std::optional<juce::String> Utf8Text::toString (const char* text, size_t size)
{
    if (!isValid (text, size))
        return std::nullopt;
    return juce::String::fromUTF8 (text, static_cast<int> (size));
}

bool Utf8Text::isValid (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return isValid (bytes, std::strlen (bytes));
}
