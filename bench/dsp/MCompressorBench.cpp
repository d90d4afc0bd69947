#include "bench/dsp/BenchSignals.h"
#include "dsp/MCompressor.h"

namespace
{
// The engine's settings: T -14 dB, ratio 4, knee 12 dB. The argument is the
// detector's peak level in dB: -6 keeps it in compression, -40 below the knee.
void processSampleAndGetGain (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    compressor.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    compressor.setThreshold (-14.0f);
    compressor.setRatio (4.0f);
    compressor.setKnee (12.0f);
    compressor.update();

    const auto detector = bench::noise (2, bench::blockSize, std::pow (10.0, (double) state.range (0) / 20.0));
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < bench::blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                sum += compressor.processSampleAndGetGain (c, detector.getSample (c, i));
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (processSampleAndGetGain)->Name ("MCompressor::processSampleAndGetGain/stereo512/loud")->Arg (-6);
BENCHMARK (processSampleAndGetGain)->Name ("MCompressor::processSampleAndGetGain/stereo512/quiet")->Arg (-40);

void crestFactor (benchmark::State& state)
{
    MCompressor<double> compressor ("processor1");
    compressor.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    for (int index = 0; index < 2; ++index)
    {
        compressor.getFollower (index).setAutoAttack (true);
        compressor.getFollower (index).setAutoRelease (true);
    }

    const auto main = bench::noise (2, bench::blockSize);
    bench::FrameTimer timer (state, bench::blockSize);
    for (auto _ : state)
        for (int c = 0; c < 2; ++c)
            compressor.getFollower (c).processCrestFactor (main.getReadPointer (c), bench::blockSize);
}
BENCHMARK (crestFactor)->Name ("MBallisticsFilter::processCrestFactor/stereo512");
} // namespace
