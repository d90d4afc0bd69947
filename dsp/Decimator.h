#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
        history.assign ((size_t)length, SampleType (0));
        writeIndex = 0;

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
    void decimate (const SampleType* input, SampleType* output, size_t count)
    {
        if (length == 0)
            return;

        for (size_t n = 0; n < count; ++n)
        {
            for (int m = 0; m < factor; ++m)
                history[(size_t)(writeIndex + m)] = *input++;

            writeIndex += factor;

            if (writeIndex >= length)
                writeIndex = 0;

            // Oldest sample first: writeIndex now points at it. Two straight runs
            // instead of a wrapped index, summed in the same order.
            const SampleType* tap = taps.data();
            const SampleType* oldest = history.data() + writeIndex;
            const int firstRun = length - writeIndex;
            SampleType sum = 0;

            for (int k = 0; k < firstRun; ++k)
                sum += tap[k] * oldest[k];

            for (int k = 0; k < writeIndex; ++k)
                sum += tap[firstRun + k] * history[(size_t)k];

            output[n] = sum;
        }

        // Every sample of the history enters every output's sum (a zero tap
        // times a NaN or an infinity is a NaN), so the last output tells whether
        // a sample that is not finite is still in it; then the history starts
        // again from silence.
        if (count > 0 && !std::isfinite (output[count - 1]))
        {
            std::fill (history.begin(), history.end(), SampleType (0));
            writeIndex = 0;
        }
    }

    int getFactor() const { return factor; }
    int getLength() const { return length; }
    double getInputSampleRate() const { return fs; }
    double getOversampledRate() const { return oversampledRate; }
    const std::vector<SampleType>& getTaps() const { return taps; }

private:
    double fs = 0.0;
    double oversampledRate = 0.0;
    int factor = 1;
    std::vector<SampleType> taps;
    int length = 0;
    std::vector<SampleType> history;
    int writeIndex = 0;
};
