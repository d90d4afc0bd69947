#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the framework's Audio Unit client adds around the processor, kept here
// in a form every platform can build and test.
namespace AudioUnitClient
{
// The Audio Unit parameter number of a parameter identifier: h = 31 h + code
// point over the identifier's characters in 32-bit unsigned arithmetic, with
// the top bit cleared (some hosts treat parameter numbers as signed).
juce::uint32 parameterNumber (const juce::String& identifier);

// The key of the host's class-info dictionary under which the state bytes live.
inline const juce::Identifier stateKey{"jucePluginState"};

// Stores the processor's state bytes under stateKey, leaving every other key
// of the dictionary as it was.
void saveState (juce::AudioProcessor& processor, juce::DynamicObject& classInfo);

// Hands the bytes under stateKey back to the processor, only when the key is
// present and holds a non-empty block. Returns whether it handed anything.
bool restoreState (juce::AudioProcessor& processor, const juce::DynamicObject& classInfo);
} // namespace AudioUnitClient
