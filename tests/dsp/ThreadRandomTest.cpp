/*
 * Checks that `threadRandom` gives each thread its own generator, the same one on every call
 * within a thread, and that drift draws stay in [0, 0.01).
 */
#include <gtest/gtest.h>
#include <thread>

#include "dsp/ThreadRandom.h"

TEST (ThreadRandom, EachThreadHasItsOwnGenerator)
{
    juce::Random* mine = &threadRandom();
    juce::Random* other = nullptr;
    std::thread ([&] { other = &threadRandom(); }).join();
    EXPECT_NE (mine, other);
    EXPECT_EQ (mine, &threadRandom());
}

TEST (ThreadRandom, DriftStaysBelowOnePercent)
{
    for (int i = 0; i < 10000; ++i)
    {
        const double r = threadRandomDrift();
        ASSERT_GE (r, 0.0);
        ASSERT_LT (r, 0.01);
    }
}
