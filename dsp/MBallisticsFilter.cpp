#include "dsp/MBallisticsFilter.h"

#include <algorithm>

template <typename SampleType>
MBallisticsFilter<SampleType>::MBallisticsFilter()
{
    updateExponent();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate.store (spec.sampleRate, std::memory_order_relaxed);
    powerSmoothing = std::exp (-1.0 / (0.2 * spec.sampleRate));
    powerSmoothingComplement = 1.0 - powerSmoothing;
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
    const bool followAttack = isAutoAttack();
    const bool followRelease = isAutoRelease();

    if ((! followAttack && ! followRelease) || numSamples <= 0)
        return;

    if (peakPower == 0.0)
        peakPower = (double) samples[0];
    if (meanPower == 0.0)
        meanPower = (double) samples[0];

    const double a = powerSmoothing;
    const double complement = powerSmoothingComplement;
    double attackSum = 0.0, releaseSum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = (double) samples[i];
        const double s = x * x;
        peakPower = std::max (peakPower * a + s * complement, s);
        meanPower = meanPower * a + s * complement;

        // The squared crest factor; 0/0 and negative ratios count as none.
        const double crestSquared = peakPower / meanPower;
        if (crestSquared > 0.0)
        {
            const double attackSeconds = 2.0 * alpha / crestSquared;
            const double releaseSeconds = 2.0 * beta / crestSquared - attackSeconds;
            attackSum += attackSeconds;
            releaseSum += releaseSeconds;
        }
    }

    const double averageAttack = attackSum / numSamples;
    const double averageRelease = releaseSum / numSamples;

    if (followAttack)
        setAttackTime ((SampleType) ((double) getAttackFactor() * (averageAttack * 1000.0) * 100.0));
    if (followRelease)
        setReleaseTime ((SampleType) ((double) getReleaseFactor() * (averageRelease * 1000.0)));
}

template class MBallisticsFilter<double>;
