#pragma once

#include <atomic>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "dsp/SoftKnee.h"

// Compact single-channel compressor with mean-square detection: the envelope
// follows x^2 and its square root is the level. It records its last gain
// change in dB, which is what the dynamic-equaliser band reads.
//
// Settings may be written from a parameter thread while the audio thread
// runs (relaxed atomics); they take effect at update(), except threshold and
// knee, which the gain computer reads directly. Envelope and gain change
// belong to the audio thread.
template <typename SampleType>
class MCompressor_v2
{
public:
    MCompressor_v2();

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void reset() noexcept;

    void setThreshold (float decibels) noexcept { threshold.store (decibels, std::memory_order_relaxed); }
    void setRatio (float newRatio) noexcept { ratio.store (newRatio, std::memory_order_relaxed); }
    void setAttack (float milliseconds) noexcept { attackTime.store (milliseconds, std::memory_order_relaxed); }
    void setRelease (float milliseconds) noexcept { releaseTime.store (milliseconds, std::memory_order_relaxed); }
    void setKnee (float decibels) noexcept { knee.store (decibels, std::memory_order_relaxed); }
    float getThreshold() const noexcept { return threshold.load (std::memory_order_relaxed); }
    float getRatio() const noexcept { return ratio.load (std::memory_order_relaxed); }
    float getAttack() const noexcept { return attackTime.load (std::memory_order_relaxed); }
    float getRelease() const noexcept { return releaseTime.load (std::memory_order_relaxed); }
    float getKnee() const noexcept { return knee.load (std::memory_order_relaxed); }

    // Recomputes 1/R and the attack and release coefficients.
    void update() noexcept;

    // Returns the input times the gain for the detector sample.
    SampleType processSample (SampleType detector, SampleType input) noexcept
    {
        const float change = processDetectorSample (detector);
        if (change <= -100.0f)
            return SampleType (0);
        return input * (SampleType) std::pow (10.0, (double) change / 20.0);
    }

    // Advances the envelope and records the gain change without computing an
    // output, for callers that only need the measurement.
    float processDetectorSample (SampleType detector) noexcept
    {
        const double s = (double) detector * (double) detector;
        const double previous = (double) envelope;
        const double coefficient = s > previous ? attackCoefficient.load (std::memory_order_relaxed)
                                                : releaseCoefficient.load (std::memory_order_relaxed);
        const double next = s + (previous - s) * coefficient;
        envelope = (float) next;

        const double rms = std::sqrt (next);
        const float thresholdDb = getThreshold();
        const float kneeWidth = getKnee();
        const float slope = ratioInverse.load (std::memory_order_relaxed) - 1.0f;

        const float change = kneeShortcut.isNeutral (rms, thresholdDb, kneeWidth, slope)
                                 ? 0.0f
                                 : SoftKnee::gainChange (SoftKnee::levelDb (rms), thresholdDb, kneeWidth, slope);
        gainChange = change;
        return change;
    }

    // Once per block: a detector sample that was not a number, or infinite,
    // would stay in the envelope for good; then the compressor starts again
    // from silence.
    void clearIfNotFinite() noexcept
    {
        if (! std::isfinite (envelope) || ! std::isfinite (gainChange))
            reset();
    }

    float getGainChange() const noexcept { return gainChange; }
    float getEnvelope() const noexcept { return envelope; }
    double getAttackCoefficient() const noexcept { return attackCoefficient.load (std::memory_order_relaxed); }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient.load (std::memory_order_relaxed); }

    static constexpr float tauFactor = 1000.0f;

private:
    double coefficientFor (float milliseconds) const noexcept;

    std::atomic<float> threshold { 0.0f }, ratio { 1.0f }, knee { 0.0f };
    std::atomic<float> attackTime { 1.0f }, releaseTime { 100.0f };
    std::atomic<float> ratioInverse { 1.0f };
    std::atomic<double> exponent { 0.0 };
    std::atomic<double> attackCoefficient { 0.0 }, releaseCoefficient { 0.0 };

    float envelope = 0.0f;
    float gainChange = 0.0f;
    SoftKnee kneeShortcut;
};

extern template class MCompressor_v2<double>;
