#include "dsp/MDelayLine2.h"

namespace
{
constexpr int unpreparedLength = 501;
}

MDelayLine2::MDelayLine2() : delayBuffer (maxChannels, unpreparedLength)
{
    delayBuffer.clear();
}

void MDelayLine2::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = juce::jmin ((int)spec.numChannels, maxChannels);

    const int length = juce::jmax ((int)sampleRate, delayBuffer.getNumSamples(), 1);
    const int channels = juce::jmax ((int)spec.numChannels, delayBuffer.getNumChannels());

    // Growing only keeps a re-preparation on the audio thread free of allocation.
    delayBuffer.setSize (channels, length, false, false, true);
    delayBuffer.clear();
    writePosition.fill (0);
    readPosition.fill (0);
}

void MDelayLine2::setDelay (int channel, int delayInSamples)
{
    if (!juce::isPositiveAndBelow (channel, maxChannels))
        return;

    delay[(size_t)channel] = juce::jlimit (0, delayBuffer.getNumSamples() - 1, delayInSamples);

    // A longer delay brings older samples back to be read again.
    if (channel < delayBuffer.getNumChannels())
        silenceNonFinitePending (channel);
}

// The samples still to come out are the `delay` written last, in the slots
// just after the write position (both positions run backwards).
void MDelayLine2::silenceNonFinitePending (int channel)
{
    const int length = delayBuffer.getNumSamples();
    double* slots = delayBuffer.getWritePointer (channel);
    int slot = writePosition[(size_t)channel];

    for (int i = 0; i < delay[(size_t)channel]; ++i)
    {
        slot = slot + 1 == length ? 0 : slot + 1;
        if (!std::isfinite (slots[slot]))
            slots[slot] = 0.0;
    }
}

void MDelayLine2::setDelay (int delayInSamples)
{
    for (int c = 0; c < maxChannels; ++c)
        setDelay (c, delayInSamples);
}

int MDelayLine2::getDelay (int channel) const
{
    return juce::isPositiveAndBelow (channel, maxChannels) ? delay[(size_t)channel] : 0;
}

void MDelayLine2::process (juce::AudioBuffer<double>& buffer)
{
    const int length = delayBuffer.getNumSamples();
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels, delayBuffer.getNumChannels());

    for (int c = 0; c < numChannels; ++c)
    {
        double* samples = buffer.getWritePointer (c);
        double* slots = delayBuffer.getWritePointer (c);
        int& write = writePosition[(size_t)c];
        int& read = readPosition[(size_t)c];
        const int channelDelay = delay[(size_t)c];

        // Both positions run backwards, so the slot `delay` ahead of the one just
        // written holds the sample from `delay` samples ago. Each stays within
        // the buffer, so one step back wraps by a comparison, not a division.
        const auto back = [length] (int position) { return position == 0 ? length - 1 : position - 1; };

        for (int i = 0; i < numSamples; ++i)
        {
            slots[write] = samples[i];
            write = back (write);
            const int slot = channelDelay + read;
            samples[i] = slots[slot < length ? slot : slot - length];
            read = back (read);
        }

        // A sample that is not finite may leave in its own block, never later.
        silenceNonFinitePending (c);
    }
}
