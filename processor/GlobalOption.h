#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/PMUtils.h"

// A setting that holds for every instance on the machine, kept as a settings
// entry (first attribute the key, second the value) inside every preset file
// at the top of the presets folder. Tags compare ignoring case, keys exactly.
// Message thread; sub-folders are never visited.
class GlobalOption
{
public:
    // What reading answers when the first preset file holds no such option or
    // no state of ours.
    static const juce::String invalidTree;

    // Sets the option in every top-level preset file whose state holds at least
    // one entry of the tag, adding it (with valueIfNew, then value) where it is
    // missing. A file that cannot be read, does not parse as state bytes or
    // already holds the value is never rewritten; every other one is replaced
    // whole or not at all, under the presets folder's lock.
    static void write (const PMUtils& presets, const juce::var& value, const juce::String& key, const juce::String& tag,
                       const juce::var& valueIfNew);

    // The option as the first preset file (listing order) holds it, creating
    // the default preset first when it is missing: the value as text,
    // invalidTree, or the integer -1 when the file is empty or unreadable.
    static juce::var read (const PMUtils& presets, const juce::String& key, const juce::String& tag);

    // The same two steps on one parsed state; setIn tells whether it changed it.
    static bool setIn (juce::XmlElement& root, const juce::var& value, const juce::String& key, const juce::String& tag,
                       const juce::var& valueIfNew);
    static juce::var valueIn (const juce::XmlElement& root, const juce::String& key, const juce::String& tag);
};
