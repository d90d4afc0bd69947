/*
 * Tests M_OS, which picks an oversampling power and latency from an on switch, a type and a sample
 * rate, and keeps its bypass and mix delay lines at that latency. Each test sets it up in the
 * order prepareOS, setOsOn, setOsType, then updateOS. Blocks go through processMainUp then
 * processMainDown, and detector blocks through processDetectorUp then processDetectorDown. The
 * tests cover the timing of the dry path against the main path, a changing block length,
 * non-finite input, and allocation on the audio path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/M_OS.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

namespace
{
// One table row: the three inputs, then the power and latency expected for them.
struct Choice
{
    bool on;
    int type;
    double sampleRate;
    int power;
    int latency;
};

// Lets gtest name a failing row by its inputs alone, leaving out the expected values.
void PrintTo (const Choice& c, std::ostream* os)
{
    *os << (c.on ? "on" : "off") << " type " << c.type << " at " << c.sampleRate;
}

class OversamplingChoice : public ::testing::TestWithParam<Choice>
{
};

// The static powerFor and latencyFor must agree with a configured object, and both delay lines
// must carry that latency on both channels.
TEST_P (OversamplingChoice, PowerAndLatencyFollowSwitchTypeAndRate)
{
    const auto param = GetParam();

    EXPECT_EQ (M_OS::powerFor (param.on, param.type, param.sampleRate), param.power);
    EXPECT_EQ (M_OS::latencyFor (param.on, param.type, param.sampleRate), param.latency);

    M_OS os;
    os.prepareOS ({param.sampleRate, 256, 2});
    os.setOsOn (param.on);
    os.setOsType (param.type);
    os.updateOS();

    EXPECT_EQ (os.getPower(), param.power);
    EXPECT_EQ (os.getLatencySamples(), param.latency);
    EXPECT_EQ (os.getBypassDelay().getDelay (0), param.latency);
    EXPECT_EQ (os.getBypassDelay().getDelay (1), param.latency);
    EXPECT_EQ (os.getMixDelay().getDelay (0), param.latency);
    EXPECT_EQ (os.getMixDelay().getDelay (1), param.latency);
}

// Type 0 gives power 0 with latency 20, and type 1 gives power 1 with latency 49 at any rate. Type
// 2 picks the power by rate: 3 (64) at 44.1 or 48 kHz, 2 (59) at 88.2 or 96 kHz, and 1 (49) at 64
// or 192 kHz. Switched off, or with type 3 or -1, both power and latency are 0.
INSTANTIATE_TEST_SUITE_P (Cases, OversamplingChoice,
                          ::testing::Values (Choice{true, 0, 44100.0, 0, 20}, Choice{true, 0, 96000.0, 0, 20},
                                             Choice{true, 1, 44100.0, 1, 49}, Choice{true, 1, 96000.0, 1, 49},
                                             Choice{true, 1, 192000.0, 1, 49}, Choice{true, 2, 44100.0, 3, 64},
                                             Choice{true, 2, 48000.0, 3, 64}, Choice{true, 2, 88200.0, 2, 59},
                                             Choice{true, 2, 96000.0, 2, 59}, Choice{true, 2, 64000.0, 1, 49},
                                             Choice{true, 2, 192000.0, 1, 49}, Choice{false, 0, 44100.0, 0, 0},
                                             Choice{false, 1, 48000.0, 0, 0}, Choice{false, 2, 44100.0, 0, 0},
                                             Choice{true, 3, 44100.0, 0, 0}, Choice{true, -1, 48000.0, 0, 0}));

// Each power is paired with a type and rate that select it in the table above: 1 from type 1 at
// 44.1 kHz, 2 from type 2 at 96 kHz, and 3 from type 2 at 48 kHz.
TEST (M_OS, LatencyIsTheFrameworkOversamplersTruncated)
{
    struct Use
    {
        int power, type;
        double sampleRate;
    };

    M_OS os;

    for (const auto use : {Use{1, 1, 44100.0}, Use{2, 2, 96000.0}, Use{3, 2, 48000.0}})
    {
        // The framework reports latency as a double; casting to int truncates it, so a value such
        // as 59.5 must match a table latency of 59.
        const double reported = os.getMainOversampler (use.power).getLatencyInSamples();
        EXPECT_EQ ((int)reported, M_OS::latencyFor (true, use.type, use.sampleRate)) << use.power;
        // The detector oversampler at the same power must report exactly the same latency as the
        // main one.
        EXPECT_EQ (os.getDetectorOversampler (use.power).getLatencyInSamples(), reported);
        EXPECT_EQ (os.getMainOversampler (use.power).getOversamplingFactor(), (size_t)1 << use.power);
    }

    // Power 0 is a pass-through: factor 1 and no latency.
    EXPECT_EQ (os.getMainOversampler (0).getLatencyInSamples(), 0.0);
    EXPECT_EQ (os.getMainOversampler (0).getOversamplingFactor(), 1u);
}

// With type 1 at 44.1 kHz, switching off drops the latency and delays to 0, and switching on again
// brings 49 back on the object and on both delay lines.
TEST (M_OS, SwitchingOffAndOnRestoresTheLatencyAndTheDelays)
{
    M_OS os;
    os.prepareOS ({44100.0, 256, 2});
    os.setOsOn (true);
    os.setOsType (1);
    os.updateOS();

    os.setOsOn (false);
    os.updateOS();
    EXPECT_EQ (os.getLatencySamples(), 0);
    EXPECT_EQ (os.getMixDelay().getDelay (0), 0);

    os.setOsOn (true);
    os.updateOS();
    EXPECT_EQ (os.getLatencySamples(), 49);
    EXPECT_EQ (os.getMixDelay().getDelay (0), 49);
    EXPECT_EQ (os.getBypassDelay().getDelay (1), 49);
}

// Sends an impulse through the main up/down round trip and through the mix
// delay line; returns both outputs (channel 0).
struct RoundTrip
{
    juce::AudioBuffer<double> main;
    juce::AudioBuffer<double> dry;
};

// Only block 0 carries the impulse, at sample 3. The later zero blocks catch output that the
// filters and delay lines carry across block boundaries.
RoundTrip impulseRoundTrip (M_OS& os, int numChannels, int blockSize, int blocks)
{
    RoundTrip result{juce::AudioBuffer<double> (numChannels, blockSize * blocks),
                     juce::AudioBuffer<double> (numChannels, blockSize * blocks)};

    for (int b = 0; b < blocks; ++b)
    {
        auto block =
            testsignals::make (numChannels, blockSize, [b] (int, int i) { return b == 0 && i == 3 ? 1.0 : 0.0; });
        // The copy is taken before processing, so the mix delay sees the untouched input.
        auto dry = block;

        os.processMainUp (block);
        os.processMainDown (block);
        os.getMixDelay().process (dry);

        for (int c = 0; c < numChannels; ++c)
        {
            result.main.copyFrom (c, b * blockSize, block, c, 0, blockSize);
            result.dry.copyFrom (c, b * blockSize, dry, c, 0, blockSize);
        }
    }

    return result;
}

struct Alignment
{
    int type;
    double sampleRate;
    int numChannels;
};

void PrintTo (const Alignment& a, std::ostream* os)
{
    *os << "type " << a.type << " at " << a.sampleRate << ", " << a.numChannels << " channels";
}

class M_OSAlignment : public ::testing::TestWithParam<Alignment>
{
};

// The delayed dry impulse must land exactly latency samples late. The main peak may land one
// sample later, and it must keep most of its height (above 0.4).
TEST_P (M_OSAlignment, TheDryPathLinesUpWithTheOversampledMainPath)
{
    const auto param = GetParam();
    M_OS os;
    os.prepareOS ({param.sampleRate, 64, (juce::uint32)param.numChannels});
    os.setOsOn (true);
    os.setOsType (param.type);
    os.updateOS();

    const auto trip = impulseRoundTrip (os, param.numChannels, 64, 4);
    const int latency = os.getLatencySamples();

    for (int c = 0; c < param.numChannels; ++c)
    {
        EXPECT_EQ (testsignals::peakIndex (trip.dry, c), 3 + latency);
        // A fractional framework latency (59.5, 64.25) puts the main peak on
        // the sample after.
        const int mainPeak = testsignals::peakIndex (trip.main, c);
        EXPECT_GE (mainPeak, 3 + latency);
        EXPECT_LE (mainPeak, 3 + latency + 1);
        EXPECT_GT (trip.main.getSample (c, mainPeak), 0.4);
    }
}

// Covers every type, type 2 at three rates (powers 3, 2 and 1), and mono as well as stereo.
INSTANTIATE_TEST_SUITE_P (Types, M_OSAlignment,
                          ::testing::Values (Alignment{0, 48000.0, 2}, Alignment{1, 48000.0, 2},
                                             Alignment{2, 48000.0, 2}, Alignment{2, 96000.0, 2},
                                             Alignment{2, 192000.0, 2}, Alignment{0, 44100.0, 1},
                                             Alignment{1, 44100.0, 1}));

// The up block holds 128 samples for a 64-sample input, even though type 0 reports power 0. The
// first block is skipped while the filters fill; from the second block on, each sample of channel
// 1 must come back within 1e-7 of the constant.
TEST (M_OS, OwnPathPassesAConstantOnceFilled)
{
    M_OS os;
    os.prepareOS ({48000.0, 64, 2});
    os.setOsOn (true);
    os.setOsType (0);
    os.updateOS();

    for (int b = 0; b < 3; ++b)
    {
        auto block = testsignals::constant (2, 64, 0.25);
        const auto up = os.processMainUp (block);
        // ASSERT stops the test here, so a wrong size never reaches the sample checks below.
        ASSERT_EQ (up.getNumSamples(), 128u);
        ASSERT_EQ (up.getNumChannels(), 2u);
        os.processMainDown (block);

        if (b > 0)
            for (int i = 0; i < 64; ++i)
                ASSERT_NEAR (block.getSample (1, i), 0.25, 1.0e-7);
    }
}

// With type 0, the detector must come back bit-for-bit unchanged. Overwriting the buffer returned
// by processDetectorUp with 9.0 must not reach it through processDetectorDown.
TEST (M_OS, OwnPathLeavesTheDetectorAtTheBaseRateUntouched)
{
    M_OS os;
    os.prepareOS ({48000.0, 64, 2});
    os.setOsOn (true);
    os.setOsType (0);
    os.updateOS();

    // A ramp makes the exact comparison sensitive to any shift or scaling.
    auto detector = testsignals::ramp (2, 64, 1.0);
    const auto original = detector;
    auto up = os.processDetectorUp (detector);
    up.fill (9.0);
    os.processDetectorDown (detector);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (detector.getSample (0, i), original.getSample (0, i));
}

class M_OSReprepare : public ::testing::TestWithParam<int>
{
};

// Runs one block through the oversampled main path, the detector path and
// both delay lines, as the engine and the processor do.
void runBlock (M_OS& os, juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector,
               juce::AudioBuffer<double>& dry)
{
    os.processMainUp (main);
    os.processDetectorUp (detector);
    os.processMainDown (main);
    os.processDetectorDown (detector);
    os.getMixDelay().process (dry);
}

// Stereo at 48 kHz, switched on, with the given type and maximum block length, made on the heap so
// several can exist side by side.
std::unique_ptr<M_OS> makeOversampler (int type, int blockLength)
{
    auto os = std::make_unique<M_OS>();
    os->prepareOS ({48000.0, (juce::uint32)blockLength, 2});
    os->setOsOn (true);
    os->setOsType (type);
    os->updateOS();
    return os;
}

// Depends only on the absolute sample position and the channel, so splitting the stream into
// different block lengths feeds the same samples.
double signalAt (int c, int i)
{
    return std::sin (0.3 * i + c);
}

// Runs the same stream in the given block lengths and returns main and dry
// outputs joined.
std::pair<juce::AudioBuffer<double>, juce::AudioBuffer<double>> runStream (M_OS& os, std::vector<int> lengths)
{
    int total = 0;
    for (int n : lengths)
        total += n;

    juce::AudioBuffer<double> mainOut (2, total), dryOut (2, total);
    int start = 0;

    for (int n : lengths)
    {
        // start is captured so that each block continues the stream where the last one ended.
        auto main = testsignals::make (2, n, [start] (int c, int i) { return signalAt (c, start + i); });
        auto detector = main;
        auto dry = main;
        runBlock (os, main, detector, dry);

        for (int c = 0; c < 2; ++c)
        {
            mainOut.copyFrom (c, start, main, c, 0, n);
            dryOut.copyFrom (c, start, dry, c, 0, n);
        }
        start += n;
    }
    return {mainOut, dryOut};
}

// Both runs cover 1536 samples, one in three blocks of 512 and one in 512, 200, 312, 512. Main
// output must match within 1e-12 and dry output exactly, so no filter or delay state may be lost
// when a block is shorter. The maximum block size stays 512 because shorter blocks do not
// re-prepare.
TEST_P (M_OSReprepare, AShorterBlockCarriesEveryStateOn)
{
    auto reference = makeOversampler (GetParam(), 512);
    auto stream = makeOversampler (GetParam(), 512);
    const auto [expectedMain, expectedDry] = runStream (*reference, {512, 512, 512});
    const auto [main, dry] = runStream (*stream, {512, 200, 312, 512});

    EXPECT_EQ (stream->getSpec().maximumBlockSize, 512u);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3 * 512; ++i)
        {
            ASSERT_NEAR (main.getSample (c, i), expectedMain.getSample (c, i), 1.0e-12) << c << " " << i;
            ASSERT_EQ (dry.getSample (c, i), expectedDry.getSample (c, i)) << c << " " << i;
        }
}

// The buffers are made before the counter starts, so only prepareForBlockLength and the processing
// are counted. Both must allocate nothing for a block shorter than the prepared one.
TEST_P (M_OSReprepare, AShorterBlockAllocatesNothing)
{
    auto os = makeOversampler (GetParam(), 512);
    runStream (*os, {512});
    auto main = testsignals::constant (2, 200, 0.5);
    auto detector = main;
    auto dry = main;

    AllocationCounter counter;
    EXPECT_FALSE (os->prepareForBlockLength (200));
    runBlock (*os, main, detector, dry);
    EXPECT_EQ (counter.count(), 0u);
}

TEST_P (M_OSReprepare, ALongerBlockClearsEveryState)
{
    auto os = makeOversampler (GetParam(), 512);
    const int latency = os->getLatencySamples();
    runStream (*os, {512, 512, 512, 512});

    EXPECT_TRUE (os->prepareForBlockLength (1024));
    EXPECT_EQ (os->getSpec().maximumBlockSize, 1024u);
    EXPECT_EQ (os->getLatencySamples(), latency);

    auto main = testsignals::constant (2, 1024, 0.0);
    auto dry = testsignals::constant (2, 1024, 1.0);
    auto detector = main;
    auto bypass = dry;
    runBlock (*os, main, detector, dry);
    os->getBypassDelay().process (bypass);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (testsignals::peak (main, c, 0, 1024), 0.0);

        for (int i = 0; i < 1024; ++i)
        {
            ASSERT_EQ (dry.getSample (c, i), i < latency ? 0.0 : 1.0) << i;
            ASSERT_EQ (bypass.getSample (c, i), i < latency ? 0.0 : 1.0) << i;
        }
    }
}

// Parameters are the oversampling types 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P (Types, M_OSReprepare, ::testing::Values (0, 1, 2));

class M_OSNonFinite : public ::testing::TestWithParam<int>
{
};

// A sample that is not a number, and an infinite one, anywhere in a block: the
// next blocks come out finite. When it is last in its block, and so still in
// every filter, the next block comes out as from an oversampler that never saw
// it.
TEST_P (M_OSNonFinite, LeavesNoFilterBeyondItsBlock)
{
    constexpr int length = 128;
    const auto signal = [] (int start)
    { return testsignals::make (2, length, [start] (int c, int i) { return signalAt (c, start + i); }); };

    // length - 1 puts the bad sample last in its block; the other positions leave it that many
    // samples earlier.
    for (const int position : {length - 1, 100, 80, 60, 40, 0})
    {
        auto os = makeOversampler (GetParam(), length);
        // fresh sees the same later stream but never the bad block; it is the reference for the
        // last-sample case.
        auto fresh = makeOversampler (GetParam(), length);

        auto main = signal (0);
        // Channel 0 gets NaN and channel 1 gets infinity in the same slot.
        main.setSample (0, position, std::numeric_limits<double>::quiet_NaN());
        main.setSample (1, position, std::numeric_limits<double>::infinity());
        auto detector = main;
        os->processMainUp (main);
        os->processDetectorUp (detector);
        os->processMainDown (main);

        for (int b = 1; b < 4; ++b)
        {
            auto next = signal (length * b), expected = next;
            auto nextDetector = next, expectedDetector = next;
            const auto detectorUp = os->processDetectorUp (nextDetector);
            const auto expectedUp = fresh->processDetectorUp (expectedDetector);
            os->processMainUp (next);
            fresh->processMainUp (expected);
            os->processMainDown (next);
            fresh->processMainDown (expected);
            // Only when the bad sample was last in its block must the later output equal the fresh
            // oversampler's exactly. At the other positions, finiteness alone is required.
            const bool asFresh = position == length - 1;

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < length; ++i)
                {
                    const double x = next.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x)) << position << ", block " << b << ", " << c << " " << i;
                    ASSERT_TRUE (!asFresh || x == expected.getSample (c, i)) << "block " << b << ", " << c << " " << i;
                }
                // The up-sampled detector block is checked at its own, longer length.
                for (int i = 0; i < (int)detectorUp.getNumSamples(); ++i)
                {
                    const double x = detectorUp.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x)) << position << ", block " << b << ", " << c << " " << i;
                    ASSERT_TRUE (!asFresh || x == expectedUp.getSample (c, i))
                        << "block " << b << ", " << c << " " << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Types, M_OSNonFinite, ::testing::Values (0, 1, 2));

// The first prepare for 1024 happens outside the counter and may allocate. After it, every length
// up to 1024, including 1000, must prepare with no allocation.
TEST (M_OS, AllocatesOnlyForABlockLongerThanAnyBefore)
{
    M_OS os;
    os.prepareOS ({44100.0, 256, 2});
    os.setOsOn (true);
    os.setOsType (2);
    os.updateOS();

    os.prepareForBlockLength (1024);

    for (int length : {64, 1024, 512, 1000})
    {
        AllocationCounter counter;
        os.prepareForBlockLength (length);
        EXPECT_EQ (counter.count(), 0u) << length;
    }
}

// Type 2 at 48 kHz is power 3, so a 100-sample block yields 800 up-sampled samples even though
// only 32 were prepared. The spec then grows to 100.
TEST (M_OS, ABlockLongerThanPreparedIsProcessedWhole)
{
    M_OS os;
    os.prepareOS ({48000.0, 32, 2});
    os.setOsOn (true);
    os.setOsType (2);
    os.updateOS();

    auto main = testsignals::constant (2, 100, 0.5);
    const auto up = os.processMainUp (main);
    EXPECT_EQ (up.getNumSamples(), 800u);
    os.processMainDown (main);
    EXPECT_EQ (os.getSpec().maximumBlockSize, 100u);
}

// A length of zero, an equal length or a shorter one returns false and leaves the prepared maximum
// of 64 as it was. This holds before the object is switched on or updated.
TEST (M_OS, AnEmptyOrShorterBlockKeepsThePreparation)
{
    M_OS os;
    os.prepareOS ({48000.0, 64, 2});
    EXPECT_FALSE (os.prepareForBlockLength (0));
    EXPECT_FALSE (os.prepareForBlockLength (64));
    EXPECT_FALSE (os.prepareForBlockLength (32));
    EXPECT_EQ (os.getSpec().maximumBlockSize, 64u);
}
} // namespace
