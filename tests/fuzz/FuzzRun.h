#pragma once

#include "fuzz/TextMutator.h"

#include <chrono>
#include <iostream>
#include <string>

// How long one fuzz run goes on, from the environment: MORVANE_FUZZ_SECONDS
// runs for that long with a seed from the clock; otherwise
// MORVANE_FUZZ_ITERATIONS inputs (default 2000) from MORVANE_FUZZ_SEED
// (default 1). The seed is printed, so a failure can be run again.
namespace fuzzing
{
class FuzzRun
{
public:
    explicit FuzzRun (std::string nameToPrint)
        : name (std::move (nameToPrint)), seconds (environmentNumber ("MORVANE_FUZZ_SECONDS", 0)),
          iterations (environmentNumber ("MORVANE_FUZZ_ITERATIONS", 2000)),
          seed (environmentNumber ("MORVANE_FUZZ_SEED", seconds > 0 ? juce::Time::currentTimeMillis() : 1)),
          deadline (std::chrono::steady_clock::now() + std::chrono::seconds (seconds))
    {
        std::cout << name << " fuzz seed " << seed << std::endl;
    }

    ~FuzzRun() { std::cout << name << " fuzz ran " << done << " inputs" << std::endl; }

    // Counts one more input; false once the run is over.
    bool next()
    {
        if (seconds > 0 ? std::chrono::steady_clock::now() >= deadline : done >= iterations)
            return false;
        ++done;
        return true;
    }

    juce::int64 inputs() const { return done; }
    juce::int64 seedUsed() const { return seed; }

private:
    const std::string name;
    const juce::int64 seconds;
    const juce::int64 iterations;
    const juce::int64 seed;
    const std::chrono::steady_clock::time_point deadline;
    juce::int64 done = 0;
};
} // namespace fuzzing
