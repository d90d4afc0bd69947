#pragma once

#include <atomic>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "dsp/SamplePair.h"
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
        const double next = nextEnvelope ((double) detector, (double) envelope,
                                          attackCoefficient.load (std::memory_order_relaxed),
                                          releaseCoefficient.load (std::memory_order_relaxed));
        envelope = (float) next;
        return recordChangeAt (next);
    }

    // Two compressors' envelopes side by side, for an owner's pass over a
    // stereo block that only needs the measurement at its end: every sample
    // advances the envelopes as processDetectorSample() does, and endPair()
    // records the change of the last sample, the only one left standing.
    // The coefficients are those at the start of the block.
    struct PairStage
    {
        SamplePair envelope, attack, release, last;
        bool advanced = false;

        void step (SamplePair detector) noexcept
        {
            last = nextEnvelope (detector, envelope, attack, release);
            envelope = samplePairToFloat (last);
            advanced = true;
        }
    };

    static PairStage beginPair (const MCompressor_v2& first, const MCompressor_v2& second) noexcept
    {
        PairStage stage;
        stage.envelope = samplePair ((double) first.envelope, (double) second.envelope);
        stage.attack = samplePair (first.getAttackCoefficient(), second.getAttackCoefficient());
        stage.release = samplePair (first.getReleaseCoefficient(), second.getReleaseCoefficient());
        return stage;
    }

    static void endPair (MCompressor_v2& first, MCompressor_v2& second, const PairStage& stage) noexcept
    {
        if (! stage.advanced)
            return;

        first.envelope = (float) stage.last[0];
        second.envelope = (float) stage.last[1];
        first.recordChangeAt (stage.last[0]);
        second.recordChangeAt (stage.last[1]);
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

    // s = d^2 follows the attack coefficient upwards, the release one
    // downwards.
    template <typename Value, typename Coefficient>
    static Value nextEnvelope (Value detector, Value previous, Coefficient attack, Coefficient release) noexcept
    {
        const Value s = detector * detector;
        return s + (previous - s) * pick (s > previous, attack, release);
    }

    static double pick (bool rising, double attack, double release) noexcept { return rising ? attack : release; }
    template <typename Mask>
    static SamplePair pick (Mask rising, SamplePair attack, SamplePair release) noexcept
    {
        return samplePairSelect (rising, attack, release);
    }

    // The change for the envelope's unrounded value: its square root is the level.
    float recordChangeAt (double next) noexcept
    {
        const double rms = std::sqrt (next);
        const float thresholdDb = getThreshold();
        const float kneeWidth = getKnee();
        const float slope = ratioInverse.load (std::memory_order_relaxed) - 1.0f;

        gainChange = kneeShortcut.isNeutral (rms, thresholdDb, kneeWidth, slope)
                         ? 0.0f
                         : SoftKnee::gainChange (SoftKnee::levelDb (rms), thresholdDb, kneeWidth, slope);
        return gainChange;
    }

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
