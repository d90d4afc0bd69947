#pragma once

#include <cstdint>
#include <cstring>

#include "dsp/SamplePair.h"

// 20 log10 (x) without the library's logarithm, for the gain computers' levels:
// the exponent of x in octaves plus a short series for the rest. For every
// positive, finite, normal x it lies within maximumError dB of the exact
// value (the error of a few roundings of numbers up to about 6200 dB).
namespace FastDecibels
{
constexpr double maximumError = 1.0e-11;

constexpr double decibelsPerOctave = 6.0205999132796239042747778944899; // 20 log10 (2)
constexpr double decibelsPerNeper = 8.6858896380650365530225783783321;  // 20 / ln (10)
constexpr double sqrtTwo = 1.4142135623730950488016887242097;

// ln (m) = 2 s (1 + z / 3 + z^2 / 5 + ... + z^8 / 17), s = (m - 1) / (m + 1),
// z = s^2 < 0.0295: the terms left out stay below 3e-16. The sum is taken
// in a tree rather than nested, so it waits on fewer steps.
template <typename Value>
inline Value logOfMantissa (Value mantissa) noexcept
{
    const Value s = (mantissa - 1.0) / (mantissa + 1.0);
    const Value z = s * s;
    const Value z2 = z * z;
    const Value z4 = z2 * z2;
    const Value low = (1.0 + z * (1.0 / 3.0)) + z2 * (1.0 / 5.0 + z * (1.0 / 7.0));
    const Value high = (1.0 / 9.0 + z * (1.0 / 11.0)) + z2 * (1.0 / 13.0 + z * (1.0 / 15.0));
    const Value series = (low + z4 * high) + (z4 * z4) * (1.0 / 17.0);
    return 2.0 * s * series;
}

inline double fromLinear (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    int octaves = (int) (bits >> 52) - 1023;
    bits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double mantissa;
    std::memcpy (&mantissa, &bits, sizeof (mantissa));

    // Around 1, within [sqrt (1/2), sqrt (2)], so the series converges fast
    // and levels near 0 dB keep their relative precision.
    if (mantissa > sqrtTwo)
    {
        mantissa *= 0.5;
        ++octaves;
    }

    return decibelsPerOctave * (double) octaves + decibelsPerNeper * logOfMantissa (mantissa);
}

// The same for two values at once, lane by lane the same arithmetic.
inline SamplePair fromLinear (SamplePair x) noexcept
{
#if defined(__GNUC__)
    const auto bits = (SamplePairMask) x;
    // The exponent field, as a double by way of 2^52.
    const auto biased = (SamplePair) ((bits >> 52) | 0x4330000000000000LL) - samplePair (4503599627370496.0);
    SamplePair octaves = biased - 1023.0;
    SamplePair mantissa = (SamplePair) ((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);

    const auto fold = mantissa > sqrtTwo;
    mantissa = samplePairSelect (fold, mantissa * 0.5, mantissa);
    octaves = samplePairSelect (fold, octaves + 1.0, octaves);

    return decibelsPerOctave * octaves + decibelsPerNeper * logOfMantissa (mantissa);
#else
    return samplePair (fromLinear (x[0]), fromLinear (x[1]));
#endif
}
} // namespace FastDecibels
