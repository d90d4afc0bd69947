#include "dsp/ThreadRandom.h"
#include "support/ChainTesting.h"

#include <cstdint>
#include <cstring>
#include <limits>

using namespace chain_testing;

namespace
{
// A wall clock that never moves: the ratio drifts once, at the first block,
// so runs repeat exactly.
juce::uint32 stoppedClock()
{
    return 1000;
}

// FNV-1a over the bytes of the samples, channel after channel.
std::uint64_t fingerprintOf (const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t value = 14695981039346656037ull;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (c, i);
            unsigned char bytes[sizeof (float)];
            std::memcpy (bytes, &x, sizeof (x));
            for (const auto byte : bytes)
                value = (value ^ byte) * 1099511628211ull;
        }
    }

    return value;
}

struct PinnedChain
{
    const char* description;
    double sampleRate;
    bool oversampling;
    int type;
    bool sidechain;
    std::uint64_t fingerprint;
};

// Clean material must come out of the whole chain as it always has, to the
// bit, whatever the units do to guard against samples that are not numbers:
// the dynamic bands, the engine, the high-rate low-pass, the mixer with its
// delayed dry path. A deliberate change of the sound changes these figures.
TEST (CleanChain, ComesOutToTheBitAsPinned)
{
    const PinnedChain runs[] = {
        {"96 kHz, oversampling off", 96000.0, false, 1, false, 0x76be381f424c4cb2ull},
        {"48 kHz, oversampling type 2, sidechain", 48000.0, true, 2, true, 0x20d9dcc65e0c0397ull},
    };

    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.description);
        Host host;
        host.get().engine.setMillisecondSource (&stoppedClock);
        host.set (pOSBtn, run.oversampling ? 1.0f : 0.0f);
        host.set (pOSTypeSldr, (float)run.type);
        host.set (pSCBtn, run.sidechain ? 1.0f : 0.0f);
        host.set (pRatioSldr, 4.0f);
        host.set (pScHpfFreq, 5.0f);
        host.set (pHammerBtn, 1.0f);
        host.set (pInSldr, 6.0f);
        host.set (pOutSldr, -2.0f);
        host.set (pMixSldr, 30.0f);
        threadRandom().setSeed (11);
        host.prepare (run.sampleRate, 512);

        const auto output = host.run (512 * 40, 512, music, sidechainMusic);

        const auto fingerprint = fingerprintOf (output);
        EXPECT_EQ (fingerprint, run.fingerprint) << std::hex << "0x" << fingerprint;
    }
}
} // namespace

namespace
{
struct PoisonedChain
{
    const char* description;
    bool oversampling;
    int type;
    bool sidechain; // the bad samples come in on the sidechain, else on the main input
    bool bypass;
};

// Runs blocks of music with one block whose last samples are not finite (a NaN
// on the first channel, an infinity on the second) and returns the output of
// the last block; checks every block after the bad one as it goes.
juce::AudioBuffer<float> runPoisoned (const PoisonedChain& c, bool poison)
{
    constexpr int blockSize = 256, poisoned = 10, blocks = 500;
    Host host;
    auto& processor = host.get();
    processor.engine.setMillisecondSource (&stoppedClock);
    host.set (pOSBtn, c.oversampling ? 1.0f : 0.0f);
    host.set (pOSTypeSldr, (float)c.type);
    host.set (pSCBtn, c.sidechain ? 1.0f : 0.0f);
    host.set (pBypassBtn, c.bypass ? 1.0f : 0.0f);
    host.set (pRatioSldr, 4.0f);
    host.set (pInSldr, 12.0f);
    host.set (pMixSldr, 40.0f);
    threadRandom().setSeed (5);
    host.prepare (48000.0, blockSize);

    const bool failedBefore = testing::Test::HasFailure();
    juce::AudioBuffer<float> output;
    for (int b = 0; b < blocks; ++b)
    {
        auto block = host.block (blockSize, music, music, b * blockSize);
        const int first = c.sidechain ? host.mainChannels() : 0;
        if (poison && b == poisoned)
        {
            block.setSample (first, blockSize - 1, std::numeric_limits<float>::quiet_NaN());
            block.setSample (first + 1, blockSize - 1, std::numeric_limits<float>::infinity());
        }

        output = host.process (block);
        if (!poison || b <= poisoned)
            continue;

        for (int channel = 0; channel < host.mainChannels(); ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
                EXPECT_TRUE (std::isfinite (output.getSample (channel, i))) << "block " << b << ", " << channel;

            for (const auto point : {LevelMeters::Point::input, LevelMeters::Point::output})
            {
                EXPECT_TRUE (std::isfinite (processor.levelMeters.getLevel (point, channel))) << "block " << b;
                EXPECT_TRUE (std::isfinite (processor.levelMeters.takeMaximum (point, channel))) << "block " << b;
            }
        }
        EXPECT_TRUE (std::isfinite (processor.engine.getGrMean())) << "block " << b;

        if (testing::Test::HasFailure() && !failedBefore)
            break;
    }

    return output;
}

// Whatever path a bad sample takes (the dynamic bands, the engine, the dry
// copies delayed by the latency, the meters), the chain is finite from the
// next block on and, once settled, sounds as if it had never seen it.
TEST (NonFiniteInput, LeavesTheChainFiniteFromTheNextBlockAndThenAsIfNeverSeen)
{
    const PoisonedChain cases[] = {
        {"oversampling off, main input", false, 1, false, false},
        {"oversampling type 0, main input", true, 0, false, false},
        {"oversampling type 2, main input", true, 2, false, false},
        {"oversampling type 2, main input, bypassed", true, 2, false, true},
        {"oversampling type 1, sidechain", true, 1, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto clean = runPoisoned (c, false);
        const auto recovered = runPoisoned (c, true);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < clean.getNumSamples(); ++i)
                ASSERT_NEAR (recovered.getSample (channel, i), clean.getSample (channel, i), 1.0e-6f)
                    << channel << ", " << i;
    }
}
} // namespace
