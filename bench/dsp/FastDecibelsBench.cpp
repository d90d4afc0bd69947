#include "bench/dsp/BenchSignals.h"
#include "dsp/SoftKnee.h"

// The gain computers' level above the threshold for a block of envelope
// values in compression: the library's logarithm against the fast level
// (both give the same floats), one at a time and two at once.
namespace
{
std::vector<double> envelopes()
{
    std::vector<double> values (2 * bench::blockSize);
    juce::Random random (3);
    for (auto& value : values)
        value = std::pow (10.0, (-20.0 + 26.0 * random.nextDouble()) / 20.0);
    return values;
}

void library (benchmark::State& state)
{
    const auto values = envelopes();
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
        for (const double value : values)
            benchmark::DoNotOptimize ((float) (SoftKnee::levelDb (value) - (double) -14.0f));
}
BENCHMARK (library)->Name ("SoftKnee::levelAbove/stereo512/library");

void fast (benchmark::State& state)
{
    const auto values = envelopes();
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
        for (const double value : values)
            benchmark::DoNotOptimize (SoftKnee::levelAbove (value, -14.0f));
}
BENCHMARK (fast)->Name ("SoftKnee::levelAbove/stereo512/fast");

void fastPairs (benchmark::State& state)
{
    const auto values = envelopes();
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        for (size_t i = 0; i < values.size(); i += 2)
        {
            float first, second;
            SoftKnee::levelsAbove (samplePair (values[i], values[i + 1]), -14.0f, first, second);
            benchmark::DoNotOptimize (first);
            benchmark::DoNotOptimize (second);
        }
    }
}
BENCHMARK (fastPairs)->Name ("SoftKnee::levelsAbove/stereo512/fast-pairs");
} // namespace
