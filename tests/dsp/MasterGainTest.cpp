/*
 * Tests MasterGain, which scales a block by a gain moving linearly from the previous gain to the
 * target across the block, starting from 0 after construction. The target is held exactly once
 * reached. Silent and empty buffers still move the gain on, targets may be set from another
 * thread, and processing must not allocate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dsp/MasterGain.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

namespace
{
// From 0 to a target of 1 over four samples, sample i gets i/4 (0, 0.25, 0.5, 0.75). The target
// itself is first reached on the next block.
TEST (MasterGain, FirstBlockFadesInFromSilence)
{
    MasterGain gain;
    gain.setTargetGain (1.0);

    auto block = testsignals::constant (2, 4, 1.0);
    gain.process (block);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (block.getSample (c, 0), 0.0);
        EXPECT_EQ (block.getSample (c, 1), 0.25);
        EXPECT_EQ (block.getSample (c, 3), 0.75);
    }
}

TEST (MasterGain, ReachesANewTargetWithinOneBlockThenHoldsIt)
{
    MasterGain gain;
    gain.setTargetGain (1.0);
    auto first = testsignals::constant (2, 4, 1.0);
    gain.process (first);

    gain.setTargetGain (0.0);
    auto ramp = testsignals::constant (2, 4, 1.0);
    gain.process (ramp);

    // The ramp from 1 to 0 takes the same steps as the fade-in; after it, the gain holds 0
    // exactly.
    const double expected[] = {1.0, 0.75, 0.5, 0.25};

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (ramp.getSample (c, i), expected[i]) << c << " " << i;

    auto after = testsignals::constant (2, 4, 1.0);
    gain.process (after);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (testsignals::peak (after, c, 0, 4), 0.0);
}

TEST (MasterGain, AConstantTargetScalesExactlyFromTheSecondBlockOn)
{
    MasterGain gain;
    // A non-round dB value checks that the held gain multiplies each sample by exactly the target,
    // with no rounding left over from the ramp.
    const double target = juce::Decibels::decibelsToGain (-7.3);
    gain.setTargetGain (target);

    for (int block = 0; block < 4; ++block)
    {
        auto buffer = testsignals::make (2, 37, [] (int c, int i) { return std::sin (0.1 * i) + c; });
        const auto input = buffer;
        gain.process (buffer);

        // Block 0 is the fade-in from 0, so its samples are not plain multiples of the target.
        if (block == 0)
            continue;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 37; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i) * target);
    }
}

TEST (MasterGain, ASilentBufferIsLeftAloneButTheGainMovesOn)
{
    MasterGain gain;
    gain.setTargetGain (0.5);

    juce::AudioBuffer<double> silent (2, 16);
    silent.clear();
    gain.process (silent);

    // The cleared flag must survive, so the silent buffer was not written to, yet the previous
    // gain has already reached the target.
    EXPECT_TRUE (silent.hasBeenCleared());
    EXPECT_EQ (gain.getPreviousGain(), 0.5);

    auto next = testsignals::constant (2, 16, 1.0);
    gain.process (next);
    EXPECT_EQ (next.getSample (0, 0), 0.5);
    EXPECT_EQ (next.getSample (1, 15), 0.5);
}

TEST (MasterGain, AnEmptyBufferStillMovesTheGain)
{
    MasterGain gain;
    gain.setTargetGain (2.0);
    juce::AudioBuffer<double> empty (2, 0);
    gain.process (empty);
    EXPECT_EQ (gain.getPreviousGain(), 2.0);
}

// The listener sets targets between 0 and 0.9, so any ramp applied to 1.0 stays within 1.0 in
// magnitude. The counter starts after the thread is made, so the thread's own allocation is not
// counted.
TEST (MasterGain, TakesTargetsFromAnotherThreadWithoutAllocating)
{
    MasterGain gain;
    std::atomic<bool> done{false};

    std::thread listener (
        [&]
        {
            for (int i = 0; !done.load(); ++i)
                gain.setTargetGain ((i % 10) / 10.0);
        });

    auto buffer = testsignals::constant (2, 64, 1.0);
    AllocationCounter counter;

    for (int block = 0; block < 2000; ++block)
    {
        gain.process (buffer);

        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::abs (buffer.getSample (0, i)) <= 1.0);

        // The buffer is refilled with 1.0 because process scales it in place.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0, 64);
    }

    EXPECT_EQ (counter.count(), 0u);
    done = true;
    listener.join();
}
} // namespace
