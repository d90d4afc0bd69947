#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>

#include "processor/PluginProcessor.h"

namespace
{
// Oversampling modes as benchmark arguments: -1 off, else the type.
constexpr int oversamplingOff = -1;

void setParameter (PluginProcessor& processor, const juce::String& identifier, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (identifier);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Stereo main input and stereo sidechain, both busy, at about -10 dBFS so the
// compressor works.
juce::AudioBuffer<float> hostSignal (int numSamples, double sampleRate)
{
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (4, numSamples);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                c, i,
                (float)(0.25 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * (c + 1) * i / sampleRate) +
                        0.05 * (random.nextDouble() * 2.0 - 1.0)));

    return buffer;
}

void prepare (PluginProcessor& processor, double sampleRate, int blockSize, int oversampling)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, pOSBtn, oversampling == oversamplingOff ? 0.0f : 1.0f);
    setParameter (processor, pOSTypeSldr, (float)juce::jmax (0, oversampling));
    setParameter (processor, pRatioSldr, 3.0f);
    setParameter (processor, pMixSldr, 20.0f);
}

// The whole chain as a host runs it: a single-precision block of stereo main
// input and stereo sidechain. Counters: wall-clock nanoseconds per stereo
// sample and the percentage of one core the chain takes in real time at the
// benchmark's rate.
void processBlock (benchmark::State& state)
{
    const double sampleRate = (double)state.range (0);
    const int blockSize = (int)state.range (1);
    const int oversampling = (int)state.range (2);

    PluginProcessor processor;
    prepare (processor, sampleRate, blockSize, oversampling);

    // A second of signal, played block after block.
    const int blocks = juce::jmax (1, (int)sampleRate / blockSize);
    const auto signal = hostSignal (blocks * blockSize, sampleRate);
    juce::AudioBuffer<float> block (4, blockSize);
    juce::MidiBuffer midi;
    int next = 0;

    const auto copyNextBlock = [&]
    {
        for (int c = 0; c < 4; ++c)
            block.copyFrom (c, 0, signal, c, next * blockSize, blockSize);
        next = (next + 1) % blocks;
    };

    for (int warmUp = 0; warmUp < blocks; ++warmUp)
    {
        copyNextBlock();
        processor.processBlock (block, midi);
    }

    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        copyNextBlock();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double samples = (double)state.iterations() * blockSize;
    if (samples > 0.0)
    {
        state.counters["ns_per_sample"] = elapsed.count() * 1.0e9 / samples;
        state.counters["core_percent"] = 100.0 * elapsed.count() / (samples / sampleRate);
    }
}

void chainArguments (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames ({"rate", "block", "os"});

    for (const int rate : {44100, 48000, 96000})
        for (const int block : {64, 512})
            for (const int oversampling : {oversamplingOff, 0, 1, 2})
                benchmark->Args ({rate, block, oversampling});
}
BENCHMARK (processBlock)->Name ("PluginProcessor::processBlock/stereo+stereoSidechain")->Apply (chainArguments);

std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and separately mapped large ones
}

// The heap one instance holds once prepared (construction, default preset
// load and prepare). The first instance builds the framework's shared objects,
// so one is made and dropped before measuring.
void heapAfterPrepare (benchmark::State& state)
{
    const double sampleRate = (double)state.range (0);
    const int oversampling = (int)state.range (1);
    std::make_unique<PluginProcessor>().reset();

    double bytes = 0.0;
    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto processor = std::make_unique<PluginProcessor>();
        prepare (*processor, sampleRate, 512, oversampling);
        bytes = (double)(heapInUse() - before);
        benchmark::DoNotOptimize (processor.get());
    }

    state.counters["heap_bytes"] = bytes;
}
BENCHMARK (heapAfterPrepare)
    ->Name ("PluginProcessor/heapAfterPrepare")
    ->ArgNames ({"rate", "os"})
    ->Args ({48000, oversamplingOff})
    ->Args ({48000, 2})
    ->Args ({96000, oversamplingOff})
    ->Iterations (1);
} // namespace
