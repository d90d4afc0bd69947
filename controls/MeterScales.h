#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// Where a value sits on the meters' pictures. The meters pick their frames by
// it and the painter draws the scales on the meter faces by it, so a figure on
// a face stands where the needle or the lamps show that value.
namespace MeterScales
{
// Input/output meter: every picture spans -60..0 dB, skewed so that the top
// of the range spreads out.
constexpr float levelLowDb = -60.0f;
constexpr float levelHighDb = 0.0f;
constexpr float levelSkew = 3.1f;

// 0 at -60 dB and below, 1 at 0 dB and above.
inline float levelPosition (float levelDb)
{
    const auto position = juce::jlimit (
        0.0f, 1.0f, (juce::jlimit (levelLowDb, levelHighDb, levelDb) - levelLowDb) / (levelHighDb - levelLowDb));
    return std::pow (position, levelSkew);
}

// The dial, in the input/output meter's 482 x 256 grid: the needles turn
// about a pivot below the face, clockwise from upright in radians, from rest
// (position 0) to full scale (1); the scale's ticks run between two radii and
// its figures stand outside them.
constexpr float pivotX = 237.5f; // the needle area's centre (73 + 329 / 2)
constexpr float pivotY = 267.0f; // 1.25 of the needle area's height below its top (57 + 210)
constexpr float needleRestAngle = -0.8f;
constexpr float needleSweep = 1.6f;
constexpr float tickInnerRadius = 158.8f;
constexpr float tickOuterRadius = 176.4f;
constexpr float figureRadius = 194.0f;

inline float needleAngle (float position)
{
    return needleRestAngle + needleSweep * position;
}

// The figures on the dial, in the dB the RMS read-outs show.
constexpr float dialFiguresDb[] = {-30.0f, -20.0f, -15.0f, -10.0f, -6.0f, -3.0f, 0.0f};

// Gain-reduction meter: 0..20 dB of reduction over its lamps, skewed by 0.9.
constexpr float reductionRangeDb = 20.0f;
constexpr float reductionSkew = 0.9f;

// 0 for no reduction, 1 from the top of the range.
inline float reductionPosition (float reductionDb, float rangeDb = reductionRangeDb, float skew = reductionSkew)
{
    const auto position = juce::jlimit (0.0f, 1.0f, juce::jmin (rangeDb, reductionDb) / rangeDb);
    return std::pow (position, skew);
}

// The figures under the lamps, in dB of reduction.
constexpr float reductionFiguresDb[] = {1.0f, 2.0f, 3.0f, 5.0f, 10.0f, 15.0f, 20.0f};
} // namespace MeterScales
