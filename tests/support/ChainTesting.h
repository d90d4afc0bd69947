#pragma once

#include <functional>
#include <memory>

#include "support/ProcessorTesting.h"
#include "support/TestSignals.h"

// Helpers for tests that drive the processor's audio chain as a host does.
namespace chain_testing
{
using Layout = juce::AudioProcessor::BusesLayout;
using Signal = std::function<float (int channel, int sample)>;

inline Layout busesOf (const juce::AudioChannelSet& main, const juce::AudioChannelSet& sidechain)
{
    Layout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return layout;
}

inline Layout stereoWithStereoSidechain()
{
    return busesOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
}

// Takes any layout, as a host that offers a sidechain without channels does.
class AnyLayoutProcessor : public PluginProcessor
{
public:
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

// Distinct, exactly representable test signals: a sum of two sines per
// channel, different on every channel, at about -12 dBFS.
inline float music (int channel, int sample)
{
    const double t = sample + 1000.0 * channel;
    return (float)(0.15 * std::sin (0.0123 * t * (channel + 1)) + 0.1 * std::sin (0.173 * t + channel));
}

inline float sidechainMusic (int channel, int sample)
{
    return music (channel + 2, sample) * 0.5f;
}

inline Signal sine (double frequency, double sampleRate, double amplitude)
{
    return [=] (int, int i) { return (float)(amplitude * testsignals::sine (frequency, sampleRate, i)); };
}

// A processor in a fresh presets folder, with its buses set, driven block by block.
class Host
{
public:
    explicit Host (const Layout& layout = stereoWithStereoSidechain(), bool acceptAnyLayout = false)
        : processor (acceptAnyLayout ? std::make_unique<AnyLayoutProcessor>() : std::make_unique<PluginProcessor>())
    {
        EXPECT_TRUE (processor->setBusesLayout (layout));
    }

    PluginProcessor& get() { return *processor; }

    void set (const juce::String& identifier, float value)
    {
        testing_support::setRealValue (*processor, identifier, value);
    }

    void prepare (double sampleRate, int blockSize)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    int mainChannels() const { return processor->getChannelCountOfBus (true, 0); }
    int sidechainChannels() const { return processor->getChannelCountOfBus (true, 1); }
    int hostChannels() const
    {
        return juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    }

    // A host block of n samples starting at sample `start` of the signals: the
    // main channels, then the sidechain's.
    juce::AudioBuffer<float> block (int numSamples, const Signal& main, const Signal& sidechain, int start = 0) const
    {
        juce::AudioBuffer<float> buffer (hostChannels(), numSamples);
        buffer.clear();

        for (int c = 0; c < hostChannels(); ++c)
        {
            const bool isMain = c < mainChannels();
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, isMain ? main (c, start + i) : sidechain (c - mainChannels(), start + i));
        }

        return buffer;
    }

    juce::AudioBuffer<float> process (juce::AudioBuffer<float> buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        return buffer;
    }

    // Runs blocks of the given length over numSamples of the signals and
    // returns the host's buffers joined.
    juce::AudioBuffer<float> run (int numSamples, int blockSize, const Signal& main, const Signal& sidechain)
    {
        juce::AudioBuffer<float> output (hostChannels(), numSamples);

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int length = juce::jmin (blockSize, numSamples - start);
            const auto processed = process (block (length, main, sidechain, start));
            for (int c = 0; c < hostChannels(); ++c)
                output.copyFrom (c, start, processed, c, 0, length);
        }

        return output;
    }

private:
    testing_support::FreshSharedDocuments documents; // before the processor
    std::unique_ptr<PluginProcessor> processor;
};

// Largest magnitude of one channel over [start, end).
inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getMagnitude (channel, start, end - start);
}
} // namespace chain_testing
