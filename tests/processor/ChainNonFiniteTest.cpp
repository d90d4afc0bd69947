#include "dsp/ThreadRandom.h"
#include "support/ChainTesting.h"

#include <cstdint>
#include <cstring>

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
