/*
 * Checks DetectorHighPass, which high-passes a detector signal with a corner that follows the
 * envelope of a band-filtered side copy. A reference class recomputes the corner after every
 * sample of every channel. The parameterised test feeds the reference and the unit the same blocks
 * of uneven length and demands the same bits, the same corner and the same coefficients after each
 * block. Further tests pin the envelope-to-corner mapping, the fixed path that keeps the corner at
 * rest, and the settings that prepare restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "dsp/DetectorHighPass.h"
#include "support/TestSignals.h"

namespace
{
// The side path as first written: the corner is recomputed and handed to the
// filter after every sample of every channel. Only the last target can reach
// the filter, so DetectorHighPass computes just that one; this keeps the
// long form to prove both give the same bits.
class PerSampleDetector
{
public:
    // Both followers get automatic attack and release. The side copy passes a 131 Hz high-pass and
    // then a 20 Hz low-pass, and the detector's high-pass starts at 20 Hz. All three filters use Q
    // 0.707 on both channels.
    explicit PerSampleDetector (const juce::dsp::ProcessSpec& spec)
    {
        for (auto& follower : followers)
        {
            follower.prepare (spec);
            follower.setAutoAttack (true);
            follower.setAutoRelease (true);
        }

        for (auto [filter, corner] : { std::pair<MSIIR*, float> { &sideHighPass, 131.0f },
                                       std::pair<MSIIR*, float> { &sideLowPass, 20.0f },
                                       std::pair<MSIIR*, float> { &highPass, 20.0f } })
        {
            filter->prepare (spec);
            for (int c = 0; c < 2; ++c)
            {
                filter->setQ (c, 0.707f);
                filter->setFrequency (c, corner);
            }
            // Coefficients are rebuilt once per filter, after both channels' settings are in
            // place.
            filter->updateCoefficients();
        }
    }

    void process (juce::AudioBuffer<double>& detector)
    {
        // The side filters work on a copy, so the detector buffer reaches highPass.process
        // unfiltered by them.
        auto side = detector;
        sideHighPass.process (side);
        sideLowPass.process (side);

        // As amplitudes, 10^-3.6 is -72 dB and 10^-0.15 is -3 dB.
        const double low = std::pow (10.0, -3.6);
        const double high = std::pow (10.0, -0.15);

        // Only two followers exist, so any channel past the second is skipped.
        for (int c = 0; c < std::min (side.getNumChannels(), 2); ++c)
        {
            for (int i = 0; i < side.getNumSamples(); ++i)
            {
                const double e = followers[(size_t) c].processSample (0, side.getSample (c, i));
                // The envelope is clamped to [low, high] and mapped linearly to t in 0..1. The
                // corner 20·2.5^t runs from 20 Hz at t = 0 to 50 Hz at t = 1, and halfway gives
                // 20·√2.5, about 31.6 Hz.
                const double t = (std::min (std::max (e, low), high) - low) / (high - low);
                float f = (float) (20.0 * std::pow (2.5, t));
                // A NaN envelope passes through min and max as NaN, so f is NaN. The negated
                // comparison is true for NaN and sets the corner to 5 Hz.
                if (! (f > 0.0f))
                    f = 5.0f;
                // Both channels get the same corner after every sample, but only the value left by
                // the last sample of the last channel is in place when the high-pass runs.
                highPass.setFrequency (0, f);
                highPass.setFrequency (1, f);
                highPass.updateCoefficients();
            }
        }

        highPass.process (detector);
    }

    // Public so the test can read the reference corner and coefficients.
    MSIIR highPass { MSIIR::HighPass };

private:
    std::array<MBallisticsFilter<double>, 2> followers;
    MSIIR sideLowPass { MSIIR::LowPass };
    MSIIR sideHighPass { MSIIR::HighPass };
};

// Compares bit patterns, so a sign difference between zeros or a different NaN counts as a
// mismatch, unlike ==.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Material that walks the envelope across its whole range: loud bass, quiet
// noise, silence, a burst, in blocks of uneven length.
juce::AudioBuffer<double> material (int block, int channels, int numSamples)
{
    // Seeding from the block index makes each block's noise reproducible.
    juce::Random random (block + 11);
    const double amplitudes[] = { 0.95, 0.0003, 0.0, 0.3, 1.0e-5, 0.7 };
    // The level cycles through six amplitudes, silence included. The tone is 25, 65, 105 or 145 Hz
    // by block % 4.
    const double amplitude = amplitudes[block % 6];
    const double frequency = 25.0 + 40.0 * (block % 4);

    return testsignals::make (channels, numSamples,
                              [&] (int c, int i)
                              {
                                  // The phase is offset by block·1000, so each block starts at a
                                  // different point of the tone.
                                  const double tone = std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                * (block * 1000 + i) / 48000.0);
                                  const double noise = random.nextDouble() * 2.0 - 1.0;
                                  // Channel 0 is pure tone, and any other channel mixes 0.6 tone
                                  // with 0.4 noise.
                                  return amplitude * (c == 0 ? tone : 0.6 * tone + 0.4 * noise);
                              });
}

class DetectorHighPassIdentity : public ::testing::TestWithParam<int>
{
};

TEST_P (DetectorHighPassIdentity, GivesTheBitsOfTheCornerSetAfterEverySample)
{
    const int channels = GetParam();
    const juce::dsp::ProcessSpec spec { 48000.0, 4096, (juce::uint32) channels };

    DetectorHighPass unit;
    unit.prepare (spec);
    PerSampleDetector reference (spec);

    // The side buffer handed to processFollowing is sized for the longest block of 4096.
    juce::AudioBuffer<double> side (channels, 4096);
    std::set<float> corners;
    // Blocks of 1 and 2 samples sit among full 4096-sample blocks, so state carried over short
    // blocks is also exercised.
    const int lengths[] = { 512, 1, 37, 4096, 300, 2048, 64, 4096, 999, 512, 2, 4096 };

    for (int block = 0; block < (int) std::size (lengths); ++block)
    {
        auto expected = material (block, channels, lengths[block]);
        auto actual = expected;

        // The reference filters expected in place, and the unit filters actual, a copy of the same
        // input.
        reference.process (expected);
        unit.processFollowing (juce::dsp::AudioBlock<double> (actual), juce::dsp::AudioBlock<double> (side));

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < lengths[block]; ++i)
                ASSERT_TRUE (sameBits (actual.getSample (c, i), expected.getSample (c, i)))
                    << "block " << block << ", channel " << c << ", sample " << i;

        for (int c = 0; c < 2; ++c)
        {
            // Corner and target coefficients must match on both channels after every block, so the
            // state carried into the next block is identical too.
            EXPECT_EQ (unit.getHighPass().getFrequency (c), reference.highPass.getFrequency (c));
            EXPECT_EQ (unit.getHighPass().getTargetCoefficients (c).values,
                       reference.highPass.getTargetCoefficients (c).values);
        }
        // Collects the channel-0 corner of each block to prove afterwards that the material moved
        // it.
        corners.insert (unit.getHighPass().getFrequency (0));
    }

    // The material must have moved the corner, or the comparison proves little.
    EXPECT_GT (corners.size(), 4u);
    EXPECT_GT (*corners.rbegin(), 40.0f);
}

INSTANTIATE_TEST_SUITE_P (Channels, DetectorHighPassIdentity, ::testing::Values (1, 2));

struct CornerCase
{
    double envelope;
    float corner;
};

// Zero and negative envelopes clamp up to low and give 20 Hz, infinity clamps down to high and
// gives 50 Hz, the midpoint gives 20·√2.5, and NaN gives 5 Hz.
TEST (DetectorHighPass, CornerRunsFrom20To50HzBetweenMinus72AndMinus3Decibels)
{
    const double low = std::pow (10.0, -3.6);
    const double high = std::pow (10.0, -0.15);
    const CornerCase cases[] = {
        { 0.0, 20.0f },
        { -0.5, 20.0f },
        { low, 20.0f },
        { high, 50.0f },
        { 1.0, 50.0f },
        { std::numeric_limits<double>::infinity(), 50.0f },
        { low + 0.5 * (high - low), (float) (20.0 * std::sqrt (2.5)) },
        { std::numeric_limits<double>::quiet_NaN(), 5.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DetectorHighPass::cornerFor (c.envelope), c.corner) << c.envelope;
}

TEST (DetectorHighPass, FixedCornerStaysAtRestWhateverTheLevel)
{
    DetectorHighPass unit;
    unit.prepare ({ 96000.0, 512, 2 });
    juce::AudioBuffer<double> side (2, 512);

    auto loud = testsignals::make (2, 512, [] (int, int i) { return 0.9 * testsignals::sine (40.0, 96000.0, i); });
    unit.processFollowing (juce::dsp::AudioBlock<double> (loud), juce::dsp::AudioBlock<double> (side));
    // Loud 40 Hz material first moves the corner above rest.
    ASSERT_GT (unit.getHighPass().getFrequency (0), 20.0f);

    // processFixed takes no side block and puts both channels' corner back to 20 Hz.
    unit.processFixed (juce::dsp::AudioBlock<double> (loud));
    EXPECT_EQ (unit.getHighPass().getFrequency (0), 20.0f);
    EXPECT_EQ (unit.getHighPass().getFrequency (1), 20.0f);

    // A re-preparation puts a moved corner back to rest as well.
    unit.processFollowing (juce::dsp::AudioBlock<double> (loud), juce::dsp::AudioBlock<double> (side));
    // Re-preparing restores the rest corner, the side filters' 131 Hz and 20 Hz, and both
    // followers' automatic attack and release.
    unit.prepare ({ 96000.0, 512, 2 });
    EXPECT_EQ (unit.getHighPass().getFrequency (0), 20.0f);
    EXPECT_EQ (unit.getSideHighPass().getFrequency (0), 131.0f);
    EXPECT_EQ (unit.getSideLowPass().getFrequency (1), 20.0f);
    EXPECT_TRUE (unit.getFollower (0).isAutoAttack());
    EXPECT_TRUE (unit.getFollower (1).isAutoRelease());
}
} // namespace
