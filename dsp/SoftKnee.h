#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/FastDecibels.h"

// The soft-knee curve both compressors share, computed in single precision:
// with d = L - T, h = W / 2 and slope 1/R - 1, the change in dB is 0 up to
// d = -h, slope (d + h)^2 / (2W) inside the knee and slope d above it.
//
// Each compressor keeps one of these on the audio thread to skip the
// logarithm where the change is exactly 0 anyway: levels safely below the
// knee, or a ratio of 1.
class SoftKnee
{
public:
    static float gainChange (double levelDb, float threshold, float knee, float slope) noexcept
    {
        return gainChangeAbove ((float) (levelDb - (double) threshold), knee, slope);
    }

    // The same from d, the level above the threshold.
    static float gainChangeAbove (float d, float knee, float slope) noexcept
    {
        const float halfKnee = knee / 2.0f;

        if (d > halfKnee)
            return slope * d;
        if (d > -halfKnee)
            return slope * ((d + halfKnee) * (d + halfKnee)) / (2.0f * knee);
        return 0.0f;
    }

    static double levelDb (double linear) noexcept
    {
        return linear > 0.0 ? std::max (20.0 * std::log10 (linear), -100.0) : -100.0;
    }

    // d = (float) (levelDb (linear) - threshold), to the bit, mostly without
    // the library's logarithm: the fast level is taken wherever every value
    // within a margin far wider than both logarithms' errors rounds to the
    // same float, and wherever the -100 dB floor cannot matter.
    static float levelAbove (double linear, float threshold) noexcept
    {
        return levelAbove (linear, FastDecibels::fromLinear (linear), threshold);
    }

    // The same for two levels at once.
    static void levelsAbove (SamplePair linear, float threshold, float& first, float& second) noexcept
    {
        const SamplePair fast = FastDecibels::fromLinear (linear);
        first = levelAbove (linear[0], fast[0], threshold);
        second = levelAbove (linear[1], fast[1], threshold);
    }

    // True only where gainChange (levelDb (linear), ...) is exactly 0.
    bool isNeutral (double linear, float threshold, float knee, float slope) noexcept
    {
        if (slope == 0.0f)
            return true;

        return linear < neutralBelow (threshold, knee);
    }

    // With a slope other than 0: the level below which isNeutral() holds.
    double neutralBelow (float threshold, float knee) noexcept
    {
        if (threshold != cachedThreshold || knee != cachedKnee)
            cacheKneeStart (threshold, knee);

        return kneeStart;
    }

private:
    static float levelAbove (double linear, double fast, float threshold) noexcept
    {
        constexpr double margin = 1.0e-9;
        static_assert (margin > 100.0 * FastDecibels::maximumError);

        // Also false for a NaN, and for what lies near or below the floor.
        if (linear >= 1.0001e-5 && linear <= std::numeric_limits<double>::max())
        {
            const double d = fast - (double) threshold;
            const float lower = (float) (d - margin);
            if (lower == (float) (d + margin))
                return lower;
        }

        return (float) (levelDb (linear) - (double) threshold);
    }

    void cacheKneeStart (float threshold, float knee) noexcept
    {
        cachedThreshold = threshold;
        cachedKnee = knee;

        // A margin far above the logarithm's rounding keeps the shortcut on
        // the safe side of the knee; the -100 dB floor would lift levels
        // below it back into the curve, so no shortcut reaches that far.
        const double start = (double) threshold - (double) (knee / 2.0f);
        kneeStart = start > -100.0 ? std::pow (10.0, start / 20.0) * (1.0 - 1.0e-9) : 0.0;
    }

    float cachedThreshold = std::numeric_limits<float>::quiet_NaN();
    float cachedKnee = std::numeric_limits<float>::quiet_NaN();
    double kneeStart = 0.0;
};
