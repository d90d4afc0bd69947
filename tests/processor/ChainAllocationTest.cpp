#include "support/AllocationCounter.h"
#include "support/ChainTesting.h"

using namespace chain_testing;

namespace
{
struct SteadyStateCase
{
    const char* buses;
    Layout layout;
};

// Once a block of the prepared size has run, the audio thread allocates
// nothing, for blocks of that size or shorter: every copy the chain makes
// goes into a buffer sized at prepare.
TEST (SteadyState, BlocksUpToThePreparedSizeAllocateNothing)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const SteadyStateCase layouts[] = {
        {"stereo, stereo sidechain", busesOf (stereo, stereo)},
        {"stereo, mono sidechain", busesOf (stereo, mono)},
        {"mono, mono sidechain", busesOf (mono, mono)},
        {"mono, stereo sidechain", busesOf (mono, stereo)},
    };
    const std::pair<float, float> oversampling[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 2.0f}};

    for (const auto& buses : layouts)
    {
        for (const auto& [on, type] : oversampling)
        {
            for (const float sidechain : {0.0f, 1.0f})
            {
                SCOPED_TRACE (juce::String (buses.buses) + ", oversampling " + juce::String (on) + " type " +
                              juce::String (type) + ", sidechain " + juce::String (sidechain));
                Host host (buses.layout);
                host.set (pOSBtn, on);
                host.set (pOSTypeSldr, type);
                host.set (pSCBtn, sidechain);
                host.set (pMixSldr, 30.0f);
                host.set (pPhaseBtn, 1.0f);
                host.prepare (48000.0, 512);

                auto block = host.block (512, music, sidechainMusic);
                juce::MidiBuffer midi;
                host.get().processBlock (block, midi);

                for (int k = 1; k < 4; ++k)
                {
                    block = host.block (512, music, sidechainMusic, 512 * k);
                    const AllocationCounter inBlock;
                    host.get().processBlock (block, midi);
                    EXPECT_EQ (inBlock.count(), 0u) << "block " << k;
                }

                // Hosts may hand shorter blocks at any time.
                for (const int shorter : {300, 1})
                {
                    auto part = host.block (shorter, music, sidechainMusic, 2048);
                    const AllocationCounter inBlock;
                    host.get().processBlock (part, midi);
                    EXPECT_EQ (inBlock.count(), 0u) << "block of " << shorter;
                }

                const AllocationCounter bypassed;
                host.get().processBlockBypassed (block, midi);
                EXPECT_EQ (bypassed.count(), 0u) << "bypassed";
            }
        }
    }
}
} // namespace

namespace
{
// A host may hand blocks before it prepares (or without ever preparing): the
// processor then has nothing to run them through. The blocks come back silent
// (bypassed ones untouched) and nothing is allocated on the audio thread.
TEST (Unprepared, BlocksComeBackSilentAndAllocateNothing)
{
    for (const bool oversampling : {false, true})
    {
        SCOPED_TRACE (oversampling ? "oversampling on" : "oversampling off");
        Host host;
        host.set (pOSBtn, oversampling ? 1.0f : 0.0f);
        host.set (pOSTypeSldr, 2.0f);
        juce::MidiBuffer midi;

        const auto input = host.block (512, music, sidechainMusic);
        auto block = input;
        juce::AudioBuffer<double> wide;
        wide.makeCopyOf (input);
        auto bypassed = input;
        juce::AudioBuffer<double> wideBypassed;
        wideBypassed.makeCopyOf (input);

        {
            const AllocationCounter counter;
            host.get().processBlock (block, midi);
            host.get().processBlock (wide, midi);
            host.get().processBlockBypassed (bypassed, midi);
            host.get().processBlockBypassed (wideBypassed, midi);
            EXPECT_EQ (counter.count(), 0u);
        }

        for (int c = 0; c < host.hostChannels(); ++c)
        {
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_EQ (block.getSample (c, i), 0.0f) << c << ", " << i;
                ASSERT_EQ (wide.getSample (c, i), 0.0) << c << ", " << i;
                ASSERT_EQ (bypassed.getSample (c, i), input.getSample (c, i)) << c << ", " << i;
                ASSERT_EQ (wideBypassed.getSample (c, i), (double)input.getSample (c, i)) << c << ", " << i;
            }
        }

        // Prepared at last, it works as ever.
        host.prepare (48000.0, 512);
        const auto output = host.run (512 * 4, 512, music, sidechainMusic);
        EXPECT_GT (peakOf (output, 0, 1024, 2048), 0.01f);
    }
}
} // namespace
