#include "support/ChainTesting.h"

#include <atomic>
#include <thread>

using namespace chain_testing;

namespace
{
// The three threads a host runs at once: the audio thread processing blocks,
// an automation thread changing every control, and the message thread with
// the meter timer and the editor's reads. Under the thread sanitizer this
// shows every hand-over between them is race-free; in any build the output
// stays finite.
TEST (ThreeThreads, ProcessChangeAndReadAtOnce)
{
    Host host;
    host.prepare (48000.0, 256);
    auto& processor = host.get();
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block;
            juce::MidiBuffer midi;

            for (int k = 0; k < 400; ++k)
            {
                block.makeCopyOf (host.block (256, music, sidechainMusic, 256 * k));
                processor.processBlock (block, midi);

                for (int c = 0; c < block.getNumChannels(); ++c)
                    for (int i = 0; i < block.getNumSamples(); ++i)
                        if (!std::isfinite (block.getSample (c, i)))
                            finite = false;
            }
            done = true;
        });

    std::thread automation (
        [&]
        {
            const std::pair<juce::String, float> changes[] = {
                {pInSldr, 6.0f},    {pOutSldr, -3.0f},  {pMixSldr, 40.0f},    {pPhaseBtn, 1.0f},
                {pSCBtn, 1.0f},     {pRatioSldr, 5.0f}, {pAttackSldr, 50.0f}, {pReleaseSldr, -20.0f},
                {pScHpfFreq, 4.0f}, {pHammerBtn, 1.0f}, {pSubBtn, 1.0f},      {pOSTypeSldr, 1.0f},
                {pOSBtn, 1.0f},     {pBypassBtn, 1.0f}, {pBypassBtn, 0.0f},   {pOSBtn, 0.0f},
                {pInSldr, -6.0f},   {pMixSldr, 0.0f},   {pSCBtn, 0.0f},       {pRatioSldr, 1.0f},
            };

            for (int round = 0; !done; ++round)
                for (const auto& [identifier, value] : changes)
                    host.set (identifier, round % 2 == 0 ? value : 0.0f);
        });

    processor.startTimer (PluginProcessor::changeWatchTimer, 20);
    while (!done)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        for (const auto point : {LevelMeters::Point::input, LevelMeters::Point::output})
        {
            processor.levelMeters.getLevel (point, 0);
            processor.levelMeters.takeMaximum (point, 1);
        }
        processor.engine.getGrMean();
    }

    audio.join();
    automation.join();
    EXPECT_TRUE (finite);
}
} // namespace
