#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/SubProcessorTesting.h"

namespace
{
using namespace enginetesting;

constexpr double fs = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<SubProcessor> makeEngineIn (Mode mode)
{
    EngineSetup setup;
    setup.oversampling = mode.on;
    setup.oversamplingType = mode.type;
    setup.ratioStep = 4;
    setup.scHpfStep = 6; // 86.777 Hz
    return makeEngine (setup);
}

// A 1 kHz tone keyed by a loud 100 Hz one, just above the sidechain
// high-pass: the settled reduction depends on where its corner lies.
double keyedByBass (Mode mode)
{
    auto engine = makeEngineIn (mode);
    Sine main{1000.0, 0.1, fs};
    Sine key{100.0, 0.5, fs};

    for (int b = 0; b < 200; ++b)
    {
        auto block = main.next (2, blockSize);
        auto detector = key.next (2, blockSize);
        engine->process (block, detector);
        clockNow() += 11;
    }

    return engine->getGrMean();
}

// A loud tone for two seconds, then a quiet one: the mean gain-reduction value
// settled, then half a second and a second after the drop, where the
// crest-factor timing, the release and the value's own fall all show.
std::array<double, 3> reductionAfterADrop (Mode mode)
{
    auto engine = makeEngineIn (mode);
    Sine sine{1000.0, 0.5, fs};
    std::array<double, 3> values{};
    constexpr int drop = 200, halfSecond = 47;

    for (int b = 0; b <= drop + 2 * halfSecond; ++b)
    {
        sine.amplitude = b < drop ? 0.5 : 0.02;
        runBlock (*engine, sine.next (2, blockSize), fs);

        if (b == drop - 1)
            values[0] = engine->getGrMean();
        if (b == drop + halfSecond)
            values[1] = engine->getGrMean();
        if (b == drop + 2 * halfSecond)
            values[2] = engine->getGrMean();
    }

    return values;
}

class OversamplingModes : public ::testing::TestWithParam<Mode>
{
};

// Oversampling only runs the detector and the gain computer at a higher rate:
// the same material gives the same reduction with the same timing as at the
// base rate, up to what the oversampler's own filters change.
TEST_P (OversamplingModes, CompressLikeTheBaseRate)
{
    const Mode baseRate{false, 1};

    EXPECT_NEAR (keyedByBass (GetParam()), keyedByBass (baseRate), 0.05);

    const auto expected = reductionAfterADrop (baseRate);
    const auto values = reductionAfterADrop (GetParam());
    ASSERT_GT (expected[0], 15.0);
    ASSERT_GT (expected[2], 5.0);
    EXPECT_NEAR (values[0], expected[0], 0.05);
    EXPECT_NEAR (values[1], expected[1], 0.1 * expected[1]);
    EXPECT_NEAR (values[2], expected[2], 0.1 * expected[2]);
}

INSTANTIATE_TEST_SUITE_P (Types, OversamplingModes, ::testing::Values (Mode{true, 0}, Mode{true, 1}, Mode{true, 2}));
} // namespace
