#pragma once

#include <atomic>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/SubProcessor.h"
#include "dsp/ThreadRandom.h"

// Helpers shared by the compressor engine's tests: a clock the tests move by
// hand, an engine set up the way the processor sets it up, and sine blocks.
namespace enginetesting
{
using Params = SubProcessor::SubProcessorParams;

inline std::atomic<juce::uint32>& clockNow()
{
    static std::atomic<juce::uint32> now { 1000 };
    return now;
}

inline juce::uint32 testClock()
{
    return clockNow().load();
}

// Samples run through runBlock() since the last makeEngine().
inline std::atomic<juce::int64>& elapsedSamples()
{
    static std::atomic<juce::int64> samples { 0 };
    return samples;
}

// An oversampling setting of the engine: off (`on` false) or a type.
struct Mode
{
    bool on;
    int type;
};

inline void PrintTo (const Mode& m, std::ostream* os)
{
    *os << (m.on ? "oversampling type " + std::to_string (m.type) : std::string ("base rate"));
}

// What the processor sends for a ratio step: index, knee and tau factor.
inline void sendRatioStep (SubProcessor& engine, int step)
{
    engine.parameterChanged (Params::RatioIndex, (float) step);
    engine.parameterChanged (Params::RatioKnee, (float) step);
    engine.parameterChanged (Params::TauFactor, (float) step * 10.0f / 6.0f);
}

// The processor's mapping of the attack and release controls (-100..100).
inline float timingFactor (float control)
{
    return (control + 100.0f) * 1.95f / 200.0f + 0.05f;
}

struct EngineSetup
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    bool sub = true; // colour stages off unless a test wants them
    bool oversampling = false;
    int oversamplingType = 1;
    int ratioStep = 0;
    int scHpfStep = 0;
    float attack = 0.0f;
    float release = 0.0f;
};

// An engine on the test clock, prepared and set up like the processor does,
// with the audio thread's generator seeded so that runs repeat exactly.
inline std::unique_ptr<SubProcessor> makeEngine (const EngineSetup& setup, juce::int64 seed = 7)
{
    threadRandom().setSeed (seed);
    clockNow() = 1000;
    elapsedSamples() = 0;

    auto engine = std::make_unique<SubProcessor>();
    engine->setMillisecondSource (&testClock);
    engine->setChannelCount (setup.channels);
    engine->prepare ({ setup.sampleRate, (juce::uint32) setup.blockSize, (juce::uint32) setup.channels });

    engine->parameterChanged (Params::OversamplingOn, setup.oversampling ? 1.0f : 0.0f);
    engine->parameterChanged (Params::OversamplingType, (float) setup.oversamplingType);
    engine->parameterChanged (Params::AttackFactor, timingFactor (setup.attack));
    sendRatioStep (*engine, setup.ratioStep);
    engine->parameterChanged (Params::ReleaseFactor, timingFactor (setup.release));
    engine->parameterChanged (Params::ScHpf, (float) setup.scHpfStep);
    engine->parameterChanged (Params::SubOn, setup.sub ? 1.0f : 0.0f);
    engine->parameterChanged (Params::Hammer, 0.0f);
    engine->applyPendingChanges();
    return engine;
}

// A sine that carries its phase from block to block.
struct Sine
{
    double frequency;
    double amplitude;
    double sampleRate;
    long position = 0;

    juce::AudioBuffer<double> next (int channels, int numSamples)
    {
        juce::AudioBuffer<double> block (channels, numSamples);
        for (int i = 0; i < numSamples; ++i, ++position)
        {
            const double x = amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) position
                                                   / sampleRate);
            for (int c = 0; c < channels; ++c)
                block.setSample (c, i, x);
        }
        return block;
    }
};

// Runs one block with the detector a copy of the main signal (self-detection),
// moving the test clock on by the block's duration. Returns the output.
inline juce::AudioBuffer<double> runBlock (SubProcessor& engine, const juce::AudioBuffer<double>& input,
                                           double sampleRate)
{
    auto main = input;
    auto detector = input;
    engine.process (main, detector);
    elapsedSamples() += input.getNumSamples();
    clockNow() = 1000 + (juce::uint32) std::floor (1000.0 * (double) elapsedSamples() / sampleRate);
    return main;
}

inline bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
} // namespace enginetesting
