#pragma once

#include <juce_core/juce_core.h>

// Moves and copies of preset files and folders that never lose or overwrite
// anything: an existing destination is refused, a copy shows up under its
// name only once it is complete, and a failed operation leaves the source
// where it was and nothing at the destination.
class PresetFileTransfer
{
public:
    static bool moveFile (const juce::File& source, const juce::File& destination);
    static bool copyFile (const juce::File& source, const juce::File& destination);
    static bool moveFolder (const juce::File& source, const juce::File& destination);
    static bool copyFolder (const juce::File& source, const juce::File& destination);
};
