#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// Loads the built plug-in bundles through the framework's plug-in hosting, as
// a host would, and drives the loaded instances.
namespace host_testing
{
enum class Format
{
    vst3,
    lv2
};

std::string nameOf (Format format);

// Lets GoogleTest, and CTest's test names, show the format by name.
inline void PrintTo (Format format, std::ostream* stream)
{
    *stream << nameOf (format);
}

// Names parameterised tests after their format.
struct FormatName
{
    std::string operator() (const ::testing::TestParamInfo<Format>& info) const { return nameOf (info.param); }
};

inline const auto bothFormats = ::testing::Values (Format::vst3, Format::lv2);

// A new instance of the plug-in from its built bundle; on failure nullptr, and
// the test fails with the host's message.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double sampleRate = 44100.0, int blockSize = 512);

// The host's view of a parameter, found by the identifier the plug-in gives it
// (what hosts store automation and sessions under), or nullptr.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& identifier);

// Sets a parameter from a text, as a host's text field does.
void setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

// A parameter value as a user enters it in a host: VST3 hosts hand the typed
// text to the plug-in to read; LV2 carries no value texts, so there the user
// types the real value as a plain number.
struct Setting
{
    const char* identifier;
    const char* typed; // into a VST3 host
    float realValue;   // what the plug-in holds afterwards
};

void enter (juce::AudioPluginInstance& plugin, Format format, const Setting& setting);

// Lets the message thread deliver what hosts and plug-ins post to it.
void runMessageLoop (int milliseconds);

// Hands pending parameter changes to the plug-in: one block of silence (the
// plug-in must be prepared) and a turn of the message loop.
void deliverChanges (juce::AudioPluginInstance& plugin);

// The host's saved state of an instance.
juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin);

// The plug-in's own state bytes inside a host's saved state; empty when they
// cannot be found.
juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState);

// Parameter identifier -> value as the plug-in itself stores it, read from the
// plug-in's own bytes inside a host's saved state. Empty when they cannot be
// found.
std::map<juce::String, double> storedParameterValues (Format format, const juce::MemoryBlock& hostState);

// The value of the plug-in's settings entry with the given key in a host's
// saved state, as text; empty when there is none.
juce::String storedSettingsEntry (Format format, const juce::MemoryBlock& hostState, const juce::String& key);

// Runs a whole signal through the prepared plug-in block by block, the main
// input in the first channels and the sidechain after them, as hosts hand
// them over; block lengths come from nextBlockSize, at most the prepared
// largest block. Before each block, beforeBlock (first sample index, block
// length) may change parameters. Returns the main output channels.
juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                          int largestBlock, const std::function<int()>& nextBlockSize,
                                          const std::function<void (int, int)>& beforeBlock = {});
} // namespace host_testing
