#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/SubProcessorTesting.h"
#include "support/TestSignals.h"

namespace
{
using namespace enginetesting;

constexpr double fs = 48000.0;
constexpr int blockSize = 512;

struct Mode
{
    bool on;
    int type;
};

void PrintTo (const Mode& m, std::ostream* os)
{
    *os << (m.on ? "oversampling type " + std::to_string (m.type) : std::string ("base rate"));
}

// Every unit of the engine in play: colour stages, the stepped sidechain
// high-pass, the hammer's bands, a ratio with a soft knee, slow timing.
std::unique_ptr<SubProcessor> makeBusyEngine (Mode mode)
{
    EngineSetup setup;
    setup.sub = false;
    setup.oversampling = mode.on;
    setup.oversamplingType = mode.type;
    setup.ratioStep = 3;
    setup.scHpfStep = 5;
    setup.attack = -20.0f;
    setup.release = 30.0f;
    auto engine = makeEngine (setup);
    engine->parameterChanged (Params::Hammer, 1.0f);
    return engine;
}

// Programme that keeps the compressor moving: loud and quiet passages of two
// tones per channel, and a key of its own for the detector.
juce::AudioBuffer<double> programme (int block)
{
    const double level = block % 5 == 4 ? 0.02 : 0.7;
    return testsignals::make (2, blockSize,
                              [=] (int c, int i)
                              {
                                  const int n = block * blockSize + i;
                                  return level * (0.6 * testsignals::sine (110.0 + 40.0 * c, fs, n) +
                                                  0.4 * testsignals::sine (2300.0, fs, n + 17 * c));
                              });
}

juce::AudioBuffer<double> key (int block)
{
    return testsignals::make (2, blockSize,
                              [=] (int c, int i)
                              { return 0.5 * testsignals::sine (75.0 + 900.0 * c, fs, block * blockSize + i); });
}

// Runs main and detector through the engine, moving the test clock on by the
// block's duration, and returns the main output.
juce::AudioBuffer<double> runKeyed (SubProcessor& engine, juce::AudioBuffer<double> main,
                                    juce::AudioBuffer<double> detector)
{
    engine.process (main, detector);
    elapsedSamples() += main.getNumSamples();
    clockNow() = 1000 + (juce::uint32)std::floor (1000.0 * (double)elapsedSamples() / fs);
    return main;
}

// FNV-1a over the bytes of values, in order.
struct Fingerprint
{
    std::uint64_t value = 14695981039346656037ull;

    void add (double x)
    {
        unsigned char bytes[sizeof (double)];
        std::memcpy (bytes, &x, sizeof (x));
        for (const auto byte : bytes)
            value = (value ^ byte) * 1099511628211ull;
    }

    void add (const juce::AudioBuffer<double>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                add (buffer.getSample (c, i));
    }
};

struct PinnedRun
{
    Mode mode;
    std::uint64_t fingerprint;
};

void PrintTo (const PinnedRun& run, std::ostream* os)
{
    PrintTo (run.mode, os);
}

class CleanMaterial : public ::testing::TestWithParam<PinnedRun>
{
};

// Clean material must come out as it always has, to the bit, whatever the
// engine does to guard against samples that are not numbers: the output and
// the gain-reduction values of every block are pinned. A deliberate change of
// the sound changes these figures.
TEST_P (CleanMaterial, ComesOutToTheBitAsPinned)
{
    const auto run = GetParam();
    auto engine = makeBusyEngine (run.mode);
    Fingerprint fingerprint;

    for (int b = 0; b < 60; ++b)
    {
        fingerprint.add (runKeyed (*engine, programme (b), key (b)));
        fingerprint.add (engine->getGrLeft());
        fingerprint.add (engine->getGrRight());
        fingerprint.add (engine->getGrMean());
    }

    EXPECT_EQ (fingerprint.value, run.fingerprint) << std::hex << "0x" << fingerprint.value;
}

INSTANTIATE_TEST_SUITE_P (Modes, CleanMaterial,
                          ::testing::Values (PinnedRun{{false, 1}, 0xceb65eb5f26b8dabull},
                                             PinnedRun{{true, 0}, 0x94fa81b7d7a75cfcull},
                                             PinnedRun{{true, 1}, 0x073bf03b0b4f0532ull},
                                             PinnedRun{{true, 2}, 0x9db9c07c7addc1efull}));
} // namespace
