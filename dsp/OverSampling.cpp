/*
 * Doubles a block's sample rate by repeating each sample through a float work buffer, and brings
 * oversampled blocks back down through one windowed-sinc decimator per channel. prepare() sizes
 * the buffers and resets the per-channel hold states and decimators. process() converts the input
 * to float, holds it up and converts it back to double. decimate() is called separately on the
 * up-sampled data, and hold states carry only their phase and held sample from block to block.
 */
#include "dsp/OverSampling.h"

#include "dsp/BufferConversion.h"

OverSampling::OverSampling()
{
    holdStates.reserve (maxChannels);
}

void OverSampling::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = spec.sampleRate;

    const int numChannels = juce::jmin ((int)spec.numChannels, maxChannels);
    // With factor 2, a 512-sample block gives 1024 up-sampled samples.
    const int upLength = (int)((float)spec.maximumBlockSize * factor);

    holdStates.assign ((size_t)numChannels, HoldState{});

    // Kept large enough for the input conversion so no block allocates.
    inputBuffer.setSize (numChannels, (int)spec.maximumBlockSize, false, false, true);
    workBuffer.setSize (numChannels, upLength, false, false, true);
    workBuffer.clear();

    // At 48 kHz the cutoff is 0.43 x 48000 = 20640 Hz.
    const double cutoff = (double)cutoffRatio * sampleRate;

    for (int c = 0; c < numChannels; ++c)
        decimators[(size_t)c].initialize (sampleRate, cutoff, (unsigned int)factor, (unsigned int)taps);
}

void OverSampling::hold (const float* input, int numInputSamples, float* output, int numOutputSamples,
                         HoldState& state) const
{
    // index counts the input samples used in this call only; phase and heldSample carry over from
    // the previous block.
    state.index = 0;

    // In step, every input sample comes out twice and the phase ends where it
    // began: what the general loop below gives, without its branches.
    if (step == 0.5f && state.phase == 1.0 && numOutputSamples == 2 * numInputSamples && numInputSamples > 0)
    {
        for (int i = 0; i < numInputSamples; ++i)
            output[2 * i] = output[2 * i + 1] = input[i];

        state.heldSample = input[numInputSamples - 1];
        state.index = numInputSamples;
        return;
    }

    // Each time phase reaches 1 the next input sample is held, and once the input runs out the
    // last one repeats. Starting from phase 1 with step 0.5, outputs 0 and 1 both take input[0],
    // and phase is back at 1 after each pair.
    for (int j = 0; j < numOutputSamples; ++j)
    {
        while (state.phase >= 1.0)
        {
            if (state.index < numInputSamples)
                state.heldSample = input[state.index++];

            state.phase -= 1.0;
        }

        output[j] = state.heldSample;
        state.phase += step;
    }
}

void OverSampling::process (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output)
{
    convertDoubleBufferToFloat (input, inputBuffer);

    // Clears stale samples, so any part the hold below leaves unwritten, as with a shorter block,
    // is silent.
    if (!workBuffer.hasBeenCleared())
        workBuffer.clear();

    const int numChannels = juce::jmin (inputBuffer.getNumChannels(), (int)holdStates.size());
    const int numInputSamples = juce::jmin (inputBuffer.getNumSamples(), (int)spec.maximumBlockSize);
    const int numOutputSamples = juce::jmin ((int)(factor * (float)numInputSamples), workBuffer.getNumSamples());

    for (int c = 0; c < numChannels; ++c)
        hold (inputBuffer.getReadPointer (c), numInputSamples, workBuffer.getWritePointer (c), numOutputSamples,
              holdStates[(size_t)c]);

    // Still cleared only if no channel was held, as before prepare(); the output is then silence
    // at the work buffer's size.
    if (workBuffer.hasBeenCleared())
    {
        output.setSize (workBuffer.getNumChannels(), workBuffer.getNumSamples(), false, false, true);
        output.clear();
        return;
    }

    convertFlaotBufferToDouble (workBuffer, output);
}

void OverSampling::decimate (const juce::AudioBuffer<double>& upsampled, juce::AudioBuffer<double>& output,
                             int numSamples)
{
    const int numChannels = juce::jmin (upsampled.getNumChannels(), output.getNumChannels(), (int)holdStates.size());
    // Never more than half the up-sampled length, so each output sample has its two inputs; a
    // negative numSamples becomes 0 below.
    const int count = juce::jmin (numSamples, output.getNumSamples(), upsampled.getNumSamples() / (int)factor);

    for (int c = 0; c < numChannels; ++c)
        decimators[(size_t)c].decimate (upsampled.getReadPointer (c), output.getWritePointer (c),
                                        (size_t)juce::jmax (0, count));
}
