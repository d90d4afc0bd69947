#pragma once

#include <atomic>
#include <cmath>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/SamplePair.h"

// Per-channel envelope follower with separate attack and release, whose times
// can follow the programme's crest factor block by block. Times are in
// milliseconds; the coefficient of a time t is exp(-2 pi tau / (fs t)), so the
// tau factor scales every time at once.
//
// Switches, factors, tau factor, times and coefficients may be written from a
// parameter thread while the audio thread runs: they are relaxed atomics. The
// envelopes and the crest-factor detector belong to the audio thread.
template <typename SampleType>
class MBallisticsFilter
{
public:
    MBallisticsFilter();

    // Allocates the per-channel envelopes; call off the audio thread.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears the envelopes and the crest-factor detector.
    void reset() noexcept;

    // Kept within 10..1000.
    void setTauFactor (float newTauFactor) noexcept;
    float getTauFactor() const noexcept { return tauFactor.load (std::memory_order_relaxed); }

    void setAttackTime (SampleType milliseconds) noexcept;
    void setReleaseTime (SampleType milliseconds) noexcept;
    SampleType getAttackTime() const noexcept { return attackTime.load (std::memory_order_relaxed); }
    SampleType getReleaseTime() const noexcept { return releaseTime.load (std::memory_order_relaxed); }
    SampleType getAttackCoefficient() const noexcept { return attackCoefficient.load (std::memory_order_relaxed); }
    SampleType getReleaseCoefficient() const noexcept { return releaseCoefficient.load (std::memory_order_relaxed); }

    void setAutoAttack (bool shouldFollow) noexcept { autoAttack.store (shouldFollow, std::memory_order_relaxed); }
    void setAutoRelease (bool shouldFollow) noexcept { autoRelease.store (shouldFollow, std::memory_order_relaxed); }
    bool isAutoAttack() const noexcept { return autoAttack.load (std::memory_order_relaxed); }
    bool isAutoRelease() const noexcept { return autoRelease.load (std::memory_order_relaxed); }

    void setAttackFactor (float factor) noexcept { attackFactor.store (factor, std::memory_order_relaxed); }
    void setReleaseFactor (float factor) noexcept { releaseFactor.store (factor, std::memory_order_relaxed); }
    float getAttackFactor() const noexcept { return attackFactor.load (std::memory_order_relaxed); }
    float getReleaseFactor() const noexcept { return releaseFactor.load (std::memory_order_relaxed); }

    // Sets the automatic times from one block of the main signal. A block of
    // no samples says nothing about the programme and leaves the times as
    // they are.
    void processCrestFactor (const SampleType* samples, int numSamples) noexcept;

    // The same measurement for an owner that feeds the samples from a pass of
    // its own: start with the block's first sample, step every sample in
    // order (the first included), finish with their count.
    struct CrestMeasure
    {
        double attackSum = 0.0, releaseSum = 0.0;
        bool followAttack = false, followRelease = false;
    };

    CrestMeasure startCrestFactor (SampleType firstSample) noexcept;
    void finishCrestFactor (const CrestMeasure& measure, int numSamples) noexcept;

    // Two followers' measurements side by side (each on its own channel),
    // lane by lane the arithmetic of stepCrestFactor(): started with each
    // channel's first sample, finished with the count. False, changing
    // nothing, unless both followers measure.
    struct CrestPair
    {
        SamplePair peak, mean, attackSum, releaseSum, smoothing, complement;

        void step (SamplePair x) noexcept
        {
            const SamplePair s = x * x;
            const SamplePair smoothedPeak = peak * smoothing + s * complement;
            peak = samplePairSelect (smoothedPeak < s, s, smoothedPeak);
            mean = mean * smoothing + s * complement;

            // Where the crest factor counts as none, adding zero leaves a sum
            // of positive terms as it is.
            const SamplePair crestSquared = peak / mean;
            const auto counts = crestSquared > 0.0;
            const SamplePair attackSeconds = 2.0 * alpha / crestSquared;
            const SamplePair releaseSeconds = 2.0 * beta / crestSquared - attackSeconds;
            attackSum = attackSum + samplePairSelect (counts, attackSeconds, samplePair (0.0));
            releaseSum = releaseSum + samplePairSelect (counts, releaseSeconds, samplePair (0.0));
        }
    };

    static bool startCrestPair (MBallisticsFilter& first, MBallisticsFilter& second, SamplePair firstSamples,
                                CrestPair& pair) noexcept
    {
        const auto measures = [] (const MBallisticsFilter& f) { return f.isAutoAttack() || f.isAutoRelease(); };
        if (! measures (first) || ! measures (second))
            return false;

        first.startCrestFactor ((SampleType) firstSamples[0]);
        second.startCrestFactor ((SampleType) firstSamples[1]);
        pair.peak = samplePair (first.peakPower, second.peakPower);
        pair.mean = samplePair (first.meanPower, second.meanPower);
        pair.attackSum = pair.releaseSum = samplePair (0.0);
        pair.smoothing = samplePair (first.powerSmoothing, second.powerSmoothing);
        pair.complement = samplePair (first.powerSmoothingComplement, second.powerSmoothingComplement);
        return true;
    }

    static void finishCrestPair (MBallisticsFilter& first, MBallisticsFilter& second, const CrestPair& pair,
                                 int numSamples) noexcept
    {
        int lane = 0;
        for (auto* follower : { &first, &second })
        {
            follower->peakPower = pair.peak[lane];
            follower->meanPower = pair.mean[lane];
            CrestMeasure measure;
            measure.attackSum = pair.attackSum[lane];
            measure.releaseSum = pair.releaseSum[lane];
            measure.followAttack = follower->isAutoAttack();
            measure.followRelease = follower->isAutoRelease();
            follower->finishCrestFactor (measure, numSamples);
            ++lane;
        }
    }

    // processCrestFactor() for two followers on two channels at once.
    static void processCrestFactorPair (MBallisticsFilter& first, const SampleType* firstSamples,
                                        MBallisticsFilter& second, const SampleType* secondSamples,
                                        int numSamples) noexcept
    {
        CrestPair pair;
        if (numSamples <= 0
            || ! startCrestPair (first, second, samplePair (firstSamples[0], secondSamples[0]), pair))
        {
            first.processCrestFactor (firstSamples, numSamples);
            second.processCrestFactor (secondSamples, numSamples);
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            pair.step (samplePair (firstSamples[i], secondSamples[i]));
        finishCrestPair (first, second, pair, numSamples);
    }

    void stepCrestFactor (CrestMeasure& measure, SampleType sample) noexcept
    {
        if (! (measure.followAttack || measure.followRelease))
            return;

        const double x = (double) sample;
        const double s = x * x;
        peakPower = std::max (peakPower * powerSmoothing + s * powerSmoothingComplement, s);
        meanPower = meanPower * powerSmoothing + s * powerSmoothingComplement;

        // The squared crest factor; 0/0 and negative ratios count as none.
        const double crestSquared = peakPower / meanPower;
        if (crestSquared > 0.0)
        {
            const double attackSeconds = 2.0 * alpha / crestSquared;
            const double releaseSeconds = 2.0 * beta / crestSquared - attackSeconds;
            measure.attackSum += attackSeconds;
            measure.releaseSum += releaseSeconds;
        }
    }
    // Once per block, after its samples: a sample that was not a number, or
    // infinite, would stay in an envelope or the crest-factor detector for
    // good; each that is no longer finite starts again from silence.
    void clearIfNotFinite() noexcept;

    // One envelope step of a channel below the prepared channel count.
    SampleType processSample (int channel, SampleType x) noexcept
    {
        jassert (channel >= 0 && (size_t) channel < envelopes.size());
        auto& y = envelopes[(size_t) channel];
        const SampleType r = std::abs (x);
        // Picked by index rather than by a branch that the programme's ups
        // and downs would keep mispredicting.
        const SampleType coefficients[2] = { releaseCoefficient.load (std::memory_order_relaxed),
                                             attackCoefficient.load (std::memory_order_relaxed) };
        y = r + (y - r) * coefficients[r > y ? 1 : 0];
        return y;
    }

    // Two followers side by side (each one's channel 0) for an owner's pass
    // over a stereo block: the envelope step of each, with the coefficients as
    // they stand at the start of the block. Taken with beginPair(), handed
    // back with endPair().
    struct PairStage
    {
        SamplePair envelope, attack, release;

        SamplePair step (SamplePair x) noexcept
        {
            const SamplePair r = samplePairAbs (x);
            envelope = r + (envelope - r) * samplePairSelect (r > envelope, attack, release);
            return envelope;
        }
    };

    static PairStage beginPair (const MBallisticsFilter& first, const MBallisticsFilter& second) noexcept
    {
        return { samplePair ((double) first.envelopes[0], (double) second.envelopes[0]),
                 samplePair ((double) first.getAttackCoefficient(), (double) second.getAttackCoefficient()),
                 samplePair ((double) first.getReleaseCoefficient(), (double) second.getReleaseCoefficient()) };
    }

    static void endPair (MBallisticsFilter& first, MBallisticsFilter& second, const PairStage& stage) noexcept
    {
        first.envelopes[0] = (SampleType) stage.envelope[0];
        second.envelopes[0] = (SampleType) stage.envelope[1];
    }

    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    void updateExponent() noexcept;
    void updateAttackCoefficient() noexcept;
    void updateReleaseCoefficient() noexcept;
    SampleType coefficientFor (SampleType milliseconds) const noexcept;

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> autoAttack { false }, autoRelease { false };
    std::atomic<float> tauFactor { 100.0f };
    std::atomic<double> exponent { 0.0 };
    std::atomic<SampleType> attackTime { SampleType (1) }, releaseTime { SampleType (100) };
    std::atomic<SampleType> attackCoefficient { SampleType (0) }, releaseCoefficient { SampleType (0) };
    std::atomic<float> attackFactor { 0.9f }, releaseFactor { 0.9f };

    // Crest-factor detector: peak and mean power with a 0.2 s time constant.
    static constexpr double alpha = 0.001, beta = 1.0;
    double powerSmoothing = 0.0, powerSmoothingComplement = 1.0;
    double peakPower = 0.0, meanPower = 0.0;

    std::vector<SampleType> envelopes;
};

extern template class MBallisticsFilter<double>;
