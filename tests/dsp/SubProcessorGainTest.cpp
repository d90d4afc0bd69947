#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/EngineTables.h"
#include "support/SubProcessorTesting.h"
#include "support/TestSignals.h"

namespace
{
using namespace enginetesting;

constexpr double fs = 48000.0;
constexpr int blockSize = 512;

// Average gain in dB over the samples where the input is well away from zero,
// over the last `blocks` of `total` blocks of a steady 1 kHz sine.
double settledGainDb (SubProcessor& engine, double inputDb, int total = 400, int blocks = 100)
{
    Sine sine { 1000.0, juce::Decibels::decibelsToGain (inputDb, -1000.0), fs };
    double sum = 0.0;
    int count = 0;

    for (int b = 0; b < total; ++b)
    {
        const auto in = sine.next (2, blockSize);
        const auto out = runBlock (engine, in, fs);

        if (b >= total - blocks)
            for (int i = 0; i < blockSize; ++i)
                if (std::abs (in.getSample (0, i)) > 0.5 * sine.amplitude)
                {
                    sum += 20.0 * std::log10 (out.getSample (0, i) / in.getSample (0, i));
                    ++count;
                }
    }

    return sum / count;
}

// The static curve: gain change in dB for a level d dB above the threshold.
double curve (double d, double knee, double ratio)
{
    const double slope = 1.0 / ratio - 1.0;
    if (d <= -knee / 2.0)
        return 0.0;
    if (d > knee / 2.0)
        return slope * d;
    return slope * (d + knee / 2.0) * (d + knee / 2.0) / (2.0 * knee);
}

// The detector's settled envelope of a 1 kHz sine sits a fixed number of dB
// above the input (the chain is linear and its timing follows the crest
// factor, not the level). Measured where the curve is a straight line: the
// hard knee of the last ratio step, well above the threshold.
double detectorOffsetDb()
{
    EngineSetup setup;
    setup.ratioStep = 6;
    auto engine = makeEngine (setup);
    const double inputDb = -20.0;
    const double gain = settledGainDb (*engine, inputDb);
    const double slope = 1.0 / engine->getCompressor().getRatio() - 1.0;
    return (double) SubProcessor::threshold + gain / slope - inputDb;
}

struct CurvePoint
{
    int step;
    double aboveThreshold; // dB of detector level above the threshold
};

void PrintTo (const CurvePoint& p, std::ostream* os)
{
    *os << "step " << p.step << ", " << p.aboveThreshold << " dB";
}

class SteadySineReduction : public ::testing::TestWithParam<CurvePoint>
{
protected:
    static void SetUpTestSuite() { offset = detectorOffsetDb(); }
    static double offset;
};

double SteadySineReduction::offset = 0.0;

TEST_P (SteadySineReduction, FollowsTheKneeAndRatioOfTheStep)
{
    const auto point = GetParam();

    // The tripled detector, its shelves and the follower's distance from the
    // peak put the envelope about 13 dB above a 1 kHz input.
    EXPECT_NEAR (offset, 13.0, 0.5);

    EngineSetup setup;
    setup.ratioStep = point.step;
    auto engine = makeEngine (setup);
    const double inputDb = (double) SubProcessor::threshold + point.aboveThreshold - offset;
    const double gain = settledGainDb (*engine, inputDb);

    const double knee = 12.0 - 2.0 * point.step;
    const double ratio = engine->getCompressor().getRatio();
    EXPECT_GE (ratio, (double) Globals::ratioFeelPointsArray[point.step]);
    EXPECT_LT (ratio, (double) Globals::ratioFeelPointsArray[point.step] * 1.001);
    EXPECT_NEAR (gain, curve (point.aboveThreshold, knee, ratio), 0.02);

    // The meter shows the same reduction as a positive number.
    EXPECT_NEAR (engine->getGrLeft(), -gain, 0.01);
    EXPECT_NEAR (engine->getGrMean(), -gain, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Steps, SteadySineReduction,
                          ::testing::Values (CurvePoint { 0, -8.0 }, CurvePoint { 0, -3.0 }, CurvePoint { 0, 0.0 },
                                             CurvePoint { 0, 4.0 }, CurvePoint { 0, 12.0 }, CurvePoint { 3, -4.0 },
                                             CurvePoint { 3, -1.5 }, CurvePoint { 3, 2.0 }, CurvePoint { 3, 10.0 },
                                             CurvePoint { 5, -0.5 }, CurvePoint { 5, 0.5 }, CurvePoint { 5, 6.0 },
                                             CurvePoint { 6, -1.0 }, CurvePoint { 6, 3.0 }));

//==============================================================================
// Block reduction in dB from the audio: the mean of 20 log10 (out / in). The
// input must never be zero.
double blockReduction (const juce::AudioBuffer<double>& in, const juce::AudioBuffer<double>& out, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < in.getNumSamples(); ++i)
        sum += 20.0 * std::log10 (out.getSample (channel, i) / in.getSample (channel, i));
    return -sum / in.getNumSamples();
}

struct Fall
{
    double sampleRate;
    bool oversampling;
    int type;
    double seconds;     // left and right
    double meanSeconds; // mean of both channels
};

void PrintTo (const Fall& f, std::ostream* os)
{
    *os << f.sampleRate << " Hz, " << (f.oversampling ? "oversampling type " + std::to_string (f.type) : "base rate");
}

class GainReductionValues : public ::testing::TestWithParam<Fall>
{
};

// Attack and release factors 0: the envelope is the rectified detector, so the
// reduction stops as soon as the detector falls silent.
void followInstantly (SubProcessor& engine)
{
    engine.parameterChanged (Params::AttackFactor, 0.0f);
    engine.parameterChanged (Params::ReleaseFactor, 0.0f);
}

TEST_P (GainReductionValues, StartAtMinus50JumpUpAndFallLinearly)
{
    const auto fall = GetParam();
    EngineSetup setup;
    setup.sampleRate = fall.sampleRate;
    setup.oversampling = fall.oversampling;
    setup.oversamplingType = fall.type;
    auto engine = makeEngine (setup);
    followInstantly (*engine);

    EXPECT_EQ (engine->getGrLeft(), -50.0);
    EXPECT_EQ (engine->getGrRight(), -50.0);
    EXPECT_EQ (engine->getGrMean(), -50.0);

    // The first block jumps to its reduction, even a reduction of 0.
    const auto silence = testsignals::constant (2, blockSize, 0.0);
    runBlock (*engine, silence, fall.sampleRate);
    EXPECT_EQ (engine->getGrLeft(), 0.0);
    EXPECT_EQ (engine->getGrRight(), 0.0);
    EXPECT_EQ (engine->getGrMean(), 0.0);

    // A loud block (offset so that the input never crosses zero) jumps at once.
    auto loud = [&] (int b)
    {
        return testsignals::make (2, blockSize, [&] (int, int i)
                                  { return 0.5 + 0.4 * testsignals::sine (1000.0, fall.sampleRate, b * blockSize + i); });
    };
    int jumps = 0;
    for (int b = 0; b < 20; ++b)
    {
        const double before = engine->getGrLeft();
        const auto in = loud (b);
        const auto out = runBlock (*engine, in, fall.sampleRate);

        if (! fall.oversampling && blockReduction (in, out, 0) > before)
        {
            EXPECT_NEAR (engine->getGrLeft(), blockReduction (in, out, 0), 1.0e-9) << b;
            ++jumps;
        }
    }
    EXPECT_TRUE (fall.oversampling || jumps > 0);
    const double peak = engine->getGrLeft();
    EXPECT_GT (peak, 1.0);

    // Then silence: once every block gives 0, each value falls along a straight
    // line that reaches 0 the fall time after it last restarted.
    using Reader = double (SubProcessor::*)() const noexcept;
    const std::pair<Reader, double> values[] = { { &SubProcessor::getGrLeft, fall.seconds },
                                                 { &SubProcessor::getGrRight, fall.seconds },
                                                 { &SubProcessor::getGrMean, fall.meanSeconds } };

    for (const auto& [read, seconds] : values)
    {
        auto fresh = makeEngine (setup);
        followInstantly (*fresh);
        for (int b = 0; b < 20; ++b)
            runBlock (*fresh, loud (b), fall.sampleRate);

        std::vector<double> history;
        for (int b = 0; b < 200 && (history.empty() || history.back() > 0.0); ++b)
        {
            runBlock (*fresh, silence, fall.sampleRate);
            history.push_back (((*fresh).*read)());
        }
        ASSERT_EQ (history.back(), 0.0);

        const double perBlock = blockSize / (seconds * fall.sampleRate);
        const int blocksToZero = (int) std::ceil (1.0 / perBlock);
        const int zeroAt = (int) history.size() - 1;
        const int restart = zeroAt - blocksToZero;
        ASSERT_GE (restart, 0);
        ASSERT_LT (restart, 10) << "the detector should fall silent within a few blocks";

        const double start = history[(size_t) restart];
        for (int j = 1; j < blocksToZero; ++j)
            EXPECT_NEAR (history[(size_t) (restart + j)], start - start * j * perBlock, 1.0e-9) << j;
        EXPECT_GT (history[(size_t) zeroAt - 1], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, GainReductionValues,
                          ::testing::Values (Fall { 48000.0, false, 1, 0.5, 0.4 }, Fall { 44100.0, false, 1, 0.5, 0.4 },
                                             Fall { 48000.0, true, 1, 0.5, 0.4 }, Fall { 44100.0, true, 2, 0.5, 0.4 },
                                             Fall { 48000.0, true, 0, 0.5, 0.4 }));

//==============================================================================
TEST (SubProcessorChannels, MonoEngineHasNoRightValueAndNoSecondTiming)
{
    EngineSetup setup;
    setup.channels = 1;
    auto engine = makeEngine (setup);

    Sine sine { 1000.0, 0.5, fs };
    for (int b = 0; b < 50; ++b)
        runBlock (*engine, sine.next (1, blockSize), fs);

    EXPECT_GT (engine->getGrLeft(), 3.0);
    EXPECT_EQ (engine->getGrRight(), 0.0);
    EXPECT_EQ (engine->getGrMean(), engine->getGrLeft());

    // Only the first follower's times follow the crest factor.
    EXPECT_NE (engine->getCompressor().getFollower (0).getReleaseTime(), MCompressor<double>::ownReleaseTime);
    EXPECT_EQ (engine->getCompressor().getFollower (1).getReleaseTime(), MCompressor<double>::ownReleaseTime);
}

struct LinkCase
{
    int preparedChannels;
    bool rightFollowsLeft;
};

class StereoLink : public ::testing::TestWithParam<LinkCase>
{
};

// The same main signal on both channels, keyed by a loud left and a silent
// right detector channel: linked, both get the left's reduction; unlinked, the
// silent side passes untouched.
TEST_P (StereoLink, SharesTheReductionOnlyWhenPreparedForTwoChannels)
{
    const auto param = GetParam();
    EngineSetup setup;
    setup.channels = param.preparedChannels;
    auto engine = makeEngine (setup);

    Sine main { 1000.0, 0.5, fs };
    Sine key { 1000.0, 0.5, fs };
    juce::AudioBuffer<double> in, out;
    for (int b = 0; b < 100; ++b)
    {
        in = main.next (2, blockSize);
        out = in;
        auto detector = key.next (2, blockSize);
        detector.clear (1, 0, blockSize);
        engine->process (out, detector);
    }

    const double leftGain = out.getSample (0, 100) / in.getSample (0, 100);
    const double rightGain = out.getSample (1, 100) / in.getSample (1, 100);
    ASSERT_LT (leftGain, 0.5);

    if (param.rightFollowsLeft)
        EXPECT_NEAR (rightGain, leftGain, 1.0e-6);
    else
        EXPECT_EQ (rightGain, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Prepared, StereoLink, ::testing::Values (LinkCase { 2, true }, LinkCase { 1, false }));

//==============================================================================
// A quiet main signal keyed by a loud 100 Hz detector (an external sidechain):
// the stepped high-pass takes the bass out of the detector.
struct SidechainRun
{
    juce::AudioBuffer<double> output;
    double gainDb; // settled, from the audio
};

SidechainRun runWithSidechain (int step, int enabled)
{
    EngineSetup setup;
    setup.scHpfStep = step;
    auto engine = makeEngine (setup);
    engine->setScHpfEnabled (enabled);

    constexpr int blocks = 300;
    Sine main { 1000.0, 0.01, fs };
    Sine key { 100.0, 0.5, fs };
    SidechainRun run { juce::AudioBuffer<double> (2, blocks * blockSize), 0.0 };
    int count = 0;

    for (int b = 0; b < blocks; ++b)
    {
        const auto in = main.next (2, blockSize);
        auto block = in;
        auto detector = key.next (2, blockSize);
        engine->process (block, detector);
        clockNow() += 11;

        for (int c = 0; c < 2; ++c)
            run.output.copyFrom (c, b * blockSize, block, c, 0, blockSize);

        for (int i = 0; b >= blocks - 50 && i < blockSize; ++i)
            if (std::abs (in.getSample (0, i)) > 0.5 * main.amplitude)
            {
                run.gainDb += 20.0 * std::log10 (block.getSample (0, i) / in.getSample (0, i));
                ++count;
            }
    }

    run.gainDb /= count;
    return run;
}

bool identical (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (double) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

struct SidechainCase
{
    int step;
    int enabled;
    bool filtered;
};

void PrintTo (const SidechainCase& c, std::ostream* os)
{
    *os << "step " << c.step << (c.enabled != 0 ? ", enabled" : ", disabled");
}

class SidechainHighPass : public ::testing::TestWithParam<SidechainCase>
{
};

TEST_P (SidechainHighPass, RunsOnlyAboveStepZeroWhileEnabled)
{
    const auto param = GetParam();
    const auto unfiltered = runWithSidechain (0, 1);
    const auto run = runWithSidechain (param.step, param.enabled);
    ASSERT_LT (unfiltered.gainDb, -6.0);

    if (! param.filtered)
    {
        EXPECT_TRUE (identical (run.output, unfiltered.output));
    }
    else
    {
        EXPECT_FALSE (identical (run.output, unfiltered.output));
        EXPECT_GT (run.gainDb, unfiltered.gainDb);
    }
}

INSTANTIATE_TEST_SUITE_P (Steps, SidechainHighPass,
                          ::testing::Values (SidechainCase { 0, 0, false }, SidechainCase { 9, 0, false },
                                             SidechainCase { 1, 1, true }, SidechainCase { 9, 1, true }));

TEST (SidechainHighPass, TopStepTakesMostOfA100HzKeyAway)
{
    // 373.696 Hz, second order: about 23 dB down at 100 Hz.
    EXPECT_GT (runWithSidechain (9, 1).gainDb, runWithSidechain (0, 1).gainDb + 6.0);
}

//==============================================================================
// The two colour stages as the engine sets them up, drawing their first drift
// levels from this thread's generator in the same order.
struct ColourReference
{
    ZOV5500<double> texture { "TXTR" }, highPass { "TXHP" };

    explicit ColourReference (const juce::dsp::ProcessSpec& spec)
    {
        setUp (highPass, ZOV5500<double>::highPassMode, 22.99f, 0.575f, 1.0f, 0.1f, 60, spec);
        setUp (texture, ZOV5500<double>::bandBoostMode, 18.0f, 1.41f, 1.377f, 1.6f, 30, spec);
    }

    static void setUp (ZOV5500<double>& stage, int mode, float cutoff, float q, float amount, float depth,
                       int interval, const juce::dsp::ProcessSpec& spec)
    {
        stage.setMode (mode);
        stage.prepare (spec);
        stage.setCutoff (cutoff);
        stage.setQ (q);
        stage.updateCoefficients();
        stage.setAmount (amount);
        stage.timerCallback (ZOV5500<double>::getTimerId());
        stage.setDepth (depth);
        stage.timerCallback (ZOV5500<double>::getTimerId());
        stage.setInterval (interval);
        stage.timerCallback (ZOV5500<double>::getTimerId());
    }

    // Texture first, then the high-pass; channel after channel.
    void process (juce::AudioBuffer<double>& buffer)
    {
        for (auto* stage : { &texture, &highPass })
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, stage->processSample (c, buffer.getSample (c, i)));
            stage->snapToZero();
        }
    }
};

TEST (ColourStages, ColourTheMainSignalUnlessTheSubSwitchIsOn)
{
    // Quiet material, far below the knee: only the colour stages can change it.
    const auto input = [] (int block)
    {
        return testsignals::make (2, blockSize, [=] (int c, int i)
                                  { return 0.001 * testsignals::sine (12.0 + 50.0 * c, fs, block * blockSize + i); });
    };

    for (const bool sub : { true, false })
    {
        EngineSetup setup;
        setup.sub = sub;
        threadRandom().setSeed (7);
        ColourReference reference ({ fs, (juce::uint32) blockSize, 2 });
        auto engine = makeEngine (setup, 7);

        for (int b = 0; b < 8; ++b)
        {
            const auto in = input (b);
            const auto out = runBlock (*engine, in, fs);
            auto expected = in;
            if (! sub)
                reference.process (expected);

            ASSERT_TRUE (identical (out, expected)) << (sub ? "sub, " : "colour, ") << "block " << b;
            if (! sub)
                ASSERT_FALSE (identical (out, in));
        }
    }
}

//==============================================================================
TEST (RatioDrift, RatioReachesTheCompressorOnlyAtTheNextDrift)
{
    auto engine = makeEngine ({});
    auto block = testsignals::constant (2, 64, 0.0);
    auto detector = block;
    const auto ratio = [&] { return (double) engine->getCompressor().getRatio(); };
    const auto feel = [] (int step) { return (double) Globals::ratioFeelPointsArray[step]; };

    // The first block after construction draws at once.
    clockNow() = 5000;
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (0));
    EXPECT_LT (ratio(), feel (0) * 1.001);

    // Knee and tau factor change at once, the ratio waits.
    sendRatioStep (*engine, 3);
    EXPECT_EQ (engine->getCompressor().getKnee(), 6.0f);
    EXPECT_NEAR (engine->getCompressor().getFollower (0).getTauFactor(), 176.5f, 1.0e-3f);
    clockNow() = 5038;
    engine->process (block, detector);
    EXPECT_LT (ratio(), feel (0) * 1.001);

    clockNow() = 5040;
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (3));
    EXPECT_LT (ratio(), feel (3) * 1.001);

    // The period counts from that update, not from the change.
    sendRatioStep (*engine, 6);
    clockNow() = 5078;
    engine->process (block, detector);
    EXPECT_LT (ratio(), feel (3) * 1.001);
    clockNow() = 5080;
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (6));
}

// A host's offline render runs far faster than real time: the wall clock
// stands still here while the audio runs on.
TEST (RatioDrift, OfflineTheRatioFollowsTheAudioNotTheWallClock)
{
    auto engine = makeEngine ({});
    auto block = testsignals::constant (2, 64, 0.0);
    auto detector = block;
    const auto ratio = [&] { return (double) engine->getCompressor().getRatio(); };
    const auto feel = [] (int step) { return (double) Globals::ratioFeelPointsArray[step]; };

    // The first offline block draws at once.
    engine->setNonRealtime (true);
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (0));
    EXPECT_LT (ratio(), feel (0) * 1.001);

    // 39 ms of audio are 1872 samples: the block that begins at sample 1856
    // (38.7 ms) keeps the old ratio, the one at 1920 (40 ms) has the new.
    sendRatioStep (*engine, 3);
    for (int b = 1; b < 30; ++b)
    {
        engine->process (block, detector);
        ASSERT_LT (ratio(), feel (0) * 1.001) << b;
    }
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (3));
    EXPECT_LT (ratio(), feel (3) * 1.001);

    // In real time the wall clock rules again: long past, so it draws at once,
    // and then not before the clock moves.
    engine->setNonRealtime (false);
    sendRatioStep (*engine, 6);
    engine->process (block, detector);
    EXPECT_GE (ratio(), feel (6));
    sendRatioStep (*engine, 1);
    for (int b = 0; b < 100; ++b)
        engine->process (block, detector);
    EXPECT_GE (ratio(), feel (6));
}

TEST (RatioDrift, EveryStepGivesItsFeelRatioWithinATenthOfAPercent)
{
    auto engine = makeEngine ({});
    auto block = testsignals::constant (2, 64, 0.0);
    auto detector = block;

    for (int step = 0; step < 7; ++step)
    {
        sendRatioStep (*engine, step);
        EXPECT_EQ (engine->getCompressor().getKnee(), 12.0f - 2.0f * (float) step) << step;

        std::vector<float> ratios;
        for (int drift = 0; drift < 20; ++drift)
        {
            clockNow() += 40;
            engine->process (block, detector);
            ratios.push_back (engine->getCompressor().getRatio());
            ASSERT_GE (ratios.back(), Globals::ratioFeelPointsArray[step]) << step;
            ASSERT_LT ((double) ratios.back(), (double) Globals::ratioFeelPointsArray[step] * 1.001) << step;
        }

        // It does drift.
        EXPECT_NE (*std::min_element (ratios.begin(), ratios.end()), *std::max_element (ratios.begin(), ratios.end()));
    }
}
} // namespace
