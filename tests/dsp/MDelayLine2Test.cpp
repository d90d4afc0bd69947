/*
 * Tests MDelayLine2, an integer delay per channel over the first two channels. Each test pushes a
 * ramp through the line in blocks and checks that the output is exactly the ramp shifted by the
 * delay, with zeros in front. runRamp handles the block boundaries and expectDelayedRamp builds
 * the expected samples, so every test shares one definition of correct output. The cases cover
 * delays across block edges, buffer wraparound, clamping of out-of-range requests, extra channels
 * left untouched and re-preparation.
 */
#include <gtest/gtest.h>

#include <limits>

#include "dsp/MDelayLine2.h"
#include "support/TestSignals.h"

namespace
{
constexpr juce::dsp::ProcessSpec stereo48k{48000.0, 64, 2};

// Runs `total` samples of a ramp 1, 2, 3, ... through the line in blocks of
// `blockSize` and returns what came out, channel by channel.
juce::AudioBuffer<double> runRamp (MDelayLine2& line, int numChannels, int total, int blockSize)
{
    juce::AudioBuffer<double> output (numChannels, total);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        // Each block continues the ramp from 1 + start, so the signal runs unbroken across block
        // edges.
        auto block = testsignals::ramp (numChannels, n, 1.0 + start);
        line.process (block);

        for (int c = 0; c < numChannels; ++c)
            output.copyFrom (c, start, block, c, 0, n);
    }

    return output;
}

void expectDelayedRamp (const juce::AudioBuffer<double>& output, int channel, int delay)
{
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        // Channel c's ramp is offset by 1000 x c; with delay 3, channel 1 should read 0, 0, 0,
        // 1001, 1002 and so on.
        const double expected = i < delay ? 0.0 : 1.0 + (i - delay) + channel * 1000.0;
        ASSERT_EQ (output.getSample (channel, i), expected) << "channel " << channel << " sample " << i;
    }
}

class DelayLineDelay : public ::testing::TestWithParam<int>
{
};

TEST_P (DelayLineDelay, StartsFromSilenceThenGivesTheInputFromItsStart)
{
    MDelayLine2 line;
    line.prepare (stereo48k);
    line.setDelay (GetParam());

    // Blocks of 7 so the delay straddles block boundaries.
    const auto output = runRamp (line, 2, 300, 7);

    expectDelayedRamp (output, 0, GetParam());
    expectDelayedRamp (output, 1, GetParam());
}

// 64 is the prepared block size and 49 is a whole number of the 7-sample blocks used.
INSTANTIATE_TEST_SUITE_P (Delays, DelayLineDelay, ::testing::Values (0, 1, 20, 49, 64, 250));

// A one-second buffer at a low rate, so the positions wrap many times: the
// delay stays exact all the way round, up to the buffer's last slot.
TEST (DelayLine, StaysExactOverManyTurnsOfItsBuffer)
{
    for (const int delay : { 0, 1, 37, 499, 500 })
    {
        MDelayLine2 line;
        line.prepare ({ 400.0, 64, 2 });
        // The largest delay is one less than the buffer length, so 500 is the last slot here; 5000
        // samples wrap the buffer almost ten times.
        ASSERT_EQ (line.getBufferLength(), 501);
        line.setDelay (delay);

        const auto output = runRamp (line, 2, 5000, 61);
        expectDelayedRamp (output, 0, delay);
        expectDelayedRamp (output, 1, delay);
    }
}

struct OutOfRange
{
    bool prepared;
    int requested;
    int expected;
};

// Lets gtest print each parameter readably in failure messages.
void PrintTo (const OutOfRange& r, std::ostream* os)
{
    *os << (r.prepared ? "prepared, " : "unprepared, ") << r.requested;
}

class DelayLineOutOfRange : public ::testing::TestWithParam<OutOfRange>
{
};

TEST_P (DelayLineOutOfRange, ClampsToTheBufferAndDelaysByThat)
{
    const auto param = GetParam();
    MDelayLine2 line;

    if (param.prepared)
        line.prepare ({1000.0, 64, 2});

    line.setDelay (param.requested);
    // Requests are clamped to 0 to bufferLength - 1: at 1000 Hz the top is 999, INT_MAX included,
    // and an unprepared line tops out at 500.
    ASSERT_EQ (line.getDelay (0), param.expected);
    ASSERT_EQ (line.getDelay (1), param.expected);

    // Two full buffer lengths plus 50 samples make the clamped delay pass through a wraparound.
    const auto output = runRamp (line, 2, 2 * line.getBufferLength() + 50, 64);
    expectDelayedRamp (output, 0, param.expected);
    expectDelayedRamp (output, 1, param.expected);
}

INSTANTIATE_TEST_SUITE_P (Delays, DelayLineOutOfRange,
                          ::testing::Values (OutOfRange{true, -5, 0}, OutOfRange{true, 999, 999},
                                             OutOfRange{true, 1000, 999},
                                             OutOfRange{true, std::numeric_limits<int>::max(), 999},
                                             OutOfRange{true, std::numeric_limits<int>::min(), 0},
                                             OutOfRange{false, 20, 20}, OutOfRange{false, 5000, 500},
                                             OutOfRange{false, -1, 0}));

TEST (DelayLine, DelaysOnlyTheFirstTwoChannels)
{
    MDelayLine2 line;
    line.prepare ({48000.0, 64, 4});
    // setDelay with a channel index sets that channel only.
    line.setDelay (0, 3);
    line.setDelay (1, 5);

    const auto output = runRamp (line, 4, 100, 16);

    expectDelayedRamp (output, 0, 3);
    expectDelayedRamp (output, 1, 5);
    // Channels 2 and 3 come out unchanged, as if their delay were zero.
    expectDelayedRamp (output, 2, 0);
    expectDelayedRamp (output, 3, 0);
}

TEST (DelayLine, PassesChannelsItWasNotPreparedFor)
{
    MDelayLine2 line;
    line.prepare ({48000.0, 64, 1});
    line.setDelay (10);

    const auto output = runRamp (line, 2, 100, 16);

    expectDelayedRamp (output, 0, 10);
    // A line prepared for one channel still passes a second channel through undelayed.
    expectDelayedRamp (output, 1, 0);
}

TEST (DelayLine, PrepareRestartsFromSilenceAndKeepsTheDelay)
{
    MDelayLine2 line;
    line.prepare (stereo48k);
    line.setDelay (20);
    runRamp (line, 2, 100, 64);

    // Re-preparing empties the buffer, so the first 20 samples are zero again, but the delay
    // setting is kept.
    line.prepare (stereo48k);
    EXPECT_EQ (line.getDelay (0), 20);

    const auto output = runRamp (line, 2, 100, 64);
    expectDelayedRamp (output, 0, 20);
    expectDelayedRamp (output, 1, 20);
}

TEST (DelayLine, MarksASilentBufferAsSounding)
{
    MDelayLine2 line;
    line.prepare (stereo48k);
    line.setDelay (2);

    auto first = testsignals::constant (2, 4, 1.0);
    line.process (first);

    juce::AudioBuffer<double> silent (2, 4);
    silent.clear();
    line.process (silent);

    // The delayed tail of the first block makes this buffer non-silent, so the line must drop the
    // cleared flag; a caller trusting the flag would skip the two ones at the start.
    EXPECT_FALSE (silent.hasBeenCleared());
    EXPECT_EQ (silent.getSample (0, 0), 1.0);
    // With delay 2, the last two samples of the constant block come out first, then zeros.
    EXPECT_EQ (silent.getSample (1, 1), 1.0);
    EXPECT_EQ (silent.getSample (0, 2), 0.0);
}
} // namespace
