#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <juce_audio_basics/juce_audio_basics.h>

namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline juce::AudioBuffer<double> noise (int channels, int samples, double amplitude = 0.5)
{
    juce::Random random (1);
    juce::AudioBuffer<double> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, amplitude * (random.nextDouble() * 2.0 - 1.0));
    return buffer;
}

// Times the benchmark loop and shows its wall-clock time per (stereo) sample
// frame in nanoseconds:
//     bench::FrameTimer timer (state, bench::blockSize);
//     for (auto _ : state) { ... }
class FrameTimer
{
public:
    FrameTimer (benchmark::State& s, int frames) : state (s), framesPerIteration (frames) {}

    ~FrameTimer()
    {
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        if (state.iterations() > 0)
            state.counters["ns_per_frame"] = elapsed.count() / ((double) state.iterations() * framesPerIteration);
    }

private:
    benchmark::State& state;
    const int framesPerIteration;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
} // namespace bench
