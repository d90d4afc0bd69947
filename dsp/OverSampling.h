#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

#include "dsp/Decimator.h"

// The program's own 2x oversampler: a zero-order hold up (in single precision)
// and the windowed-sinc decimator down. Stereo at most.
class OverSampling
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float factor = 2.0f;
    static constexpr float step = 1.0f / factor;
    static constexpr float cutoffRatio = 0.43f;
    static constexpr int taps = 80;

    OverSampling();

    // Clears the hold states and the decimator histories. Allocates only when the
    // block or channel count is larger than any prepared before.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Repeats every input sample twice into output (which takes the prepared
    // channel count and twice the prepared block length). The input must not
    // exceed the prepared channels or block length; any excess is ignored.
    void process (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output);

    // Decimates the first numSamples x 2 samples of each up-sampled channel into
    // the base-rate buffer's first numSamples samples (channel 1 only when both
    // buffers have it).
    void decimate (const juce::AudioBuffer<double>& upsampled, juce::AudioBuffer<double>& output, int numSamples);

    const Decimator<double>& getDecimator (int channel) const { return decimators[(size_t)channel]; }
    const juce::dsp::ProcessSpec& getSpec() const { return spec; }

private:
    struct HoldState
    {
        float heldSample = 0.0f;
        double phase = 1.0;
        int index = 0;
    };

    void hold (const float* input, int numInputSamples, float* output, int numOutputSamples, HoldState& state) const;

    std::vector<HoldState> holdStates;
    juce::AudioBuffer<float> inputBuffer;
    juce::AudioBuffer<float> workBuffer;
    std::array<Decimator<double>, maxChannels> decimators;
    double sampleRate = 44100.0;
    juce::dsp::ProcessSpec spec{44100.0, 512, 2};
};
