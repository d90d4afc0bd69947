#pragma once

#include <array>
#include <atomic>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "dsp/MBallisticsFilter.h"
#include "dsp/SoftKnee.h"

// Feed-forward compressor: one envelope follower per channel, a threshold, a
// ratio, a soft knee and a 50 dB limit on the reduction. Per sample it turns a
// detector sample into the linear gain for the main signal.
//
// Threshold, ratio, knee and 1/R may be written from a parameter thread while
// the audio thread computes gains: they are relaxed atomics. A new ratio takes
// effect at the next update().
template <typename SampleType>
class MCompressor
{
public:
    explicit MCompressor (juce::String name);
    ~MCompressor();

    // Allocates the followers' envelopes; call off the audio thread.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears both followers' envelopes and crest-factor detectors.
    void reset() noexcept;

    // Once per block: whatever is no longer finite in both followers starts
    // again from silence.
    void clearIfNotFinite() noexcept;

    void setThreshold (float decibels) noexcept { threshold.store (decibels, std::memory_order_relaxed); }
    void setRatio (float newRatio) noexcept { ratio.store (newRatio, std::memory_order_relaxed); }
    void setKnee (float decibels) noexcept { knee.store (decibels, std::memory_order_relaxed); }
    float getThreshold() const noexcept { return threshold.load (std::memory_order_relaxed); }
    float getRatio() const noexcept { return ratio.load (std::memory_order_relaxed); }
    float getKnee() const noexcept { return knee.load (std::memory_order_relaxed); }

    // Recomputes 1/R and puts the compressor's own attack and release times
    // back into both followers; the automatic timing replaces them again at
    // its next block.
    void update() noexcept;

    // The linear gain for one detector sample: a single-precision value.
    // Channels 0 and 1 have a follower each; any other channel is computed
    // from an envelope of 1.0 (0 dB).
    SampleType processSampleAndGetGain (int channel, SampleType x) noexcept
    {
        const SampleType envelope = (channel == 0 || channel == 1)
                                        ? followers[(size_t) channel].processSample (0, x)
                                        : SampleType (1);
        return gainForEnvelope (envelope);
    }

    // The linear gain for an envelope value, as the second half of
    // processSampleAndGetGain().
    SampleType gainForEnvelope (SampleType envelope) noexcept
    {
        const float thresholdDb = getThreshold();
        const float kneeWidth = getKnee();
        const float slope = ratioInverse.load (std::memory_order_relaxed) - 1.0f;

        if (kneeShortcut.isNeutral ((double) envelope, thresholdDb, kneeWidth, slope))
            return SampleType (1);

        const float change = SoftKnee::gainChange (SoftKnee::levelDb ((double) envelope), thresholdDb, kneeWidth, slope);
        return gainWithinRange (change);
    }

    // gainForEnvelope() in two halves, for a stereo block: first the change
    // in dB the curve asks for at each envelope value (0 where it asks for
    // none), both channels side by side and with the curve's settings as
    // they stand at the block's start, each change in the place of its
    // envelope; then gainForChange() for each.
    void changesForEnvelopes (double* left, double* right, size_t numSamples) noexcept
    {
        const float thresholdDb = getThreshold();
        const float kneeWidth = getKnee();
        const float slope = ratioInverse.load (std::memory_order_relaxed) - 1.0f;

        if (slope == 0.0f)
        {
            std::fill (left, left + numSamples, 0.0);
            std::fill (right, right + numSamples, 0.0);
            return;
        }

        const double neutralBelow = kneeShortcut.neutralBelow (thresholdDb, kneeWidth);
        for (size_t i = 0; i < numSamples; ++i)
        {
            const bool leftNeutral = left[i] < neutralBelow;
            const bool rightNeutral = right[i] < neutralBelow;
            if (leftNeutral && rightNeutral)
            {
                left[i] = right[i] = 0.0;
                continue;
            }

            float levelLeft, levelRight;
            SoftKnee::levelsAbove (samplePair (left[i], right[i]), thresholdDb, levelLeft, levelRight);
            left[i] = leftNeutral ? 0.0 : (double) SoftKnee::gainChangeAbove (levelLeft, kneeWidth, slope);
            right[i] = rightNeutral ? 0.0 : (double) SoftKnee::gainChangeAbove (levelRight, kneeWidth, slope);
        }
    }

    // The gain for a change, within the range. A change of 0 (either sign) is
    // a gain of exactly 1, as 10^0 is.
    static SampleType gainForChange (float change) noexcept
    {
        return change == 0.0f ? SampleType (1) : gainWithinRange (change);
    }

    // 0 for the first follower, anything else for the second.
    MBallisticsFilter<SampleType>& getFollower (int index) noexcept { return followers[index == 0 ? 0 : 1]; }
    const MBallisticsFilter<SampleType>& getFollower (int index) const noexcept
    {
        return followers[index == 0 ? 0 : 1];
    }

    const juce::String& getName() const noexcept { return name; }

    static constexpr float range = 50.0f;
    static constexpr SampleType ownAttackTime = SampleType (1), ownReleaseTime = SampleType (100);

private:
    static SampleType gainWithinRange (float change) noexcept
    {
        if (change <= -100.0f)
            change = -100.0f;
        change = std::max (change, -range);

        return (SampleType) std::pow (10.0f, change / 20.0f);
    }

    juce::String name;
    std::array<MBallisticsFilter<SampleType>, 2> followers;
    std::atomic<float> threshold { 0.0f }, ratio { 1.0f }, knee { 0.0f };
    std::atomic<float> ratioInverse { 1.0f };
    SoftKnee kneeShortcut;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
};

extern template class MCompressor<double>;
