#include <benchmark/benchmark.h>

#include "dsp/M_OS.h"

// Up/down round trip of a stereo main signal through M_OS in 512-sample blocks,
// reported per base-rate sample (one stereo frame) as "time_per_sample".
namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<double> noiseBlock()
{
    juce::AudioBuffer<double> block (2, blockSize);
    juce::Random random (42);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (c, i, random.nextDouble() * 2.0 - 1.0);

    return block;
}

// Arguments: oversampling type and sample rate. At 48 kHz type 0 is the own 2x
// path, type 1 the framework's 2x (p = 1) and type 2 its 8x (p = 3); the framework's
// 4x (p = 2) is only chosen at 88.2 to 96 kHz, and its cost per sample does not
// depend on the rate.
void roundTrip (benchmark::State& state)
{
    const int type = (int)state.range (0);
    const double sampleRate = (double)state.range (1);

    M_OS os;
    os.prepareOS ({sampleRate, blockSize, 2});
    os.setOsOn (true);
    os.setOsType (type);
    os.updateOS();
    state.SetLabel ("type " + std::to_string (type) + ", power " + std::to_string (os.getPower()));

    const auto input = noiseBlock();
    auto block = input;

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        benchmark::DoNotOptimize (os.processMainUp (block).getChannelPointer (0));
        os.processMainDown (block);
        benchmark::ClobberMemory();
    }

    state.counters["time_per_sample"] = benchmark::Counter ((double)state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (roundTrip)->Args ({0, 48000})->Args ({1, 48000})->Args ({2, 96000})->Args ({2, 48000});
