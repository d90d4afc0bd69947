/*
 * Checks the engine's real-time behaviour in every oversampling mode. Blocks with no samples must
 * leave the gain-reduction values exactly as they were, and blocks with no channels must at least
 * keep them finite. After a first block, processing must make no heap allocation on the calling
 * thread, including for shorter blocks and when an oversampling change is applied inside
 * process(). The detector's high-pass corner may move only at the base rate. Modes reach a running
 * engine as two parameter changes between blocks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/AllocationCounter.h"
#include "support/SubProcessorTesting.h"
#include "support/TestSignals.h"

namespace
{
using namespace enginetesting;

constexpr double fs = 48000.0;

const auto allModes = ::testing::Values (Mode { false, 1 }, Mode { true, 0 }, Mode { true, 1 }, Mode { true, 2 });

// The engine only stores these two values; a running engine applies them at the start of its next
// process() call.
void setMode (SubProcessor& engine, Mode mode)
{
    engine.parameterChanged (Params::OversamplingOn, mode.on ? 1.0f : 0.0f);
    engine.parameterChanged (Params::OversamplingType, (float) mode.type);
}

std::unique_ptr<SubProcessor> makeEngineIn (Mode mode)
{
    EngineSetup setup;
    setup.sub = false;
    setup.oversampling = mode.on;
    setup.oversamplingType = mode.type;
    setup.scHpfStep = 5;
    return makeEngine (setup);
}

juce::AudioBuffer<double> material (int block, int numSamples)
{
    // Every third block (2, 5, 8 …) is near silent at 0.001, so the compressor keeps attacking and
    // releasing; channel 0 is 70 Hz and channel 1 is 370 Hz.
    const double amplitude = block % 3 == 2 ? 0.001 : 0.8;
    return testsignals::make (2, numSamples, [=] (int c, int i)
                              { return amplitude * testsignals::sine (70.0 + 300.0 * c, fs, block * 4096 + i); });
}

class EmptyBlocks : public ::testing::TestWithParam<Mode>
{
};

TEST_P (EmptyBlocks, LeaveEveryValueAsItWas)
{
    auto engine = makeEngineIn (GetParam());
    // Two channels of zero samples: process() must return without moving the envelopes or the
    // gain-reduction values.
    juce::AudioBuffer<double> empty (2, 0), emptyDetector (2, 0);

    // Straight after prepare the values stay at their start.
    engine->process (empty, emptyDetector);
    // -50 is the value the gain reduction starts from after prepare, so an empty block straight
    // after prepare must leave it there.
    EXPECT_EQ (engine->getGrLeft(), -50.0);
    EXPECT_EQ (engine->getGrMean(), -50.0);

    for (int b = 0; b < 10; ++b)
        runBlock (*engine, material (b, 512), fs);
    const double values[] = { engine->getGrLeft(), engine->getGrRight(), engine->getGrMean() };
    // The loud blocks must have pushed the reduction above zero, or the comparison below could not
    // show that empty blocks leave a moving value alone.
    ASSERT_GT (values[0], 0.0);

    for (int b = 0; b < 3; ++b)
        engine->process (empty, emptyDetector);
    EXPECT_EQ (engine->getGrLeft(), values[0]);
    EXPECT_EQ (engine->getGrRight(), values[1]);
    EXPECT_EQ (engine->getGrMean(), values[2]);

    // Processing goes on normally afterwards.
    const auto out = runBlock (*engine, material (10, 512), fs);
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (std::isfinite (engine->getGrLeft()));
    EXPECT_TRUE (std::isfinite (engine->getGrMean()));
}

TEST_P (EmptyBlocks, ABufferWithoutChannelsKeepsTheValuesFinite)
{
    auto engine = makeEngineIn (GetParam());
    // The other degenerate shape, with 512 samples but no channels; here only finiteness is
    // required, not unchanged values.
    juce::AudioBuffer<double> none (0, 512), noDetector (0, 512);
    engine->process (none, noDetector);

    EXPECT_TRUE (std::isfinite (engine->getGrLeft()));
    EXPECT_TRUE (std::isfinite (engine->getGrRight()));
    EXPECT_TRUE (std::isfinite (engine->getGrMean()));
}

INSTANTIATE_TEST_SUITE_P (Modes, EmptyBlocks, allModes);

//==============================================================================
class NoAllocation : public ::testing::TestWithParam<Mode>
{
};

// Runs blocks of the given lengths in place from preallocated buffers and
// returns the allocations the calling thread made meanwhile.
size_t allocationsWhileProcessing (SubProcessor& engine, std::initializer_list<int> lengths)
{
    // Sized through setSize, whose reserve a later setSize within it reuses.
    juce::AudioBuffer<double> main, detector;
    // Sized to the full 512 before counting, so the shorter blocks below shrink within storage
    // that already exists.
    main.setSize (2, 512);
    detector.setSize (2, 512);
    std::vector<juce::AudioBuffer<double>> inputs;
    int block = 0;
    for (int length : lengths)
        inputs.push_back (material (block++, length));

    // The inputs are built before the counter starts, so only allocations made by setSize,
    // copyFrom and process are counted.
    AllocationCounter counter;
    for (const auto& input : inputs)
    {
        const int n = input.getNumSamples();
        // The fifth argument asks JUCE to avoid reallocating, so going down to 1 sample and back
        // up to 512 reuses the existing storage.
        main.setSize (2, n, false, false, true);
        detector.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
        {
            main.copyFrom (c, 0, input, c, 0, n);
            detector.copyFrom (c, 0, input, c, 0, n);
        }
        engine.process (main, detector);
        // One block of test clock: 512 samples at 48 kHz is about 10.7 ms, rounded up to 11.
        clockNow() += 11;
    }
    return counter.count();
}

TEST_P (NoAllocation, InSteadyStateAfterAFirstBlock)
{
    auto engine = makeEngineIn (GetParam());
    // This first block may allocate and is not counted; only the blocks that follow must be
    // allocation-free.
    allocationsWhileProcessing (*engine, { 512 });

    EXPECT_EQ (allocationsWhileProcessing (*engine, { 512, 512, 512, 512, 512, 512, 512, 512 }), 0u);
}

TEST_P (NoAllocation, ForShorterBlocksThanPrepared)
{
    auto engine = makeEngineIn (GetParam());
    allocationsWhileProcessing (*engine, { 512 });

    EXPECT_EQ (allocationsWhileProcessing (*engine, { 256, 512, 100, 1, 512, 300 }), 0u);
}

TEST_P (NoAllocation, WhenAnOversamplingChangeIsApplied)
{
    auto engine = makeEngineIn ({ false, 1 });
    allocationsWhileProcessing (*engine, { 512 });

    // Into this mode and back out through every other one; the changes arrive
    // on this thread between blocks and are applied inside process().
    for (const Mode next : { GetParam(), Mode { true, 2 }, Mode { true, 0 }, Mode { false, 0 }, Mode { true, 1 } })
    {
        setMode (*engine, next);
        // These changes arrive in the same gap between blocks as the mode switch, so the two
        // counted blocks cover applying all of them.
        sendRatioStep (*engine, 4);
        engine->parameterChanged (Params::Hammer, 1.0f);
        engine->parameterChanged (Params::ScHpf, 8.0f);
        EXPECT_EQ (allocationsWhileProcessing (*engine, { 512, 512 }), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, NoAllocation, allModes);

//==============================================================================
// With oversampling on, the side path cannot reach the output, so the
// detector's high-pass stays at rest whatever the material; at the base rate
// loud bass moves it up.
TEST (DetectorCorner, MovesOnlyAtTheBaseRate)
{
    // 40 Hz bass at 0.9 for 50 blocks is loud enough to raise the base-rate corner above its
    // resting 20 Hz.
    for (const Mode mode : { Mode { false, 1 }, Mode { true, 0 }, Mode { true, 1 }, Mode { true, 2 } })
    {
        auto engine = makeEngineIn (mode);
        Sine bass { 40.0, 0.9, fs };
        for (int b = 0; b < 50; ++b)
            runBlock (*engine, bass.next (2, 512), fs);

        // Channel 0's corner. With oversampling on it must stay at exactly 20 Hz, the same value a
        // freshly re-prepared detector shows in the settings tests.
        const float corner = engine->getDetectorHighPass().getHighPass().getFrequency (0);
        if (mode.on)
            EXPECT_EQ (corner, 20.0f) << mode.type;
        else
            EXPECT_GT (corner, 21.0f);
    }
}
} // namespace
