/*
 * Checks MBallisticsFilter, an envelope follower whose attack and release coefficients have the
 * form exp(-2π·tau/(fs·time)), and its crest-factor measurement that sets those times from the
 * signal when automatic. Tests cover the per-channel step, times short enough to follow instantly,
 * the tau clamp, the times a sine and a steady level produce, empty and silent blocks, the
 * automatic switches and reset. The last test checks that the paired forms handling two followers
 * at once match each follower run alone, bit for bit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/MBallisticsFilter.h"

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

// Automatic attack and release with equal attack and release factors.
void makeAutomatic (MBallisticsFilter<double>& follower, float factor)
{
    follower.prepare ({ fs, 512, 2 });
    follower.setAutoAttack (true);
    follower.setAutoRelease (true);
    follower.setAttackFactor (factor);
    follower.setReleaseFactor (factor);
}

// The start offset keeps the phase continuous, since block k starts at sample k·512.
std::vector<double> sine (double frequency, double amplitude, int length, int start = 0)
{
    std::vector<double> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = amplitude * std::sin (2.0 * pi * frequency * (start + i) / fs);
    return samples;
}

// Feeds a steady sine block by block for the given time.
void feedSine (MBallisticsFilter<double>& follower, double seconds)
{
    // Only whole 512-sample blocks are fed: 2 s at 48 kHz is 187.5 blocks, so 187.
    const int blocks = (int) (seconds * fs / 512);
    for (int block = 0; block < blocks; ++block)
    {
        const auto samples = sine (1000.0, 0.5, 512, block * 512);
        follower.processCrestFactor (samples.data(), 512);
    }
}
} // namespace

TEST (BallisticsEnvelope, RisesWithAttackAndFallsWithRelease)
{
    MBallisticsFilter<double> follower;
    follower.prepare ({ fs, 512, 2 });
    // Default tau 100 with attack time 1 and release time 100 give these coefficients.
    const double attack = std::exp (-2.0 * pi * 100.0 / (fs * 1.0));
    const double release = std::exp (-2.0 * pi * 100.0 / (fs * 100.0));
    EXPECT_EQ (follower.getAttackCoefficient(), attack);
    EXPECT_EQ (follower.getReleaseCoefficient(), release);

    // From a zero envelope, -1 rectifies to 1 and rises to (1 - attack)·1. The next input, 0, is
    // below the envelope, so the envelope decays by release.
    const double up = follower.processSample (0, -1.0); // rectified
    EXPECT_DOUBLE_EQ (up, 1.0 - attack);
    EXPECT_DOUBLE_EQ (follower.processSample (0, 0.0), up * release);

    // Channels keep their own envelopes.
    EXPECT_EQ (follower.processSample (1, 0.0), 0.0);
}

TEST (BallisticsEnvelope, TimesBelowAMicrosecondFollowInstantly)
{
    MBallisticsFilter<double> follower;
    follower.prepare ({ fs, 512, 1 });
    follower.setAttackTime (0.0009);
    follower.setReleaseTime (0.0);
    // At 0.0009 the attack coefficient is 0, and release time 0 does the same for release, so the
    // envelope equals the rectified input both rising to 0.7 and falling to 0.2.
    EXPECT_EQ (follower.getAttackCoefficient(), 0.0);
    EXPECT_EQ (follower.processSample (0, 0.7), 0.7);
    EXPECT_EQ (follower.processSample (0, 0.2), 0.2);
}

TEST (BallisticsTau, IsClampedAndRescalesBothCoefficients)
{
    struct Case
    {
        float asked, stored;
    };
    // Tau is clamped to [10, 1000]: 5 and -3 become 10, 5000 becomes 1000, and the bounds and 250
    // are kept.
    for (const auto& c : { Case { 5.0f, 10.0f }, Case { 5000.0f, 1000.0f }, Case { 10.0f, 10.0f },
                           Case { 1000.0f, 1000.0f }, Case { 250.0f, 250.0f }, Case { -3.0f, 10.0f } })
    {
        MBallisticsFilter<double> follower;
        follower.prepare ({ fs, 512, 2 });
        follower.setTauFactor (c.asked);
        EXPECT_EQ (follower.getTauFactor(), c.stored) << c.asked;
        // Both coefficients are rebuilt with the stored tau, using attack time 1 and release time
        // 100.
        const double exponent = -2.0 * pi * (double) c.stored / fs;
        EXPECT_DOUBLE_EQ (follower.getAttackCoefficient(), std::exp (exponent / 1.0));
        EXPECT_DOUBLE_EQ (follower.getReleaseCoefficient(), std::exp (exponent / 100.0));
    }
}

//==============================================================================
TEST (CrestFactorTiming, SineGivesAHundredAndNineHundredNinetyNineMilliseconds)
{
    MBallisticsFilter<double> follower;
    // A 0.5 amplitude 1 kHz sine fed for 2 s settles the times near 100 and 999.
    makeAutomatic (follower, 1.0f);
    feedSine (follower, 2.0);
    EXPECT_NEAR (follower.getAttackTime(), 100.0, 1.0);
    EXPECT_NEAR (follower.getReleaseTime(), 999.0, 10.0);
    // The attack coefficient is rebuilt from the measured attack time with the default tau of 100.
    EXPECT_DOUBLE_EQ (follower.getAttackCoefficient(), std::exp (-2.0 * pi * 100.0 / (fs * follower.getAttackTime())));
}

TEST (CrestFactorTiming, FactorsScaleInSinglePrecision)
{
    // A steady level has a crest factor of exactly 1: 200 ms and 1998 ms at
    // factor 1, scaled by the single-precision 0.9 of a new follower.
    MBallisticsFilter<double> follower;
    follower.prepare ({ fs, 512, 2 });
    follower.setAutoAttack (true);
    follower.setAutoRelease (true);
    const std::vector<double> level (512, 0.5);
    follower.processCrestFactor (level.data(), 512);

    EXPECT_NEAR (follower.getAttackTime(), (double) 0.9f * 200.0, 1e-9);
    EXPECT_NEAR (follower.getReleaseTime(), (double) 0.9f * 1998.0, 1e-8);
    // (double)0.9f·200 is about 179.9999952, more than 1e-6 below 180, which shows the factor is
    // the float 0.9 and not the double.
    EXPECT_GT (std::abs (follower.getAttackTime() - 180.0), 1e-6);
}

TEST (CrestFactorTiming, ZeroBlockAfterPrepareMakesBothTimesZero)
{
    MBallisticsFilter<double> follower;
    makeAutomatic (follower, 1.0f);
    const std::vector<double> zeros (512, 0.0);
    follower.processCrestFactor (zeros.data(), 512);
    // Zero times make both coefficients zero, so the envelope then equals the input, rising to 0.5
    // and falling straight to 0.1.
    EXPECT_EQ (follower.getAttackTime(), 0.0);
    EXPECT_EQ (follower.getReleaseTime(), 0.0);
    EXPECT_EQ (follower.processSample (0, 0.5), 0.5);
    EXPECT_EQ (follower.processSample (0, 0.1), 0.1);
}

TEST (CrestFactorTiming, EmptyBlockKeepsTheTimes)
{
    MBallisticsFilter<double> follower;
    makeAutomatic (follower, 1.0f);
    const double freshAttack = follower.getAttackTime(), freshRelease = follower.getReleaseTime();
    // An empty block leaves the times alone, whether the pointer is null or real.
    follower.processCrestFactor (nullptr, 0);
    EXPECT_EQ (follower.getAttackTime(), freshAttack);
    EXPECT_EQ (follower.getReleaseTime(), freshRelease);

    feedSine (follower, 0.5);
    const double attack = follower.getAttackTime(), release = follower.getReleaseTime();
    const double attackCoefficient = follower.getAttackCoefficient();
    const std::vector<double> one (1, 0.0);
    follower.processCrestFactor (one.data(), 0);
    EXPECT_EQ (follower.getAttackTime(), attack);
    EXPECT_EQ (follower.getReleaseTime(), release);
    EXPECT_EQ (follower.getAttackCoefficient(), attackCoefficient);
    EXPECT_TRUE (std::isfinite (attack) && std::isfinite (release));
}

TEST (CrestFactorTiming, SwitchesChooseWhichTimesFollow)
{
    struct Case
    {
        bool autoAttack, autoRelease;
    };
    for (const auto& c : { Case { false, false }, Case { true, false }, Case { false, true } })
    {
        MBallisticsFilter<double> follower;
        follower.prepare ({ fs, 512, 2 });
        follower.setAutoAttack (c.autoAttack);
        follower.setAutoRelease (c.autoRelease);
        feedSine (follower, 0.2);
        // With a switch off, that time keeps its default, 1 for attack and 100 for release, while
        // the sine moves the switched-on one away from it.
        EXPECT_EQ (follower.getAttackTime() == 1.0, ! c.autoAttack);
        EXPECT_EQ (follower.getReleaseTime() == 100.0, ! c.autoRelease);
    }
}

TEST (CrestFactorTiming, PrepareAndResetRestartTheDetector)
{
    MBallisticsFilter<double> follower;
    makeAutomatic (follower, 1.0f);
    feedSine (follower, 0.5);
    // Reset clears the power envelopes, so a zero block again gives zero times, just as after
    // prepare.
    follower.reset();

    // Cleared power envelopes make a zero block give zero times again.
    const std::vector<double> zeros (512, 0.0);
    follower.processCrestFactor (zeros.data(), 512);
    EXPECT_EQ (follower.getAttackTime(), 0.0);
}

// Two followers measured side by side, and their envelopes stepped side by
// side, end up exactly as each measured and stepped alone: blocks of music,
// silence straight after prepare (the seeding case), a single sample.
TEST (BallisticsPairs, TwoAtOnceEndAsEachAlone)
{
    MBallisticsFilter<double> left, right, leftAlone, rightAlone;
    for (auto* follower : { &left, &right, &leftAlone, &rightAlone })
        makeAutomatic (*follower, 1.3f);

    juce::Random random (4);
    const int lengths[] = { 512, 512, 1, 300, 512, 64 };
    for (int block = 0; block < (int) std::size (lengths); ++block)
    {
        const int n = lengths[block];
        // Block 0 is silence on both, the seeding case straight after prepare. Later blocks carry
        // a 90 Hz and a 2 kHz sine, the second with a little noise.
        auto first = sine (90.0, block == 0 ? 0.0 : 0.7, n, block * 512);
        auto second = sine (2000.0, block == 0 ? 0.0 : 0.2, n, block * 512);
        for (auto& x : second)
            x += block == 0 ? 0.0 : 0.05 * (random.nextDouble() - 0.5);

        // The paired measurement and the two solo measurements see the same data and must give
        // exactly the same times.
        MBallisticsFilter<double>::processCrestFactorPair (left, first.data(), right, second.data(), n);
        leftAlone.processCrestFactor (first.data(), n);
        rightAlone.processCrestFactor (second.data(), n);
        ASSERT_EQ (left.getAttackTime(), leftAlone.getAttackTime()) << block;
        ASSERT_EQ (left.getReleaseTime(), leftAlone.getReleaseTime()) << block;
        ASSERT_EQ (right.getAttackTime(), rightAlone.getAttackTime()) << block;
        ASSERT_EQ (right.getReleaseTime(), rightAlone.getReleaseTime()) << block;

        // The paired envelopes step both followers' channel 0 together. The next block compares
        // against leftAlone and rightAlone again, so the states left in left and right after
        // endPair must match theirs.
        auto envelopes = MBallisticsFilter<double>::beginPair (left, right);
        for (int i = 0; i < n; ++i)
        {
            const SamplePair both = envelopes.step (samplePair (first[(size_t) i], second[(size_t) i]));
            ASSERT_EQ (both[0], leftAlone.processSample (0, first[(size_t) i]));
            ASSERT_EQ (both[1], rightAlone.processSample (0, second[(size_t) i]));
        }
        MBallisticsFilter<double>::endPair (left, right, envelopes);
    }
    // Different material gave different times, so the pair did not just copy one follower into the
    // other.
    EXPECT_NE (left.getAttackTime(), right.getAttackTime());
}
