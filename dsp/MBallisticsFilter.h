#pragma once

#include <atomic>
#include <cmath>
#include <vector>

#include <juce_dsp/juce_dsp.h>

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
