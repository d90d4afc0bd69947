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
