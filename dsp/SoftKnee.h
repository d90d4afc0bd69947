#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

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
        const float d = (float) (levelDb - (double) threshold);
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

    // True only where gainChange (levelDb (linear), ...) is exactly 0.
    bool isNeutral (double linear, float threshold, float knee, float slope) noexcept
    {
        if (slope == 0.0f)
            return true;

        if (threshold != cachedThreshold || knee != cachedKnee)
            cacheKneeStart (threshold, knee);

        return linear < kneeStart;
    }

private:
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
