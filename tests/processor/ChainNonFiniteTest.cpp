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
    // The settings every run shares unless it says otherwise.
    int blockSize = 512;
    int ratio = 4;
    int highPass = 5;
    bool hammer = true;
    bool sub = false;
    float attack = 0.0f, release = 0.0f;
    bool mono = false;
    bool centred = false; // the same programme on both main channels
};

// Clean material must come out of the whole chain as it always has, to the
// bit, whatever the units do to guard against samples that are not numbers or
// to run faster: the dynamic bands, the engine, the high-rate low-pass, the
// mixer with its delayed dry path, in every oversampling mode, with and
// without the sidechain, across the stepped settings. A deliberate change of
// the sound changes these figures.
TEST (CleanChain, ComesOutToTheBitAsPinned)
{
    const PinnedChain runs[] = {
        {"96 kHz, oversampling off", 96000.0, false, 1, false, 0x76be381f424c4cb2ull},
        {"48 kHz, oversampling type 2, sidechain", 48000.0, true, 2, true, 0x20d9dcc65e0c0397ull},
        {"44.1 kHz, off, 64-sample blocks, lowest steps, sub", 44100.0, false, 1, false, 0x3f0bb13e0d3202f7ull, 64, 0,
         0, false, true},
        {"48 kHz, off, sidechain, highest steps, fastest and slowest timing", 48000.0, false, 1, true,
         0xca8084b131444992ull, 512, 6, 9, false, false, -100.0f, 100.0f},
        {"48 kHz, type 0", 48000.0, true, 0, false, 0xfbd1cd0c4e71f506ull, 512, 2, 3},
        {"48 kHz, type 0, sidechain, 64-sample blocks", 48000.0, true, 0, true, 0xb26d1b723ffaac09ull, 64, 5, 1, false},
        {"48 kHz, type 1", 48000.0, true, 1, false, 0x788fade5062b00f9ull, 512, 1, 7},
        {"48 kHz, type 1, sidechain, 64-sample blocks, sub", 48000.0, true, 1, true, 0x774b9e4246260a15ull, 64, 3, 0,
         true, true},
        {"96 kHz, type 2 (4x)", 96000.0, true, 2, false, 0x7576e8863ce0b87full, 512, 6, 2, false, false, 50.0f, -50.0f},
        {"44.1 kHz, type 2 (8x), sidechain, 64-sample blocks", 44100.0, true, 2, true, 0x0688a41b2d2c386bull, 64},
        {"96 kHz, type 0, sidechain, 300-sample blocks", 96000.0, true, 0, true, 0x6c1757d611ccc927ull, 300, 4, 8},
        {"48 kHz, off, mono", 48000.0, false, 1, false, 0x51fe6f407925e2c4ull, 512, 3, 4, true, false, 0.0f, 0.0f,
         true},
        {"48 kHz, type 1, mono with its sidechain", 48000.0, true, 1, true, 0x68505dabd4a6d63full, 256, 3, 4, true,
         false, 0.0f, 0.0f, true},
        {"48 kHz, off, the same programme on both channels", 48000.0, false, 1, false, 0x764fe482b9708941ull, 512, 3, 4,
         false, false, 0.0f, 0.0f, false, true},
        {"48 kHz, type 2, the same programme on both channels", 48000.0, true, 2, false, 0x8b93f92e736c343dull, 512, 3,
         4, false, false, 0.0f, 0.0f, false, true},
    };

    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.description);
        Host host (run.mono ? busesOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())
                            : stereoWithStereoSidechain());
        host.get().engine.setMillisecondSource (&stoppedClock);
        host.set (pOSBtn, run.oversampling ? 1.0f : 0.0f);
        host.set (pOSTypeSldr, (float)run.type);
        host.set (pSCBtn, run.sidechain ? 1.0f : 0.0f);
        host.set (pRatioSldr, (float)run.ratio);
        host.set (pScHpfFreq, (float)run.highPass);
        host.set (pHammerBtn, run.hammer ? 1.0f : 0.0f);
        host.set (pSubBtn, run.sub ? 1.0f : 0.0f);
        host.set (pAttackSldr, run.attack);
        host.set (pReleaseSldr, run.release);
        host.set (pInSldr, 6.0f);
        host.set (pOutSldr, -2.0f);
        host.set (pMixSldr, 30.0f);
        threadRandom().setSeed (11);
        host.prepare (run.sampleRate, run.blockSize);

        const auto centred = [] (int, int i) { return music (0, i); };
        const auto output =
            host.run (512 * 40, run.blockSize, run.centred ? Signal (centred) : Signal (music), sidechainMusic);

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
