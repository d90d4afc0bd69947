#include "bench/dsp/BenchSignals.h"
#include "dsp/MDelayLine2.h"

namespace
{
// The dry path's delay at the longest oversampling latency: each iteration
// delays a fresh copy of the same stereo block (the copy is part of the
// figure). The argument is the delay in samples.
void delayBlock (benchmark::State& state)
{
    MDelayLine2 line;
    line.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    line.setDelay ((int) state.range (0));

    const auto input = bench::noise (2, bench::blockSize);
    juce::AudioBuffer<double> buffer (2, bench::blockSize);

    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        line.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (delayBlock)->Name ("MDelayLine2::process/stereo512")->Arg (20)->Arg (64);
} // namespace
