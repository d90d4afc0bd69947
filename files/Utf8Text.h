#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Checks of text taken from outside before anything else reads it: the
// framework's own UTF-8 walk takes some invalid bytes for the end of the text
// and others for other characters.
class Utf8Text
{
public:
    // Strict UTF-8 (no overlong forms, no surrogates, nothing beyond
    // U+10FFFF) without a zero byte.
    static bool isValid (const char* text, size_t size);

    // The same check of the bytes a string holds as they are. The framework
    // makes a string of a dropped file's path, or of a variable of the
    // environment, whatever its bytes; only once this passes may anything
    // else read or copy it.
    static bool isValid (const juce::String& text);

    // The bytes as a string, copied whole, when they pass isValid; none
    // otherwise. For names and paths the system hands over as bytes.
    static std::optional<juce::String> toString (const char* text, size_t size);

    // Strict UTF-8 whose every character passes the test.
    static bool holdsOnly (const char* text, size_t size, bool (*allowed) (juce::uint32 character));
};
