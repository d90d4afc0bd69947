/*
 * Tests MCompressor's static gain curve, its per-channel envelope followers and the order in which
 * its settings take effect. The fixture prepares two channels and zeroes both followers' attack
 * and release times. Each call to processSampleAndGetGain therefore treats the sample's level as a
 * steady envelope, and the returned gain is the curve's value. Expected gains come from a slope of
 * 1 - 1/ratio above the knee and a quadratic inside it. A last test changes settings from a second
 * thread while audio runs and checks that the gain stays in (0, 1].
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dsp/MCompressor.h"

namespace
{
constexpr double fs = 48000.0;

// The engine's settings: threshold -14 dB, ratio 4, knee 12 dB, followers
// that take every level at once so a single sample is a steady envelope.
struct EngineCompressor : public ::testing::Test
{
    EngineCompressor()
    {
        compressor.prepare ({ fs, 512, 2 });
        compressor.setThreshold (-14.0f);
        compressor.setRatio (4.0f);
        compressor.setKnee (12.0f);
        compressor.update();
        for (int index = 0; index < 2; ++index)
        {
            compressor.getFollower (index).setAttackTime (0.0);
            compressor.getFollower (index).setReleaseTime (0.0);
        }
    }

    // Turns a level in dB into an amplitude, runs one sample and turns the gain back into dB; for
    // example, -14 dB is about 0.1995 in amplitude. Because the followers have zero times, the
    // result depends on the curve alone and not on earlier calls.
    double gainDbAt (double levelDb, int channel = 0)
    {
        const double gain = compressor.processSampleAndGetGain (channel, std::pow (10.0, levelDb / 20.0));
        return 20.0 * std::log10 (gain);
    }

    MCompressor<double> compressor { "processor1" };
};
} // namespace

TEST_F (EngineCompressor, GainCurveWithSoftKnee)
{
    struct Case
    {
        double levelDb, gainDb;
    };
    // With ratio 4 the slope is 0.75, so above the knee the reduction is 0.75 x (level + 14): 0 dB
    // gives -10.5 and 6 dB gives -15. Inside the knee the reduction is 0.75 x (level + 20)^2 / 24,
    // which at -17 dB is 0.75 x 9 / 24.
    const Case cases[] = {
        { -14.0, -1.125 }, // centre of the knee: -0.75 x 36 / 24
        { -20.0, 0.0 },    // the knee starts at T - W/2
        { -60.0, 0.0 },    { -17.0, -0.75 * 9.0 / 24.0 },
        { -8.0, -4.5 },    // the knee's upper end meets the straight line
        { 0.0, -10.5 },    { 6.0, -15.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainDbAt (c.levelDb), c.gainDb, 1e-5) << c.levelDb << " dB";
}

TEST_F (EngineCompressor, ReductionIsLimitedToFiftyDecibels)
{
    compressor.setThreshold (-100.0f);
    compressor.setRatio (100.0f);
    compressor.update();
    // Threshold -100 and ratio 100 would ask for 99 dB of reduction at 0 dB. The exact comparison
    // shows that the reduction stops at 50 dB, computed in float.
    const double gain = compressor.processSampleAndGetGain (0, 1.0);
    EXPECT_EQ (gain, (double) std::pow (10.0f, -50.0f / 20.0f));
}

TEST_F (EngineCompressor, GainIsComputedInSinglePrecision)
{
    const double gain = compressor.processSampleAndGetGain (0, 1.0);
    // Exact equality with the float expression, and inequality with the double one, show that the
    // gain is worked out in single precision before it is widened.
    EXPECT_EQ (gain, (double) std::pow (10.0f, -10.5f / 20.0f));
    EXPECT_NE (gain, std::pow (10.0, -10.5 / 20.0));
}

TEST_F (EngineCompressor, ChannelsBeyondTheSecondSeeZeroDecibels)
{
    // Long release times make both followers hold any level fed to them, so the checks below would
    // notice if channels 2, 5 or -1 fed either follower.
    for (int index = 0; index < 2; ++index)
        compressor.getFollower (index).setReleaseTime (1000.0);

    for (const int channel : { 2, 5, -1 })
        EXPECT_NEAR (gainDbAt (0.0, channel), -10.5, 1e-5) << channel;

    // ... and leave both followers alone: they would still hold 0 dB.
    EXPECT_EQ (compressor.processSampleAndGetGain (0, 0.0), 1.0);
    EXPECT_EQ (compressor.processSampleAndGetGain (1, 0.0), 1.0);
}

TEST_F (EngineCompressor, SilentEnvelopeMeansNoReduction)
{
    // A zero sample gives exactly unity gain, not a reduction taken from the log of zero.
    EXPECT_EQ (compressor.processSampleAndGetGain (1, 0.0), 1.0);
}

TEST_F (EngineCompressor, EachChannelHasItsOwnFollower)
{
    // A one-second attack keeps channel 1's envelope far below the knee after one sample, while
    // channel 0, with zero attack, reaches the full -10.5 dB.
    compressor.getFollower (1).setAttackTime (1000.0);
    EXPECT_NEAR (gainDbAt (0.0, 0), -10.5, 1e-5);
    EXPECT_NEAR (gainDbAt (0.0, 1), 0.0, 1e-6); // still rising slowly
}

TEST_F (EngineCompressor, HardKneeWithZeroWidth)
{
    // The knee is set without update() and still applies, unlike the ratio in the next test. With
    // zero width the threshold itself gets no reduction, and -13 dB, one dB over, gets -0.75 dB.
    compressor.setKnee (0.0f);
    EXPECT_EQ (gainDbAt (-14.0), 0.0);
    EXPECT_NEAR (gainDbAt (-13.0), -0.75, 1e-5);
}

TEST_F (EngineCompressor, RatioTakesEffectAtUpdate)
{
    compressor.setRatio (2.0f);
    EXPECT_NEAR (gainDbAt (0.0), -10.5, 1e-5);
    compressor.update();
    // Ratio 2 has a slope of 0.5, so 14 dB over the threshold gives -7 dB, but only once update()
    // has run.
    EXPECT_NEAR (gainDbAt (0.0), -7.0, 1e-5);
}

TEST_F (EngineCompressor, UpdateRestoresTheOwnTimesInBothFollowers)
{
    for (int index = 0; index < 2; ++index)
    {
        compressor.getFollower (index).setAttackTime (250.0);
        compressor.getFollower (index).setReleaseTime (2500.0);
    }
    // update() writes attack 1 and release 100 into both followers, overwriting the times set just
    // before.
    compressor.update();
    for (int index = 0; index < 2; ++index)
    {
        EXPECT_EQ (compressor.getFollower (index).getAttackTime(), 1.0);
        EXPECT_EQ (compressor.getFollower (index).getReleaseTime(), 100.0);
    }
}

TEST_F (EngineCompressor, ResetClearsEnvelopesAndCrestDetectors)
{
    compressor.getFollower (0).setReleaseTime (1000.0);
    compressor.getFollower (0).setAutoAttack (true);
    const std::vector<double> loud (512, 0.9);
    // With auto attack on, a loud block primes the crest detector and one sample charges the
    // envelope; release 1000 would keep it charged.
    compressor.getFollower (0).processCrestFactor (loud.data(), 512);
    compressor.processSampleAndGetGain (0, 1.0);

    compressor.reset();
    EXPECT_EQ (compressor.processSampleAndGetGain (0, 0.0), 1.0);
    const std::vector<double> zeros (512, 0.0);
    compressor.getFollower (0).processCrestFactor (zeros.data(), 512);
    // After reset, a silent sample sees no envelope and an all-zero block gives an attack time of
    // 0, so nothing from the loud block is left in either part.
    EXPECT_EQ (compressor.getFollower (0).getAttackTime(), 0.0);
}

TEST (Compressor, ConstructionValues)
{
    MCompressor<double> compressor ("processor1");
    EXPECT_EQ (compressor.getName(), "processor1");
    EXPECT_EQ (compressor.getThreshold(), 0.0f);
    EXPECT_EQ (compressor.getRatio(), 1.0f);
    EXPECT_EQ (compressor.getKnee(), 0.0f);
    // The defaults are threshold 0, ratio 1 and knee 0.
    compressor.prepare ({ fs, 512, 1 });
    // Ratio 1 never reduces, and a mono preparation still serves both channels.
    EXPECT_EQ (compressor.processSampleAndGetGain (0, 1.0), 1.0);
    EXPECT_EQ (compressor.processSampleAndGetGain (1, 1.0), 1.0);
}

TEST (Compressor, SettingsFromAnotherThreadWhileProcessing)
{
    MCompressor<double> compressor ("processor1");
    compressor.prepare ({ fs, 512, 2 });
    compressor.setThreshold (-14.0f);
    for (int index = 0; index < 2; ++index)
    {
        compressor.getFollower (index).setAutoAttack (true);
        compressor.getFollower (index).setAutoRelease (true);
    }

    std::atomic<bool> running { true };
    // The writer keeps the ratio between 1.5 and 51.5, the knee within 0 to 12 and the follower
    // factors within their drawn ranges, so only the concurrency is under test.
    std::thread writer ([&]
                        {
                            juce::Random random (4);
                            while (running.load())
                            {
                                compressor.setRatio (1.5f + 50.0f * random.nextFloat());
                                compressor.setKnee (12.0f * random.nextFloat());
                                compressor.update();
                                for (int index = 0; index < 2; ++index)
                                {
                                    auto& follower = compressor.getFollower (index);
                                    follower.setTauFactor (100.0f + 900.0f * random.nextFloat());
                                    follower.setAttackFactor (0.05f + 1.95f * random.nextFloat());
                                    follower.setReleaseFactor (0.05f + 1.95f * random.nextFloat());
                                }
                            }
                        });

    juce::Random random (8);
    std::vector<double> block (512);
    for (int n = 0; n < 300; ++n)
    {
        for (auto& sample : block)
            sample = random.nextDouble() * 2.0 - 1.0;
        // Each follower measures the block's crest factor before the block's samples are
        // processed, as auto attack and auto release need.
        for (int c = 0; c < 2; ++c)
            compressor.getFollower (c).processCrestFactor (block.data(), 512);
        for (const double sample : block)
            for (int c = 0; c < 2; ++c)
            {
                const double gain = compressor.processSampleAndGetGain (c, sample);
                ASSERT_TRUE (gain > 0.0 && gain <= 1.0);
            }
    }
    running.store (false);
    writer.join();
}
