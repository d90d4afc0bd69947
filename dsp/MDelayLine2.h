#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Integer delay of up to one second that keeps the dry and bypass paths in step
// with the oversampled main path. Channels 0 and 1 are delayed; further channels
// pass untouched.
class MDelayLine2
{
public:
    static constexpr int maxChannels = 2;

    MDelayLine2();

    // Holds one second at the given rate (the buffer only ever grows) and starts
    // from silence; the delays stay as they were.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Delays the buffer's first two channels in place. A sample that is not
    // finite never comes out after the block it went in with: still inside
    // the line at the block's end, it becomes silence.
    void process (juce::AudioBuffer<double>& buffer);

    // Clamped to [0, buffer length - 1]; takes effect at the next sample.
    void setDelay (int channel, int delayInSamples);
    void setDelay (int delayInSamples);
    int getDelay (int channel) const;

    int getBufferLength() const { return delayBuffer.getNumSamples(); }

private:
    void silenceNonFinitePending (int channel);

    double sampleRate = 44100.0;
    juce::AudioBuffer<double> delayBuffer;
    std::array<int, maxChannels> writePosition{};
    std::array<int, maxChannels> readPosition{};
    std::array<int, maxChannels> delay{};
    int preparedChannels = maxChannels;
};
