#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/AllocationCounter.h"

// The zero-allocation checks elsewhere are only as good as the counter.
namespace
{
TEST (AllocationCounter, SeesOperatorNewAndTheFrameworksHeapBlocks)
{
    // First uses may add one-off registrations, so only growth is checked.
    AllocationCounter counter;

    auto object = std::make_unique<int> (3);
    const auto afterNew = counter.count();
    EXPECT_GE (afterNew, 1u);

    juce::AudioBuffer<double> buffer (2, 512);
    const auto afterBuffer = counter.count();
    EXPECT_GT (afterBuffer, afterNew);

    buffer.setSize (2, 4096, false, false, true);
    EXPECT_GT (counter.count(), afterBuffer);
}

TEST (AllocationCounter, IgnoresOtherThreadsAndNests)
{
    AllocationCounter outer;
    std::thread ([] { std::vector<int> elsewhere (100); }).join();
    const auto afterThread = outer.count();

    {
        AllocationCounter inner;
        std::vector<int> here (100);
        EXPECT_EQ (inner.count(), 1u);
    }

    EXPECT_EQ (outer.count(), afterThread + 1);
}
} // namespace
