#pragma once

#include <cmath>

// Two doubles side by side in one register (SSE2 on x86-64, NEON on ARM), for
// running a stereo pair of channels through the same steps at once. Each lane
// does exactly the arithmetic of the scalar code, so results are the same to
// the bit. Compilers without vector extensions get a plain pair.
#if defined(__GNUC__)
using SamplePair = double __attribute__ ((vector_size (16)));
#else
struct SamplePair
{
    double lanes[2];

    double& operator[] (int lane) noexcept { return lanes[lane]; }
    double operator[] (int lane) const noexcept { return lanes[lane]; }

    friend SamplePair operator+ (SamplePair a, SamplePair b) noexcept { return { a[0] + b[0], a[1] + b[1] }; }
    friend SamplePair operator- (SamplePair a, SamplePair b) noexcept { return { a[0] - b[0], a[1] - b[1] }; }
    friend SamplePair operator* (SamplePair a, SamplePair b) noexcept { return { a[0] * b[0], a[1] * b[1] }; }
    friend SamplePair operator/ (SamplePair a, SamplePair b) noexcept { return { a[0] / b[0], a[1] / b[1] }; }
    friend SamplePair operator- (SamplePair a) noexcept { return { -a[0], -a[1] }; }
};
#endif

// Lane by lane: |x|, and a where the condition holds, else b.
#if defined(__GNUC__)
// What comparing two pairs gives: all bits set in a lane where it holds.
using SamplePairMask = decltype (SamplePair {} > SamplePair {});

// The sign bit cleared, as std::abs does (a negative zero included).
inline SamplePair samplePairAbs (SamplePair x) noexcept
{
    return (SamplePair) ((SamplePairMask) x & 0x7fffffffffffffffL);
}

inline SamplePair samplePairSelect (SamplePairMask condition, SamplePair a, SamplePair b) noexcept
{
    return condition ? a : b;
}

// Each lane rounded to single precision and back.
inline SamplePair samplePairToFloat (SamplePair x) noexcept
{
    using FloatPair = float __attribute__ ((vector_size (8)));
    return __builtin_convertvector (__builtin_convertvector (x, FloatPair), SamplePair);
}
#else
struct SamplePairMask
{
    bool lanes[2];
    bool operator[] (int lane) const noexcept { return lanes[lane]; }
};

inline SamplePairMask operator> (SamplePair a, SamplePair b) noexcept
{
    return { { a[0] > b[0], a[1] > b[1] } };
}

inline SamplePairMask operator< (SamplePair a, SamplePair b) noexcept
{
    return b > a;
}

inline SamplePairMask operator> (SamplePair a, double b) noexcept
{
    return a > SamplePair { b, b };
}

inline SamplePair operator/ (double a, SamplePair b) noexcept
{
    return SamplePair { a, a } / b;
}

inline SamplePair samplePairAbs (SamplePair x) noexcept
{
    return { std::abs (x[0]), std::abs (x[1]) };
}

inline SamplePair samplePairSelect (SamplePairMask condition, SamplePair a, SamplePair b) noexcept
{
    return { condition[0] ? a[0] : b[0], condition[1] ? a[1] : b[1] };
}

inline SamplePair samplePairToFloat (SamplePair x) noexcept
{
    return { (double) (float) x[0], (double) (float) x[1] };
}
#endif

inline SamplePair samplePair (double first, double second) noexcept
{
    return SamplePair { first, second };
}

inline SamplePair samplePair (double both) noexcept
{
    return SamplePair { both, both };
}
