/*
 * Holds the envelope followers' coefficient maths and crest-factor timing. prepare() fixes the
 * sample rate and detector smoothing, and every change of rate, tau factor or time flows through
 * updateExponent() into both coefficients. The crest-factor pass runs start, step, finish, and its
 * averages then feed setAttackTime() and setReleaseTime().
 */
#include "dsp/MBallisticsFilter.h"

#include <algorithm>

template <typename SampleType>
MBallisticsFilter<SampleType>::MBallisticsFilter()
{
    // The defaults of 44100 Hz and tau factor 100 already give valid coefficients before prepare()
    // is called.
    updateExponent();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate.store (spec.sampleRate, std::memory_order_relaxed);
    // A 0.2 s time constant for the power detector: at 48 kHz this is exp(-1/9600), about
    // 0.999896, so each new squared sample weighs about 0.000104.
    powerSmoothing = std::exp (-1.0 / (0.2 * spec.sampleRate));
    powerSmoothingComplement = 1.0 - powerSmoothing;
    // Runs after the rate is stored, so both coefficients follow the new rate.
    updateExponent();

    // Never empty, so that channel 0 always has an envelope.
    envelopes.assign (std::max<size_t> (1, spec.numChannels), SampleType (0));
    reset();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::reset() noexcept
{
    std::fill (envelopes.begin(), envelopes.end(), SampleType (0));
    peakPower = 0.0;
    meanPower = 0.0;
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::clearIfNotFinite() noexcept
{
    for (auto& envelope : envelopes)
        if (! std::isfinite (envelope))
            envelope = SampleType (0);

    if (! std::isfinite (peakPower) || ! std::isfinite (meanPower))
    {
        peakPower = 0.0;
        meanPower = 0.0;
    }
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setTauFactor (float newTauFactor) noexcept
{
    tauFactor.store (juce::jlimit (10.0f, 1000.0f, newTauFactor), std::memory_order_relaxed);
    updateExponent();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setAttackTime (SampleType milliseconds) noexcept
{
    attackTime.store (milliseconds, std::memory_order_relaxed);
    updateAttackCoefficient();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setReleaseTime (SampleType milliseconds) noexcept
{
    releaseTime.store (milliseconds, std::memory_order_relaxed);
    updateReleaseCoefficient();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateExponent() noexcept
{
    // With tau factor 100 at 44100 Hz, the exponent is about -0.014248. A 1 ms attack then gives
    // exp(-0.014248), about 0.98585, and a 100 ms release gives about 0.999858.
    exponent.store (-2.0 * juce::MathConstants<double>::pi * (double) getTauFactor() / getSampleRate(),
                    std::memory_order_relaxed);
    updateAttackCoefficient();
    updateReleaseCoefficient();
}

template <typename SampleType>
SampleType MBallisticsFilter<SampleType>::coefficientFor (SampleType milliseconds) const noexcept
{
    // Very short times follow the input instantly.
    if (milliseconds < SampleType (0.001))
        return SampleType (0);

    return (SampleType) std::exp (exponent.load (std::memory_order_relaxed) / milliseconds);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateAttackCoefficient() noexcept
{
    attackCoefficient.store (coefficientFor (getAttackTime()), std::memory_order_relaxed);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateReleaseCoefficient() noexcept
{
    releaseCoefficient.store (coefficientFor (getReleaseTime()), std::memory_order_relaxed);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::processCrestFactor (const SampleType* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // The detector is seeded from the first sample, which stepCrestFactor() then also takes as its
    // first step.
    auto measure = startCrestFactor (samples[0]);
    for (int i = 0; i < numSamples; ++i)
        stepCrestFactor (measure, samples[i]);
    finishCrestFactor (measure, numSamples);
}

template <typename SampleType>
typename MBallisticsFilter<SampleType>::CrestMeasure
    MBallisticsFilter<SampleType>::startCrestFactor (SampleType firstSample) noexcept
{
    CrestMeasure measure;
    measure.followAttack = isAutoAttack();
    measure.followRelease = isAutoRelease();

    // Power values of exactly zero are seeded only when a time follows the crest factor.
    if (measure.followAttack || measure.followRelease)
    {
        if (peakPower == 0.0)
            peakPower = (double) firstSample;
        if (meanPower == 0.0)
            meanPower = (double) firstSample;
    }

    return measure;
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::finishCrestFactor (const CrestMeasure& measure, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // The sums are divided by every sample, including those whose crest factor counted as none and
    // added zero.
    const double averageAttack = measure.attackSum / numSamples;
    const double averageRelease = measure.releaseSum / numSamples;

    if (measure.followAttack)
        setAttackTime ((SampleType) ((double) getAttackFactor() * (averageAttack * 1000.0) * 100.0));
    if (measure.followRelease)
        setReleaseTime ((SampleType) ((double) getReleaseFactor() * (averageRelease * 1000.0)));
}

// Only double is built here, matching the header's extern declaration.
template class MBallisticsFilter<double>;
