/*
 * Every buffer here is allocated and filled before bench::FrameTimer starts, so the timed loops
 * cover only the conversions, the block copy and MasterGain's processing. The figures are per
 * stereo frame, while the conversion round trip carries four channels on each frame.
 */
#include "bench/dsp/BenchSignals.h"
#include "dsp/BufferConversion.h"
#include "dsp/MasterGain.h"

// The host's block into double precision and back (four channels: main and
// sidechain), and the gain ramp at rest and ramping, per stereo frame.
namespace
{
void toDoubleAndBack (benchmark::State& state)
{
    juce::AudioBuffer<float> host (4, bench::blockSize);
    const auto noise = bench::noise (4, bench::blockSize);
    // The host block holds the double noise narrowed to float, so both conversions see the same
    // values on every run.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < bench::blockSize; ++i)
            host.setSample (c, i, (float) noise.getSample (c, i));
    juce::AudioBuffer<double> doubles (4, bench::blockSize);
    juce::AudioBuffer<float> floats (4, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        convertFlaotBufferToDouble (host, doubles);
        convertDoubleBufferToFloat (doubles, floats);
        benchmark::DoNotOptimize (floats.getReadPointer (0));
    }
}
BENCHMARK (toDoubleAndBack)->Name ("BufferConversion/host4x512/to-double-and-back");

void gainRamp (benchmark::State& state)
{
    const bool ramping = state.range (0) != 0;
    MasterGain gain;
    gain.setTargetGain (0.5);
    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> buffer (2, bench::blockSize);
    bool up = false;

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        if (ramping)
            gain.setTargetGain ((up = ! up) ? 0.7 : 0.5);
        buffer.makeCopyOf (input, true);
        gain.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (gainRamp)->Name ("MasterGain::process/stereo512/at-rest")->Arg (0);
BENCHMARK (gainRamp)->Name ("MasterGain::process/stereo512/ramping")->Arg (1);
} // namespace
