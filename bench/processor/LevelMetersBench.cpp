#include <benchmark/benchmark.h>

#include "processor/LevelMeters.h"

// One block's input or output metering: both channels' peaks and RMS window
// entries, stereo, 48 kHz, 512 samples. Reported per stereo frame.
namespace
{
void measure (benchmark::State& state)
{
    LevelMeters meters (48000.0);
    meters.reset (48000.0, 512);
    juce::AudioBuffer<double> block (2, 512);
    juce::Random random (2);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            block.setSample (c, i, random.nextDouble() - 0.5);

    for (auto _ : state)
        meters.measure (LevelMeters::Point::input, block, 2, 2);

    state.counters["ns_per_frame"] = benchmark::Counter ((double)state.iterations() * 512,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (measure)->Name ("LevelMeters::measure/stereo512");
} // namespace
