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
                                             PinnedRun{{true, 0}, 0xeae09cfbe82afbcdull},
                                             PinnedRun{{true, 1}, 0x073bf03b0b4f0532ull},
                                             PinnedRun{{true, 2}, 0x9db9c07c7addc1efull}));
} // namespace

namespace
{
enum class Target
{
    both,     // every channel of a main signal that detects itself
    detector, // the first channel only
    main      // the first channel only
};

struct Poison
{
    Mode mode;
    double value;
    Target target;
    int position; // in the poisoned block
};

void PrintTo (const Poison& p, std::ostream* os)
{
    PrintTo (p.mode, os);
    *os << ", " << p.value
        << (p.target == Target::both   ? " everywhere"
            : p.target == Target::main ? " in the main"
                                       : " in the detector")
        << " at " << p.position;
}

class NonFiniteSample : public ::testing::TestWithParam<Poison>
{
};

// One bad sample in block 10: from block 11 on the output is finite again, the
// gain-reduction values always are, and once the envelopes have had time to
// settle the engine compresses as a twin that never saw it.
TEST_P (NonFiniteSample, LeavesTheOutputFiniteFromTheNextBlockAndCompressionResumes)
{
    const auto poison = GetParam();
    constexpr int poisoned = 10, blocks = 300;
    const auto detectorOf = [&] (int b) { return poison.target == Target::both ? programme (b) : key (b); };

    // The clean run first: both runs draw the same drifts from the generator.
    auto clean = makeBusyEngine (poison.mode);
    juce::AudioBuffer<double> expected;
    for (int b = 0; b < blocks; ++b)
        expected = runKeyed (*clean, programme (b), detectorOf (b));

    auto engine = makeBusyEngine (poison.mode);
    juce::AudioBuffer<double> out;
    for (int b = 0; b < blocks; ++b)
    {
        auto main = programme (b);
        auto detector = detectorOf (b);
        const int channels = poison.target == Target::both ? 2 : 1;
        for (int c = 0; b == poisoned && c < channels; ++c)
        {
            if (poison.target != Target::detector)
                main.setSample (c, poison.position, poison.value);
            if (poison.target != Target::main)
                detector.setSample (c, poison.position, poison.value);
        }

        out = runKeyed (*engine, main, detector);
        if (b > poisoned)
            ASSERT_TRUE (allFinite (out)) << "block " << b;
        for (const double value : {engine->getGrLeft(), engine->getGrRight(), engine->getGrMean()})
            ASSERT_TRUE (std::isfinite (value)) << "block " << b;
    }

    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            worst = std::max (worst, std::abs (out.getSample (c, i) - expected.getSample (c, i)));
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_GT (clean->getGrMean(), 3.0);
    EXPECT_NEAR (engine->getGrLeft(), clean->getGrLeft(), 1.0e-5);
    EXPECT_NEAR (engine->getGrRight(), clean->getGrRight(), 1.0e-5);
    EXPECT_NEAR (engine->getGrMean(), clean->getGrMean(), 1.0e-5);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

std::vector<Poison> poisons()
{
    std::vector<Poison> result;
    for (const Mode mode : {Mode{false, 1}, Mode{true, 0}, Mode{true, 1}, Mode{true, 2}})
    {
        result.push_back ({mode, nan, Target::both, 200});
        result.push_back ({mode, inf, Target::both, 200});
        result.push_back ({mode, -inf, Target::detector, blockSize - 1});
        result.push_back ({mode, nan, Target::main, blockSize - 1});
    }
    return result;
}

INSTANTIATE_TEST_SUITE_P (Cases, NonFiniteSample, ::testing::ValuesIn (poisons()));
} // namespace
