/*
 * Tests DSPMixer, which blends a wet and a dry block into one output by a squared-sine rule, with
 * a wet proportion that any thread may set and that reaches the audio as a ramp at the next block.
 * Every test prepares the mixer with a process spec before calling process. mixConstants feeds
 * constant blocks, so each output sample equals the gain then applied. The cases cover the gains
 * at several proportions (out-of-range ones give the end gains), the ramp's timing, blocks longer
 * than prepared, allocation per block, the prepared channel count and proportions set while
 * mixing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "dsp/MixUtil.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

namespace
{
constexpr double fs = 48000.0;
constexpr int rampSamples = 2400; // 0.05 s at 48 kHz

// Mixes constant wet and dry signals and returns a copy of the result.
juce::AudioBuffer<double> mixConstants (DSPMixer& mixer, double wet, double dry, int numSamples)
{
    const auto wetBlock = testsignals::constant (2, numSamples, wet);
    const auto dryBlock = testsignals::constant (2, numSamples, dry);
    return mixer.process (wetBlock, dryBlock);
}

// One case: the proportion set and the gains expected on wet-only and dry-only input, sin^2 (p
// pi/2) and cos^2 (p pi/2); p = 0.25 gives sin^2 (pi/8) = 0.1464 and cos^2 (pi/8) = 0.8536.
struct Gains
{
    double proportion;
    double wetGain;
    double dryGain;
};

// Lets gtest name a failing case by its proportion.
void PrintTo (const Gains& g, std::ostream* os)
{
    *os << "wet proportion " << g.proportion;
}

class MixerGains : public ::testing::TestWithParam<Gains>
{
};

TEST_P (MixerGains, FollowTheSquaredSineRule)
{
    const auto param = GetParam();
    DSPMixer mixer;
    mixer.setWetProportion (param.proportion);
    // The proportion is set before prepare, yet sample 0 already carries the target gains, so no
    // ramp from an earlier value is expected here.
    mixer.prepare ({fs, 512, 2});

    const auto wetOnly = mixConstants (mixer, 1.0, 0.0, 512);
    // A second block straight after the first must show the same gains, so the gain holds still
    // across blocks.
    const auto dryOnly = mixConstants (mixer, 0.0, 1.0, 512);

    for (int c = 0; c < 2; ++c)
    {
        // Checking the first and last samples shows the gain is flat over the block.
        EXPECT_NEAR (wetOnly.getSample (c, 0), param.wetGain, 1.0e-12);
        EXPECT_NEAR (wetOnly.getSample (c, 511), param.wetGain, 1.0e-12);
        EXPECT_NEAR (dryOnly.getSample (c, 0), param.dryGain, 1.0e-12);
        EXPECT_NEAR (dryOnly.getSample (c, 511), param.dryGain, 1.0e-12);
    }
}

// sin^2 (pi/8) and sin^2 (3 pi/8) tell this rule from the linear one.
INSTANTIATE_TEST_SUITE_P (Proportions, MixerGains,
                          ::testing::Values (Gains{0.0, 0.0, 1.0}, Gains{0.5, 0.5, 0.5}, Gains{1.0, 1.0, 0.0},
                                             Gains{0.25, 0.14644660940672624, 0.85355339059327373},
                                             Gains{2.0, 1.0, 0.0}, Gains{-1.0, 0.0, 1.0}));

TEST (DSPMixer, IsTheFrameworksRuleNumberFour)
{
    EXPECT_EQ (static_cast<juce::dsp::DryWetMixingRule> (DSPMixer::mixingRule), juce::dsp::DryWetMixingRule::sin6dB);
}

TEST (DSPMixer, ANewProportionTakesEffectAtTheNextBlockWithARamp)
{
    DSPMixer mixer;
    mixer.prepare ({fs, 512, 2});
    // One block before the change; the ramp below starts from a wet gain of 1, which this first
    // block must therefore already have.
    mixConstants (mixer, 1.0, 0.0, 512);

    // Set from another thread; the getter reports the new value at once, before any block has used
    // it.
    std::thread ([&] { mixer.setWetProportion (0.0); }).join();
    EXPECT_EQ (mixer.getWetProportion(), 0.0);

    // Wet 1, dry 0: the output is the wet gain, falling linearly from 1 to 0 over 0.05 s.
    juce::AudioBuffer<double> output (1, 5 * 512);

    for (int b = 0; b < 5; ++b)
    {
        const auto block = mixConstants (mixer, 1.0, 0.0, 512);
        output.copyFrom (0, b * 512, block, 0, 0, 512);
    }

    EXPECT_NEAR (output.getSample (0, 0), 1.0, 1.0e-3);
    // Sample 1200 lies in the third 512-sample block, so the ramp runs on across block boundaries
    // instead of restarting.
    EXPECT_NEAR (output.getSample (0, rampSamples / 2), 0.5, 1.0e-3);
    EXPECT_GT (output.getSample (0, rampSamples - 10), 0.0);
    // Exactly 0 from sample 2400 on: the ramp ends at its full length and stays there.
    EXPECT_EQ (output.getSample (0, rampSamples), 0.0);
    EXPECT_EQ (output.getSample (0, output.getNumSamples() - 1), 0.0);
}

TEST (DSPMixer, ALongBlockLosesNoDrySample)
{
    DSPMixer mixer;
    mixer.setWetProportion (0.5);
    mixer.prepare ({fs, 64, 2});

    // 300 and 1000 exceed the prepared 64, and 64 between them checks a normal block after a long
    // one.
    for (int length : {300, 64, 1000})
    {
        // Both inputs differ per channel and sample, so any dropped, repeated or shifted sample
        // shows in the sum.
        const auto wet = testsignals::make (2, length, [] (int c, int i) { return 0.001 * i - c; });
        const auto dry = testsignals::make (2, length, [] (int c, int i) { return std::sin (0.01 * i) + c; });
        const auto& result = mixer.process (wet, dry);

        ASSERT_EQ (result.getNumSamples(), length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (result.getSample (c, i), 0.5 * wet.getSample (c, i) + 0.5 * dry.getSample (c, i), 1.0e-12)
                    << length << " " << c << " " << i;
    }
}

TEST (DSPMixer, AllocatesNothingPerBlockAndOnceForALongerBlock)
{
    DSPMixer mixer;
    mixer.prepare ({fs, 512, 2});

    const auto wet = testsignals::constant (2, 5000, 0.3);
    const auto dry = testsignals::constant (2, 5000, 0.6);
    const auto shortWet = testsignals::constant (2, 512, 0.3);
    const auto shortDry = testsignals::constant (2, 512, 0.6);

    {
        AllocationCounter counter;
        mixer.process (shortWet, shortDry);
        mixer.setWetProportion (0.2);
        mixer.process (shortWet, shortDry);
        EXPECT_EQ (counter.count(), 0u);
    }

    // The first 5000-sample block may allocate outside the counters; after it, blocks of that
    // length or shorter must not allocate.
    mixer.process (wet, dry);

    {
        AllocationCounter counter;
        mixer.process (wet, dry);
        mixer.process (shortWet, shortDry);
        EXPECT_EQ (counter.count(), 0u);
    }
}

TEST (DSPMixer, MixesOnlyTheChannelsItWasPreparedFor)
{
    DSPMixer mixer;
    mixer.setWetProportion (0.0);
    // Prepared for one channel but fed two; proportion 0 makes the single output channel the dry
    // 0.9 exactly.
    mixer.prepare ({fs, 64, 1});

    const auto& result = mixConstants (mixer, 0.2, 0.9, 64);
    ASSERT_EQ (result.getNumChannels(), 1);
    EXPECT_EQ (result.getSample (0, 10), 0.9);
}

TEST (DSPMixer, TakesProportionsFromAnotherThreadWhileMixing)
{
    DSPMixer mixer;
    mixer.prepare ({fs, 128, 2});
    std::atomic<bool> done{false};

    std::thread listener (
        [&]
        {
            // Cycles the proportion through 0, 0.1, ... 1 until the audio loop ends.
            for (int i = 0; !done.load(); ++i)
                mixer.setWetProportion ((i % 11) / 10.0);
        });

    const auto wet = testsignals::constant (2, 128, 1.0);
    const auto dry = testsignals::constant (2, 128, 1.0);

    for (int b = 0; b < 500; ++b)
    {
        const auto& result = mixer.process (wet, dry);

        // Squared sines of complementary angles sum to one.
        ASSERT_NEAR (result.getSample (0, 127), 1.0, 1.0e-9);
    }

    // Stops the writer before joining, so the thread ends only after all 500 blocks.
    done = true;
    listener.join();
}
} // namespace
