#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>

// Small signal builders shared by the DSP tests.
namespace testsignals
{
// A buffer whose sample i of channel c is f (c, i).
inline juce::AudioBuffer<double> make (int numChannels, int numSamples, const std::function<double (int, int)>& f)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, f (c, i));

    return buffer;
}

inline juce::AudioBuffer<double> constant (int numChannels, int numSamples, double value)
{
    return make (numChannels, numSamples, [value] (int, int) { return value; });
}

// A running count over channels and blocks: sample i of block k is offset + k x n + i.
inline juce::AudioBuffer<double> ramp (int numChannels, int numSamples, double start, double channelOffset = 1000.0)
{
    return make (numChannels, numSamples, [=] (int c, int i) { return start + i + c * channelOffset; });
}

inline double sine (double frequency, double sampleRate, int i)
{
    return std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
}

// Largest magnitude of one channel over [start, end).
inline double peak (const juce::AudioBuffer<double>& buffer, int channel, int start, int end)
{
    double result = 0.0;

    for (int i = start; i < end; ++i)
        result = std::max (result, std::abs (buffer.getSample (channel, i)));

    return result;
}

// Index of the largest magnitude of one channel.
inline int peakIndex (const juce::AudioBuffer<double>& buffer, int channel)
{
    int index = 0;

    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, index)))
            index = i;

    return index;
}
} // namespace testsignals
