/*
 * Mixes a wet and a dry stereo signal with juce's DryWetMixer under the squared-sine rule. The wet
 * signal is first copied into an owned buffer, which is mixed in place and returned. Any thread
 * may set the wet proportion through an atomic. The audio thread passes it to the mixer in
 * prepare() and process(), and only when it has changed.
 */
#include "dsp/MixUtil.h"

#include <cmath>

// mixingRule is cast straight to the framework's enum, so its number must match sin6dB.
static_assert ((int)juce::dsp::DryWetMixingRule::sin6dB == DSPMixer::mixingRule,
               "the mixer relies on the framework's squared-sine rule being number 4");

DSPMixer::DSPMixer()
{
    wetBuffer.clear();
    mixer.setMixingRule (static_cast<juce::dsp::DryWetMixingRule> (mixingRule));
    mixer.setWetLatency (0.0);
}

DSPMixer::~DSPMixer() = default;

void DSPMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    preparedBlockSize = (int)spec.maximumBlockSize;
    preparedChannels = (int)spec.numChannels;

    wetBuffer.setSize (2, preparedBlockSize, false, false, true);
    wetBuffer.clear();

    applyPendingProportion();
    mixer.reset();
    mixer.prepare (spec);
}

void DSPMixer::setWetProportion (double newProportion)
{
    // A NaN is ignored and other values are clamped: 1.5 becomes 1.0, and -0.2 becomes 0.0.
    if (!std::isnan (newProportion))
        wetProportion.store (juce::jlimit (0.0, 1.0, newProportion), std::memory_order_relaxed);
}

void DSPMixer::applyPendingProportion()
{
    const double pending = wetProportion.load (std::memory_order_relaxed);

    if (pending != appliedProportion)
    {
        mixer.setWetMixProportion (pending);
        appliedProportion = pending;
    }
}

const juce::AudioBuffer<double>& DSPMixer::process (const juce::AudioBuffer<double>& wet,
                                                    const juce::AudioBuffer<double>& dry)
{
    const int numChannels = juce::jmin (wet.getNumChannels(), dry.getNumChannels(), preparedChannels);
    const int numSamples = juce::jmin (wet.getNumSamples(), dry.getNumSamples());

    // Reuses the existing allocation when the block fits. The contents are left undefined and then
    // overwritten by the copy below.
    wetBuffer.setSize (numChannels, numSamples, false, false, true);

    if (numChannels == 0 || numSamples == 0)
        return wetBuffer;

    for (int c = 0; c < numChannels; ++c)
        wetBuffer.copyFrom (c, 0, wet, c, 0, numSamples);

    // Before prepare() the wet copy is returned unmixed.
    if (preparedBlockSize <= 0)
        return wetBuffer;

    applyPendingProportion();

    const juce::dsp::AudioBlock<const double> dryBlock =
        juce::dsp::AudioBlock<const double> (dry).getSubsetChannelBlock (0, (size_t)numChannels);
    const juce::dsp::AudioBlock<double> wetBlock (wetBuffer);

    // The framework queues at most one prepared block of dry samples.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        // With a prepared size of 512, a 1200-sample block is mixed as 512, 512 and 176 samples.
        const auto length = (size_t)juce::jmin (preparedBlockSize, numSamples - start);
        mixer.pushDrySamples (dryBlock.getSubBlock ((size_t)start, length));
        mixer.mixWetSamples (wetBlock.getSubBlock ((size_t)start, length));
    }

    // A reference to the internal buffer, valid until the next process() or prepare().
    return wetBuffer;
}
