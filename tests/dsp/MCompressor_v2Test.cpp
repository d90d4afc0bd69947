/*
 * Tests MCompressor_v2, which squares a detector sample into a power envelope, turns it into a
 * gain change in dB through threshold, ratio and knee, and in processSample scales the input by
 * that change. configure() always sets zero attack and release and then calls update(), so a
 * single sample yields the steady-state change. Other tests check the attack and release
 * coefficients and the neutral defaults.
 */
#include <gtest/gtest.h>

#include "dsp/MCompressor_v2.h"

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

// Instant envelope, so one sample is a steady level.
struct InstantCompressor : public ::testing::Test
{
    InstantCompressor()
    {
        compressor.prepare ({ fs, 512, 1 });
        configure (-14.0f, 4.0f, 0.0f);
    }

    void configure (float threshold, float ratio, float knee)
    {
        compressor.setThreshold (threshold);
        compressor.setRatio (ratio);
        compressor.setKnee (knee);
        compressor.setAttack (0.0f);
        compressor.setRelease (0.0f);
        compressor.update();
    }

    MCompressor_v2<double> compressor;
};
} // namespace

TEST_F (InstantCompressor, GainChangeFollowsTheRootMeanSquareLevel)
{
    struct Case
    {
        float knee;
        double detector, expectedChange;
    };
    // Threshold -14 and ratio 4 take 0.75 dB per dB over the threshold, so a detector of 1, which
    // is 0 dB, gives -10.5. With the 12 dB knee, -14 dB sits at the knee's centre and gives -0.75
    // x 6^2 / 24 = -1.125.
    const Case cases[] = {
        { 0.0f, 1.0, -10.5 },                         // 14 dB over, ratio 4
        { 0.0f, -1.0, -10.5 },                        // squared, so the sign does not matter
        { 0.0f, std::pow (10.0, -20.0 / 20.0), 0.0 }, // below the threshold
        { 12.0f, std::pow (10.0, -14.0 / 20.0), -1.125 },
        { 12.0f, std::pow (10.0, -20.0 / 20.0), 0.0 },
        { 0.0f, 0.0, 0.0 }, // silence measures -100 dB
    };
    for (const auto& c : cases)
    {
        configure (-14.0f, 4.0f, c.knee);
        EXPECT_NEAR (compressor.processDetectorSample (c.detector), c.expectedChange, 1e-5) << c.detector;
        EXPECT_EQ (compressor.getGainChange(), (float) compressor.getGainChange());
        // The envelope holds the square of the detector sample, stored in float.
        EXPECT_EQ (compressor.getEnvelope(), (float) (c.detector * c.detector));
    }
}

TEST_F (InstantCompressor, OutputIsTheInputTimesTheGainWithoutAnyLimit)
{
    struct Case
    {
        float threshold, ratio;
        double expectedGainDb; // nothing limits the reduction
    };
    // Unlike MCompressor there is no 50 dB limit: threshold -100 and ratio 100 give 100 x 0.99 =
    // 99 dB of reduction.
    for (const auto& c : { Case { -14.0f, 4.0f, -10.5 }, Case { -100.0f, 100.0f, -99.0 } })
    {
        configure (c.threshold, c.ratio, 0.0f);
        const double output = compressor.processSample (1.0, 0.5);
        EXPECT_NEAR (20.0 * std::log10 (output / 0.5), c.expectedGainDb, 1e-4) << c.threshold;
    }

    // A change of -100 dB or more silences the output.
    configure (-200.0f, 100.0f, 0.0f);
    // Threshold -200 asks for 198 dB of reduction, beyond the -100 dB point at which the output
    // becomes exactly zero.
    EXPECT_EQ (compressor.processSample (1.0, 0.5), 0.0);
}

TEST (CompactCompressor, EnvelopeFollowsThePowerWithAttackAndRelease)
{
    MCompressor_v2<double> compressor;
    compressor.prepare ({ fs, 512, 1 });
    compressor.setAttack (24.1f);
    compressor.setRelease (5.3f);
    compressor.update();

    // Both coefficients are exp(-2 pi 1000 / fs / time); attack 24.1 gives about 0.99458 and
    // release 5.3 about 0.9756.
    const double attack = std::exp (-2.0 * pi * 1000.0 / fs / (double) 24.1f);
    const double release = std::exp (-2.0 * pi * 1000.0 / fs / (double) 5.3f);
    EXPECT_DOUBLE_EQ (compressor.getAttackCoefficient(), attack);
    EXPECT_DOUBLE_EQ (compressor.getReleaseCoefficient(), release);

    compressor.processDetectorSample (0.5);
    const float risen = compressor.getEnvelope();
    // Rising from zero, one step adds (1 - attack) of the power 0.25; falling, one step multiplies
    // the envelope by the release coefficient.
    EXPECT_EQ (risen, (float) (0.25 * (1.0 - attack)));
    compressor.processDetectorSample (0.0);
    EXPECT_EQ (compressor.getEnvelope(), (float) ((double) risen * release));

    // A second prepare clears the envelope.
    compressor.prepare ({ fs, 512, 1 });
    EXPECT_EQ (compressor.getEnvelope(), 0.0f);
}

TEST (CompactCompressor, NeutralAtConstruction)
{
    MCompressor_v2<double> compressor;
    compressor.prepare ({ fs, 512, 1 });
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (compressor.processSample (1.0, 0.25), 0.25);
    EXPECT_EQ (compressor.getGainChange(), 0.0f);
}
