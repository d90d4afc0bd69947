#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dsp/SamplePair.h"

// Windowed-sinc FIR that brings an M-times oversampled signal back to the base
// rate, cutting halfway between the base-rate Nyquist frequency and fc.
template <typename SampleType> class Decimator
{
public:
    // fs is the base rate and fc the wanted pass-band edge in Hz, M the factor,
    // N the filter order (rounded up to even). Clears the history.
    void initialize (double inputSampleRate, double cutoffHz, unsigned int newFactor, unsigned int order)
    {
        fs = inputSampleRate;
        factor = (int)juce::jmax (1u, newFactor);
        oversampledRate = fs * factor;

        const int evenOrder = (int)order + (int)(order % 2);
        const int numTaps = evenOrder + 1;
        // Leading zeros make the length a multiple of M, so a whole group of M
        // inputs always fits before the write index wraps.
        const int padding = factor - numTaps % factor;
        length = padding + numTaps;

        // Resizing to an unchanged length keeps a re-preparation free of allocation.
        taps.assign ((size_t)length, SampleType (0));
        phases.resize ((size_t)factor);
        for (auto& phase : phases)
            phase.assign ((size_t)(length / factor - 1 + chunkLength), SampleType (0));

        const double twoPi = juce::MathConstants<double>::twoPi;
        const double w = ((fs / 2.0 + cutoffHz) / 2.0) / (factor * fs) * twoPi;
        const int centre = evenOrder / 2;
        double sum = 0.0;

        for (int j = 0; j <= evenOrder; ++j)
        {
            double tap = w;

            if (j != centre)
            {
                const double k = (double)(j - centre);
                const double window = 0.4265907136715391 - 0.4965606190885641 * std::cos (twoPi * j / evenOrder) +
                                      0.07684866723989682 * std::cos (2.0 * twoPi * j / evenOrder);
                tap = std::sin (w * k) / k * window;
            }

            taps[(size_t)(padding + j)] = (SampleType)tap;
            sum += (double)taps[(size_t)(padding + j)];
        }

        // Unity gain at 0 Hz; the scale is kept in single precision.
        const double scale = (double)(float)(1.0 / sum);

        for (auto& tap : taps)
            tap = (SampleType)(tap * scale);
    }

    // Consumes count x M input samples and writes count outputs.
    //
    // Output n is the sum over k of tap[k] x the k-th of the last L inputs,
    // oldest first, summed in that order from 0. The inputs are kept split by
    // their phase (position within a group of M), so that neighbouring
    // outputs read neighbouring samples and are worked out side by side.
    void decimate (const SampleType* input, SampleType* output, size_t count)
    {
        if (length == 0)
            return;

        const auto kept = (size_t)(length / factor - 1); // groups before a chunk its first output reaches back to

        for (size_t done = 0; done < count;)
        {
            const size_t n = std::min (count - done, chunkLength);

            for (size_t j = 0; j < n; ++j)
                for (int m = 0; m < factor; ++m)
                    phases[(size_t)m][kept + j] = *input++;

            sumWindows (output + done, n);

            for (auto& phase : phases)
                std::copy (phase.begin() + (std::ptrdiff_t)n, phase.begin() + (std::ptrdiff_t)(n + kept),
                           phase.begin());

            done += n;
        }

        // Every sample of the history enters every output's sum (a zero tap
        // times a NaN or an infinity is a NaN), so the last output tells whether
        // a sample that is not finite is still in it; then the history starts
        // again from silence.
        if (count > 0 && !std::isfinite (output[count - 1]))
            for (auto& phase : phases)
                std::fill (phase.begin(), phase.begin() + (std::ptrdiff_t)kept, SampleType (0));
    }

    int getFactor() const { return factor; }
    int getLength() const { return length; }
    double getInputSampleRate() const { return fs; }
    double getOversampledRate() const { return oversampledRate; }
    const std::vector<SampleType>& getTaps() const { return taps; }

private:
    static constexpr size_t chunkLength = 256;

    static SamplePair load (const double* samples) noexcept
    {
        SamplePair pair;
        std::memcpy (&pair, samples, sizeof (pair));
        return pair;
    }

    // Outputs j = 0 .. n-1 of a chunk: tap k = q M + r meets phase r at group
    // j + q. For the factor of 2 in use, four pairs of outputs at once, so no
    // sum waits on another.
    void sumWindows (SampleType* output, size_t n) const
    {
        size_t j = 0;

        if constexpr (std::is_same_v<SampleType, double>)
        {
            if (factor == 2)
            {
                const double* even = phases[0].data();
                const double* odd = phases[1].data();
                const auto groups = (size_t) (length / 2);

                for (; j + 8 <= n; j += 8)
                {
                    SamplePair sums[4] = { samplePair (0.0), samplePair (0.0), samplePair (0.0), samplePair (0.0) };
                    for (size_t q = 0; q < groups; ++q)
                    {
                        const SamplePair evenTap = samplePair (taps[2 * q]);
                        const SamplePair oddTap = samplePair (taps[2 * q + 1]);
                        for (int p = 0; p < 4; ++p)
                            sums[p] = sums[p] + evenTap * load (even + j + q + 2 * (size_t) p);
                        for (int p = 0; p < 4; ++p)
                            sums[p] = sums[p] + oddTap * load (odd + j + q + 2 * (size_t) p);
                    }

                    for (int p = 0; p < 4; ++p)
                    {
                        output[j + 2 * (size_t)p] = sums[p][0];
                        output[j + 2 * (size_t)p + 1] = sums[p][1];
                    }
                }
            }
        }

        for (; j < n; ++j)
        {
            SampleType sum = 0;
            const SampleType* tap = taps.data();
            for (size_t q = 0; q < (size_t) (length / factor); ++q)
                for (const auto& phase : phases)
                    sum += *tap++ * phase[j + q];
            output[j] = sum;
        }
    }

    double fs = 0.0;
    double oversampledRate = 0.0;
    int factor = 1;
    std::vector<SampleType> taps;
    int length = 0;
    // Per phase: the groups before the current chunk that its outputs reach
    // back to, then the chunk's.
    std::vector<std::vector<SampleType>> phases;
};
