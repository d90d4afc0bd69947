#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/FastDecibels.h"
#include "dsp/SoftKnee.h"

namespace
{
double libraryDecibels (double x)
{
    return 20.0 * std::log10 (x);
}

// Levels the gain computers can meet: every positive normal double, densest
// where programme lives (-100 dB to +60 dB), and the places where the
// approximation changes octave or folds its mantissa.
std::vector<double> levels()
{
    std::vector<double> result;
    juce::Random random (3);

    for (int i = 0; i < 400000; ++i)
        result.push_back (std::pow (10.0, -5.0 + 8.0 * random.nextDouble()));

    for (int i = 0; i < 200000; ++i)
        result.push_back (std::ldexp (1.0 + random.nextDouble(), random.nextInt ({ -1022, 1024 })));

    for (int e = -1022; e < 1024; ++e)
    {
        const double power = std::ldexp (1.0, e);
        const double fold = std::ldexp (std::sqrt (2.0), e);
        for (const double x : { power, fold })
        {
            result.push_back (x);
            result.push_back (std::nextafter (x, 0.0));
            result.push_back (std::nextafter (x, std::numeric_limits<double>::infinity()));
        }
    }

    for (const double x : { 1.0e-5, 1.0001e-5, 0.1, 0.5, 1.0, 2.0, std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max() })
        result.push_back (x);

    return result;
}
} // namespace

TEST (FastDecibels, StaysWithinItsBoundOfTheLibraryForEveryNormalLevel)
{
    double worstRelative = 0.0;

    for (const double x : levels())
    {
        if (! (x >= std::numeric_limits<double>::min() && x <= std::numeric_limits<double>::max()))
            continue;

        const double fast = FastDecibels::fromLinear (x);
        const double library = libraryDecibels (x);
        const double error = std::abs (fast - library);
        if (library != 0.0)
            worstRelative = std::max (worstRelative, error / std::abs (library));

        ASSERT_LE (error, FastDecibels::maximumError) << std::hexfloat << x;
    }

    EXPECT_LT (worstRelative, 1.0e-12);
    EXPECT_EQ (FastDecibels::fromLinear (1.0), 0.0);
}

TEST (FastDecibels, TwoAtOnceGiveWhatEachGivesAlone)
{
    const auto inputs = levels();
    for (size_t i = 0; i + 1 < inputs.size(); i += 2)
    {
        const SamplePair pair = FastDecibels::fromLinear (samplePair (inputs[i], inputs[i + 1]));
        ASSERT_EQ (pair[0], FastDecibels::fromLinear (inputs[i])) << std::hexfloat << inputs[i];
        ASSERT_EQ (pair[1], FastDecibels::fromLinear (inputs[i + 1])) << std::hexfloat << inputs[i + 1];
    }
}

// The gain computers only ever use the level as a float above the threshold,
// so the approximation must give exactly the library's float: checked on dense
// levels, on levels that land on a rounding boundary between two floats (where
// only the library can tell), and on what is not a level at all.
TEST (FastDecibels, GiveTheGainComputersTheLibrarysLevelToTheBit)
{
    const float thresholds[] = { -14.0f, (float) (-14.0 * 1.6180339), 0.0f, -100.0f, 12.0f };
    const auto reference = [] (double x, float threshold)
    { return (float) (SoftKnee::levelDb (x) - (double) threshold); };

    auto inputs = levels();
    juce::Random random (5);
    for (int i = 0; i < 100000; ++i)
    {
        // Midway between two neighbouring floats of d = L - T, and its neighbours.
        const float d = (float) (-40.0 + 100.0 * random.nextDouble());
        const double midway = ((double) d + (double) std::nextafter (d, 1.0e9f)) / 2.0;
        const double x = std::pow (10.0, (midway + (double) thresholds[i % 5]) / 20.0);
        for (const double neighbour : { std::nextafter (x, 0.0), x, std::nextafter (x, 1.0e300) })
            inputs.push_back (neighbour);
    }

    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (const double x : { 0.0, -0.0, -1.0, 1.0e-5, 9.9999e-6, 1.0001e-5, 4.9e-324, infinity, -infinity,
                            std::numeric_limits<double>::quiet_NaN() })
        inputs.push_back (x);

    int fallbacks = 0;
    for (const float threshold : thresholds)
    {
        for (const double x : inputs)
        {
            const float expected = reference (x, threshold);
            const float fast = SoftKnee::levelAbove (x, threshold);
            float paired, partner;
            SoftKnee::levelsAbove (samplePair (x, 0.5), threshold, paired, partner);
            for (const float result : { fast, paired })
                ASSERT_TRUE (std::memcmp (&expected, &result, sizeof (float)) == 0)
                    << std::hexfloat << "level " << x << " threshold " << threshold << ": " << result
                    << " instead of " << expected;

            const double d = FastDecibels::fromLinear (x) - (double) threshold;
            fallbacks += (float) (d - 1.0e-9) != (float) (d + 1.0e-9) ? 1 : 0;
        }
    }

    // The boundary cases above really reached the library.
    EXPECT_GT (fallbacks, 1000);
}
