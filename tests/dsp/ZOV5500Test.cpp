/*
 * Tests ZOV5500<double> colour stages: a per-channel filter whose filtered part is scaled by a
 * drift level t that each timer tick redraws in [amount, amount × (1 + depth / 100)). The tests
 * check the drift ranges of the two setups SubProcessor uses, the first draw after new settings,
 * the responses of the band-boost and high-pass modes, recovery through `snapToZero` from tiny or
 * non-finite states, channels the stage does not know, and timer draws on the message thread while
 * audio runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "dsp/SubProcessor.h"
#include "dsp/ZOV5500.h"
#include "support/TestSignals.h"

namespace
{
using Stage = ZOV5500<double>;

// The compressor engine's set-up of its two stages.
struct StageSetup
{
    const char* name;
    Stage::Setup values;
};

// The setups come from SubProcessor itself, so these tests follow the engine's values.
constexpr StageSetup txhp{"TXHP", SubProcessor::highPassColour};
constexpr StageSetup txtr{"TXTR", SubProcessor::textureColour};

void setUp (Stage& stage, const StageSetup& setup, const juce::dsp::ProcessSpec& spec)
{
    stage.setUp (setup.values, spec);
}

constexpr juce::dsp::ProcessSpec stereo48k{48000.0, 512, 2};

// `low` and `high` are the documented extremes of t for a setup, which 5000 draws are expected to
// reach.
struct DriftRange
{
    StageSetup setup;
    double low;
    double high;
};

void PrintTo (const DriftRange& range, std::ostream* os)
{
    *os << range.setup.name;
}

class ColourDrift : public ::testing::TestWithParam<DriftRange>
{
};

TEST_P (ColourDrift, StaysInItsRangeAndCoversIt)
{
    const auto param = GetParam();
    Stage stage (param.setup.name);
    setUp (stage, param.setup, stereo48k);

    const double amount = (double)param.setup.values.amount;
    // Depth is a percentage: `top` is amount × (1 + depth × 0.01).
    const double top = amount * (1.0 + (double)param.setup.values.depth * 0.01);
    double lowest = stage.getDriftLevel();
    double highest = lowest;

    for (int i = 0; i < 5000; ++i)
    {
        // Only the stage's own timer id makes a draw.
        stage.timerCallback (Stage::getTimerId());
        const double t = stage.getDriftLevel();
        ASSERT_GE (t, amount);
        ASSERT_LT (t, top);
        lowest = std::min (lowest, t);
        highest = std::max (highest, t);
    }

    // The documented range, to its printed precision.
    EXPECT_NEAR (lowest, param.low, (top - amount) * 0.01);
    EXPECT_NEAR (highest, param.high, (top - amount) * 0.01);
    EXPECT_LT (highest, param.high + 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Stages, ColourDrift,
                          ::testing::Values (DriftRange{txhp, 1.0, 1.001}, DriftRange{txtr, 1.377, 1.39903}));

TEST (ColourStage, TheFirstDrawAfterSetUpUsesTheNewAmountAndDepth)
{
    Stage stage ("TXTR");
    stage.prepare (stereo48k);

    // Setting amount and depth does not redraw, so t reads 1.0 until the next tick; with depth 0
    // the range collapses and the draw gives exactly 2.0.
    stage.setAmount (2.0);
    stage.setDepth (0.0);
    EXPECT_EQ (stage.getDriftLevel(), 1.0);
    stage.timerCallback (Stage::getTimerId());
    EXPECT_EQ (stage.getDriftLevel(), 2.0);

    stage.setAmount (-1.0);
    // For a negative amount the range flips: −1 × (1 + 50 × 0.01) = −1.5, so t lands in (−1.5,
    // −1].
    stage.setDepth (50.0);
    stage.timerCallback (Stage::getTimerId());
    EXPECT_LE (stage.getDriftLevel(), -1.0);
    EXPECT_GT (stage.getDriftLevel(), -1.5);

    // Another timer's identifier draws nothing.
    const double before = stage.getDriftLevel();
    stage.timerCallback (Stage::getTimerId() + 1);
    EXPECT_EQ (stage.getDriftLevel(), before);
}

TEST (ColourStage, BandBoostWithNoLevelPassesTheInput)
{
    Stage stage ("TXTR");
    setUp (stage, txtr, stereo48k);
    // Amount 0 makes the next draw give t = 0, so band boost adds nothing and both channels must
    // return their input exactly.
    stage.setAmount (0.0);
    stage.timerCallback (Stage::getTimerId());

    for (int i = 0; i < 2000; ++i)
    {
        const double x = std::sin (0.05 * i) + 0.3 * std::sin (0.0021 * i);
        ASSERT_EQ (stage.processSample (0, x), x) << i;
        ASSERT_EQ (stage.processSample (1, -x), -x) << i;
    }
}

// Steady-state amplitude of the stage's output for a unit sine, from its mean
// square over 0.1 s (a whole number of periods for the frequencies used here).
double responseAt (Stage& stage, double frequency)
{
    // One second (48000 samples) to settle, then 0.1 s (4800 samples) is measured.
    const int settle = (int)stereo48k.sampleRate;
    const int measured = (int)stereo48k.sampleRate / 10;
    double sumOfSquares = 0.0;

    for (int i = 0; i < settle + measured; ++i)
    {
        const double y = stage.processSample (0, testsignals::sine (frequency, stereo48k.sampleRate, i));

        if (i >= settle)
            sumOfSquares += y * y;
    }

    // A sine of amplitude A has mean square A² / 2, so sqrt (2 × mean) gives back A; an input
    // passed unchanged gives 1.
    return std::sqrt (2.0 * sumOfSquares / measured);
}

struct Response
{
    int mode;
    double amount;
    double frequency;
    double expected;
};

void PrintTo (const Response& r, std::ostream* os)
{
    *os << "mode " << r.mode << ", t " << r.amount << ", " << r.frequency << " Hz";
}

class ColourResponse : public ::testing::TestWithParam<Response>
{
};

TEST_P (ColourResponse, ScalesTheFilteredPartByTheDriftLevel)
{
    const auto param = GetParam();
    Stage stage ("stage");
    // The mode is set before `prepare`, and the cutoff and Q take effect only with
    // `updateCoefficients`.
    stage.setMode (param.mode);
    stage.prepare (stereo48k);
    stage.setCutoff (1000.0);
    stage.setQ ((double)1.41f);
    stage.updateCoefficients();
    stage.setAmount (param.amount);
    // A single draw sets the t that the expected amplitudes are built on.
    stage.timerCallback (Stage::getTimerId());

    EXPECT_NEAR (responseAt (stage, param.frequency), param.expected, 2.0e-3);
}

// At the cutoff the band-pass peaks at Q times the input: the boost adds t there
// (t / 3 when t is negative); the high-pass passes t far above its cutoff.
INSTANTIATE_TEST_SUITE_P (Modes, ColourResponse,
                          ::testing::Values (Response{Stage::bandBoostMode, 1.377, 1000.0, 2.377},
                                             Response{Stage::bandBoostMode, -1.5, 1000.0, 0.5},
                                             Response{Stage::bandBoostMode, 1.377, 20.0, 1.0},
                                             Response{Stage::highPassMode, 1.2, 20000.0, 1.2},
                                             Response{Stage::highPassMode, 1.2, 10.0, 1.2e-4},
                                             Response{3, 1.2, 1000.0, 1.0}));

TEST (ColourStage, SnapToZeroFlushesTinyStates)
{
    Stage stage ("TXHP");
    setUp (stage, txhp, stereo48k);

    // Inputs of 1e-10 leave tiny values in both channels' state.
    stage.processSample (0, 1.0e-10);
    stage.processSample (1, 1.0e-10);
    stage.snapToZero();

    // After `snapToZero`, a zero input must give exactly zero, with nothing left over.
    EXPECT_EQ (stage.processSample (0, 0.0), 0.0);
    EXPECT_EQ (stage.processSample (1, 0.0), 0.0);
}

// The engine snaps once per block: a stage that took an infinity (or a NaN)
// on one channel starts that channel's next block from silence, as a fresh
// stage would; the other channel goes on untouched.
TEST (ColourStage, ANonFiniteSampleLeavesAChannelAtTheEndOfItsBlock)
{
    for (const auto& setup : {txtr, txhp})
    {
        SCOPED_TRACE (setup.name);
        // `stage` takes an infinity on channel 0 at sample 100, `fresh` processes nothing until
        // the second block, and `clean` processes only clean channel 1.
        Stage stage (setup.name), fresh (setup.name), clean (setup.name);
        for (auto* s : {&stage, &fresh, &clean})
        {
            threadRandom().setSeed (3); // the same drift level for all three
            setUp (*s, setup, stereo48k);
        }
        const auto input = [] (int i) { return std::sin (0.05 * i) + 0.3 * std::sin (0.0021 * i); };

        for (int i = 0; i < 256; ++i)
        {
            const double x = i == 100 ? std::numeric_limits<double>::infinity() : input (i);
            stage.processSample (0, x);
            stage.processSample (1, input (i));
            clean.processSample (1, input (i));
        }
        // One snap per block of 256, as the engine does it.
        stage.snapToZero();
        clean.snapToZero();

        for (int i = 256; i < 512; ++i)
        {
            // Channel 0 must match a fresh stage sample for sample, and channel 1 must match the
            // stage that never saw the infinity.
            ASSERT_EQ (stage.processSample (0, input (i)), fresh.processSample (0, input (i))) << i;
            ASSERT_EQ (stage.processSample (1, input (i)), clean.processSample (1, input (i))) << i;
        }
    }
}

TEST (ColourStage, UnknownChannelsPassUntouched)
{
    Stage stage ("TXTR");
    // An unprepared stage passes the sample through, as do channels 1 and −1 on a one-channel
    // stage.
    EXPECT_EQ (stage.processSample (0, 0.5), 0.5);

    setUp (stage, txtr, {48000.0, 64, 1});
    EXPECT_EQ (stage.processSample (1, 0.5), 0.5);
    EXPECT_EQ (stage.processSample (-1, 0.5), 0.5);
}

TEST (ColourStage, ItsTimerDrawsOnTheMessageThreadWhileAudioRuns)
{
    Stage stage ("TXTR");
    setUp (stage, txtr, stereo48k);

    // An impossible level, then the real settings without a draw: only the timer
    // can bring t back into range.
    stage.setAmount (5.0);
    stage.setDepth (0.0);
    // Depth 0 makes this draw exactly 5.0, outside the 1.4 bound checked at the end.
    stage.timerCallback (Stage::getTimerId());
    stage.setAmount (txtr.values.amount);
    stage.setDepth (txtr.values.depth);
    // The timer is restarted with interval 5, so only its callbacks on the message loop can redraw
    // t.
    stage.setInterval (5);
    stage.restartTimer();

    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            // The audio thread alternates between channels 0 and 1 until the dispatch loop
            // returns.
            for (int i = 0; !done.load(); ++i)
                stage.processSample (i % 2, std::sin (0.01 * i));
        });

    // Runs this thread's message loop for 200 ms, which delivers the timer callbacks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    done = true;
    audio.join();

    EXPECT_GE (stage.getDriftLevel(), (double)txtr.values.amount);
    EXPECT_LT (stage.getDriftLevel(), 1.4);
    EXPECT_EQ (stage.getInterval(), 5);
}
} // namespace
