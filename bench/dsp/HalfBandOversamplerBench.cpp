/*
 * One template drives HalfBandOversampler and juce::dsp::Oversampling through the same steps per
 * block: restore the input, upsample it, then downsample into the block again. The argument is p,
 * from 1 to 3, and FrameTimer reports time per base-rate frame.
 */
#include <benchmark/benchmark.h>

#include "bench/dsp/BenchSignals.h"
#include "dsp/HalfBandOversampler.h"

// Up and down again through 2^p, stereo, 512-sample blocks, against the
// framework's oversampler with the same filters. Reported per base-rate
// stereo sample frame.
namespace
{
template <typename Oversampler>
void roundTrip (benchmark::State& state, Oversampler& oversampler)
{
    const auto input = bench::noise (2, bench::blockSize);
    auto block = input;

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        // The input is restored on each iteration because the downsampled result is written back
        // into block.
        block.makeCopyOf (input, true);
        benchmark::DoNotOptimize (
            oversampler.processSamplesUp (juce::dsp::AudioBlock<const double> (block)).getChannelPointer (0));
        juce::dsp::AudioBlock<double> output (block);
        oversampler.processSamplesDown (output);
        // ClobberMemory keeps the written output from being dropped as unused.
        benchmark::ClobberMemory();
    }
}

void own (benchmark::State& state)
{
    HalfBandOversampler oversampler ((int) state.range (0));
    oversampler.initProcessing (2, bench::blockSize);
    roundTrip (state, oversampler);
}
BENCHMARK (own)->Name ("HalfBandOversampler/roundTrip")->Arg (1)->Arg (2)->Arg (3);

void framework (benchmark::State& state)
{
    // Two channels, p stages, half-band equiripple FIR filters, maximum quality on and integer
    // latency off.
    juce::dsp::Oversampling<double> oversampler (2, (size_t) state.range (0),
                                                 juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true,
                                                 false);
    oversampler.initProcessing (bench::blockSize);
    roundTrip (state, oversampler);
}
BENCHMARK (framework)->Name ("juce::dsp::Oversampling/roundTrip")->Arg (1)->Arg (2)->Arg (3);
} // namespace
