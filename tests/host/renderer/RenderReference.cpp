// Renders audio through the processor in-process, the reference that the host
// tests compare the loaded plug-ins with.
//
//   morvane_reference_renderer <input.wav> <output.wav> <block size> [<parameter identifier>=<value>]...
//
// The input holds the main channels, then the sidechain's; the output the
// main output channels. Values are real parameter values, set after the
// processor is prepared, as a host does. Prints "latency <samples>" at the
// end. Folders come from the environment: run it with the sandbox of the test
// that calls it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

#include "host/ReferenceAudio.h"
#include "processor/PluginProcessor.h"

namespace
{
bool setParameter (juce::AudioProcessor& processor, const juce::String& assignment)
{
    const auto identifier = assignment.upToFirstOccurrenceOf ("=", false, false);
    const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == identifier)
            {
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
                return true;
            }

    std::cerr << "no parameter " << identifier << "\n";
    return false;
}

juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    const auto outputs = processor.getMainBusNumOutputChannels();
    juce::AudioBuffer<float> output (outputs, input.getNumSamples());
    juce::AudioBuffer<float> block (juce::jmax (input.getNumChannels(), outputs), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        processor.processBlock (block, midi);

        for (int channel = 0; channel < outputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

int run (const juce::StringArray& arguments)
{
    juce::AudioBuffer<float> input;
    double sampleRate = 0.0;
    const auto blockSize = arguments[2].getIntValue();

    if (!reference_audio::read (juce::File (arguments[0]), input, sampleRate) || blockSize < 1)
    {
        std::cerr << "cannot read " << arguments[0] << " or bad block size\n";
        return 1;
    }

    PluginProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    for (int index = 3; index < arguments.size(); ++index)
        if (!setParameter (processor, arguments[index]))
            return 1;

    if (processor.getTotalNumInputChannels() != input.getNumChannels())
    {
        std::cerr << "the input needs " << processor.getTotalNumInputChannels() << " channels\n";
        return 1;
    }

    if (!reference_audio::write (juce::File (arguments[1]), render (processor, input, blockSize), sampleRate))
    {
        std::cerr << "cannot write " << arguments[1] << "\n";
        return 1;
    }

    std::cout << "latency " << processor.getLatencySamples() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int index = 1; index < argc; ++index)
        arguments.add (juce::String::fromUTF8 (argv[index]));

    if (arguments.size() < 3)
    {
        std::cerr
            << "usage: morvane_reference_renderer <input.wav> <output.wav> <block size> [<identifier>=<value>]...\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (arguments);
}
