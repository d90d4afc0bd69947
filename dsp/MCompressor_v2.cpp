/*
 * Derives the compressor's timing from the sample rate: prepare() stores a shared exponent,
 * update() turns it into 1/R and the two time coefficients, and reset() clears the envelope.
 */
#include "dsp/MCompressor_v2.h"

template <typename SampleType>
MCompressor_v2<SampleType>::MCompressor_v2()
{
    prepare ({ 44100.0, 512, 1 });
}

template <typename SampleType>
void MCompressor_v2<SampleType>::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    // Stored before update(), which reads it. At 44100 Hz it is about -0.1425, so a 1 ms attack
    // gives exp(-0.1425) ≈ 0.867 per sample.
    exponent.store (-2.0 * juce::MathConstants<double>::pi * (double) tauFactor / spec.sampleRate,
                    std::memory_order_relaxed);
    update();
    reset();
}

template <typename SampleType>
void MCompressor_v2<SampleType>::reset() noexcept
{
    envelope = 0.0f;
    gainChange = 0.0f;
}

template <typename SampleType>
double MCompressor_v2<SampleType>::coefficientFor (float milliseconds) const noexcept
{
    // Very short times follow the input instantly.
    if (milliseconds < 0.001f)
        return 0.0;

    return std::exp (exponent.load (std::memory_order_relaxed) / (double) milliseconds);
}

template <typename SampleType>
void MCompressor_v2<SampleType>::update() noexcept
{
    ratioInverse.store (1.0f / getRatio(), std::memory_order_relaxed);
    attackCoefficient.store (coefficientFor (getAttack()), std::memory_order_relaxed);
    releaseCoefficient.store (coefficientFor (getRelease()), std::memory_order_relaxed);
}

template class MCompressor_v2<double>;
