#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "processor/LevelMeters.h"
#include "support/TestSignals.h"

namespace
{
using Point = LevelMeters::Point;
constexpr double fs = 44100.0;

double amplitudeOf (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

juce::AudioBuffer<double> constantBlock (double decibels, int numChannels = 2, int numSamples = 512)
{
    return testsignals::constant (numChannels, numSamples, decibels <= -100.0 ? 0.0 : amplitudeOf (decibels));
}

// Meters reset for 44.1 kHz and 512-sample blocks (a window of two blocks).
class Meters : public ::testing::Test
{
protected:
    Meters() { meters.reset (fs, 512); }

    void measureInput (double decibels, int busChannels = 2)
    {
        meters.measure (Point::input, constantBlock (decibels), busChannels, busChannels);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            meters.advance (fs);
    }

    LevelMeters meters{fs};
};

TEST (MeterArithmetic, WindowLengthFollowsTheBlockSize)
{
    const std::pair<int, int> cases[] = {{512, 2},  {256, 2},  {128, 3},  {64, 3},    {32, 4},     {16, 4}, {1, 8},
                                         {1024, 2}, {2048, 1}, {4096, 1}, {32768, 1}, {65536, 16}, {0, 16}};

    for (const auto& [blockSize, length] : cases)
        EXPECT_EQ (LevelMeters::windowLengthFor (blockSize), length) << blockSize;
}

TEST (MeterArithmetic, ATickAdvancesATenthOfASecondOfSamples)
{
    const std::pair<double, int> cases[] = {{44100.0, 4410}, {48000.0, 4800}, {96000.0, 9600}, {22050.0, 2205}};

    for (const auto& [sampleRate, steps] : cases)
        EXPECT_EQ (LevelMeters::advanceStepsFor (sampleRate), steps) << sampleRate;
}

TEST (MeterArithmetic, BlockLevelsInSinglePrecisionDecibels)
{
    auto sine = testsignals::make (2, 4410, [] (int, int i) { return 0.5 * testsignals::sine (1000.0, fs, i); });
    auto silentMarked = testsignals::constant (2, 64, 0.0);
    silentMarked.clear();
    const auto quiet = constantBlock (-80.0);
    const auto empty = juce::AudioBuffer<double> (2, 0);

    struct Case
    {
        const char* description;
        const juce::AudioBuffer<double>& block;
        int channel, busChannels;
        Globals::LevelType type;
        double expected;
    };

    const double halfDb = 20.0 * std::log10 (0.5);
    const Case cases[] = {
        {"peak of a sine", sine, 0, 2, Globals::LevelType::Peak, halfDb},
        {"RMS of a sine", sine, 1, 2, Globals::LevelType::Rms, halfDb - 10.0 * std::log10 (2.0)},
        {"peak at -80 dB", quiet, 0, 2, Globals::LevelType::Peak, -80.0},
        {"block marked silent", silentMarked, 0, 2, Globals::LevelType::Peak, -100.0},
        {"empty block, RMS", empty, 0, 2, Globals::LevelType::Rms, -100.0},
        {"channel the block lacks", sine, 3, 4, Globals::LevelType::Peak, -100.0},
        {"channel beyond the bus", sine, 1, 1, Globals::LevelType::Peak, -60.0},
        {"unknown kind", sine, 0, 2, (Globals::LevelType)1, -100.0},
    };

    for (const auto& c : cases)
    {
        const float level = LevelMeters::levelDb (c.block, c.channel, c.busChannels, c.type);
        EXPECT_NEAR (level, c.expected, 1.0e-3) << c.description;
    }

    // Rounded to single precision, not left in double.
    const auto odd = constantBlock (-17.123456789);
    const double exact = 20.0 * std::log10 (amplitudeOf (-17.123456789));
    EXPECT_EQ (LevelMeters::levelDb (odd, 0, 2, Globals::LevelType::Peak), (float)exact);
}

// Both window entries from one pass are each channel's own, to the bit: stereo
// and mono blocks, one or two prepared channels, silence, a block marked
// silent, an empty one, a sample that is not finite.
TEST (MeterArithmetic, WindowEntriesOfBothChannelsAreEachChannelsOwn)
{
    auto music = testsignals::make (2, 512, [] (int c, int i)
                                    { return 0.3 * testsignals::sine (200.0 + 300.0 * c, fs, i) + 0.01 * c; });
    auto mono = testsignals::make (1, 77, [] (int, int i) { return 0.7 * testsignals::sine (50.0, fs, i); });
    auto marked = testsignals::constant (2, 64, 0.0);
    marked.clear();
    auto broken = music;
    broken.setSample (1, 100, std::numeric_limits<double>::quiet_NaN());
    const auto silence = testsignals::constant (2, 64, 0.0);
    const juce::AudioBuffer<double> empty (2, 0), none (0, 64);

    const juce::AudioBuffer<double>* blocks[] = { &music, &mono, &marked, &broken, &silence, &empty, &none };
    for (const auto* block : blocks)
    {
        for (const int prepared : { 1, 2 })
        {
            const auto entries = LevelMeters::windowEntriesDb (*block, prepared);
            for (int c = 0; c < 2; ++c)
            {
                const double expected = LevelMeters::windowEntryDb (*block, c, prepared);
                EXPECT_EQ (std::memcmp (&entries[(size_t)c], &expected, sizeof (double)), 0)
                    << block->getNumChannels() << " channels, " << prepared << " prepared, channel " << c << ": "
                    << entries[(size_t)c] << " instead of " << expected;
            }
        }
    }
}

TEST_F (Meters, RestAtTheFloorAfterAReset)
{
    for (const auto point : {Point::input, Point::output})
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (meters.getLevel (point, channel), -60.0);
}

TEST_F (Meters, RiseAtOnceAndFallLinearlyOverFortyTicks)
{
    measureInput (-20.0);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -20.0, 1.0e-5); // seen before any tick
    EXPECT_NEAR (meters.getLevel (Point::input, 1), -20.0, 1.0e-5);

    measureInput (-100.0); // the next block starts the fall
    ticks (20);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -40.0, 1.0e-4);

    measureInput (-100.0); // more quiet blocks do not restart it
    ticks (19);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -59.0, 1.0e-4);
    ticks (1);
    EXPECT_EQ (meters.getLevel (Point::input, 0), -60.0);
    EXPECT_EQ (meters.getLevel (Point::output, 0), -60.0); // the other point never moved
}

TEST_F (Meters, AHigherPeakInterruptsAFall)
{
    measureInput (-20.0);
    measureInput (-100.0);
    ticks (10);
    ASSERT_NEAR (meters.getLevel (Point::input, 0), -30.0, 1.0e-4);

    measureInput (-25.0);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -25.0, 1.0e-5);

    // Blocks between two reads: the highest wins, and a later block starts the fall.
    measureInput (-10.0);
    measureInput (-15.0);
    ticks (20);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -35.0, 1.0e-4);
}

TEST_F (Meters, NeverShowWhatLiesBelowTheFloor)
{
    for (const double level : {-100.0, -80.0, -60.5})
    {
        measureInput (level);
        EXPECT_EQ (meters.getLevel (Point::input, 0), -60.0) << level;
    }
}

TEST_F (Meters, AMonoInputLeavesTheSecondChannelAndMeasuresChannelZeroTwice)
{
    juce::AudioBuffer<double> block (1, 512);
    block.clear();
    block.setSample (0, 3, amplitudeOf (-20.0));
    meters.measure (Point::output, block, 1, 1);

    EXPECT_NEAR (meters.getLevel (Point::output, 0), -20.0, 1.0e-5);
    EXPECT_EQ (meters.getLevel (Point::output, 1), -60.0);
    EXPECT_EQ (meters.takeMaximum (Point::output, 1), meters.takeMaximum (Point::output, 0));
}

TEST_F (Meters, MaximaFollowTheMeanOfTheWindowsDecibels)
{
    // The window starts full of zeros: its first mean is half the first block.
    measureInput (-20.0);
    EXPECT_NEAR (meters.takeMaximum (Point::input, 0), -10.0, 1.0e-4);

    measureInput (-40.0); // window {-20, -40}: -30, not the -23 of a power mean
    EXPECT_NEAR (meters.takeMaximum (Point::input, 0), -30.0, 1.0e-4);

    // Each take restarts the maximum at -63, and every block raises the flag.
    measureInput (-100.0);
    measureInput (-100.0);
    EXPECT_EQ (meters.takeMaximum (Point::input, 0), -63.0);

    // Without a new block the held value stays.
    EXPECT_EQ (meters.takeMaximum (Point::input, 0), -63.0);
}

TEST_F (Meters, AResetKeepsTheMaximaButRefillsTheWindows)
{
    measureInput (-20.0);
    measureInput (-20.0);
    ASSERT_NEAR (meters.getLevel (Point::input, 0), -20.0, 1.0e-5);
    meters.reset (fs, 32); // a window of four blocks

    EXPECT_EQ (meters.getWindowLength(), 4);
    EXPECT_NEAR (meters.takeMaximum (Point::input, 0), -10.0, 1.0e-4); // still the first block's mean

    measureInput (-40.0);
    EXPECT_NEAR (meters.takeMaximum (Point::input, 0), -10.0, 1.0e-4); // {0, 0, 0, -40}
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -40.0, 1.0e-5);    // the ramp restarted at the floor
}

TEST_F (Meters, TheRampLengthFollowsTheSampleRateOfTheReset)
{
    meters.reset (96000.0, 512);
    measureInput (-20.0);
    measureInput (-100.0);

    for (int i = 0; i < 39; ++i)
        meters.advance (96000.0);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), -59.0, 1.0e-4);
}

// The audio thread measures while the message thread reads: every maximum the
// audio side reaches is taken by some read, and the level ends on the last peak.
TEST (MeterHandOver, NoMaximumIsLostWhileBothThreadsRun)
{
    LevelMeters meters (fs);
    meters.reset (fs, 1024); // windows of two blocks
    constexpr int blocks = 4000;
    std::atomic<bool> done{false};

    std::thread audio (
        [&]
        {
            for (int k = 0; k < blocks; ++k)
                meters.measure (Point::input, constantBlock (-90.0 + 80.0 * k / blocks, 2, 64), 2, 2);
            done = true;
        });

    double highestTaken = -200.0;
    while (!done)
    {
        highestTaken = std::max (highestTaken, meters.takeMaximum (Point::input, 1));
        meters.getLevel (Point::input, 0);
        meters.advance (fs);
    }
    audio.join();
    highestTaken = std::max (highestTaken, meters.takeMaximum (Point::input, 1));

    const double lastBlockDb = 20.0 * std::log10 (amplitudeOf (-90.0 + 80.0 * (blocks - 1) / blocks));
    const double previousBlockDb = 20.0 * std::log10 (amplitudeOf (-90.0 + 80.0 * (blocks - 2) / blocks));
    EXPECT_NEAR (highestTaken, ((float)lastBlockDb + (float)previousBlockDb) / 2.0, 1.0e-4);
    EXPECT_NEAR (meters.getLevel (Point::input, 0), lastBlockDb, 1.0e-4);
}
} // namespace
