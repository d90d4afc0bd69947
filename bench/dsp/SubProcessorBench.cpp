#include <benchmark/benchmark.h>

#include "BenchSignals.h"
#include "dsp/SubProcessor.h"

// The compressor engine on stereo noise that keeps it compressing, 48 kHz,
// 512-sample blocks, colour stages on, as the processor sets it up. Reported
// as ns_per_frame (one stereo sample).
namespace
{
// Argument: -1 for oversampling off, else the oversampling type.
void engineProcess (benchmark::State& state)
{
    const int mode = (int) state.range (0);

    SubProcessor engine;
    engine.setChannelCount (2);
    engine.prepare ({ bench::sampleRate, (juce::uint32) bench::blockSize, 2 });
    engine.parameterChanged (SubProcessor::OversamplingOn, mode < 0 ? 0.0f : 1.0f);
    engine.parameterChanged (SubProcessor::OversamplingType, (float) juce::jmax (0, mode));
    engine.parameterChanged (SubProcessor::RatioIndex, 3.0f);
    engine.parameterChanged (SubProcessor::RatioKnee, 3.0f);
    engine.parameterChanged (SubProcessor::TauFactor, 5.0f);
    engine.parameterChanged (SubProcessor::AttackFactor, 1.025f);
    engine.parameterChanged (SubProcessor::ReleaseFactor, 1.025f);
    engine.parameterChanged (SubProcessor::ScHpf, 3.0f);
    state.SetLabel (mode < 0 ? "off" : "type " + std::to_string (mode));

    const auto input = bench::noise (2, bench::blockSize, 0.5);
    juce::AudioBuffer<double> main, detector;
    main.setSize (2, bench::blockSize);
    detector.setSize (2, bench::blockSize);

    // Past the filters' glide from the preparation, as in a running session.
    for (int b = 0; b < 200; ++b)
    {
        main.makeCopyOf (input, true);
        detector.makeCopyOf (input, true);
        engine.process (main, detector);
    }

    {
        bench::FrameTimer timer (state, bench::blockSize);
        for (auto _ : state)
        {
            main.makeCopyOf (input, true);
            detector.makeCopyOf (input, true);
            engine.process (main, detector);
            benchmark::DoNotOptimize (main.getReadPointer (0));
            benchmark::ClobberMemory();
        }
    }
}
} // namespace

BENCHMARK (engineProcess)->Arg (-1)->Arg (0)->Arg (1)->Arg (2);
