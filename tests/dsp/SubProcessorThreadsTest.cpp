/*
 * Drives a SubProcessor from three threads at once: an audio thread that applies pending changes
 * and processes noise blocks, a message thread that reads the gain-reduction meters and flips the
 * sidechain high-pass, and the test thread sending automation. Workers only clear atomic flags,
 * and the test thread checks them after both joins. The second test races the oversampling switch
 * and type from two threads and requires the latency to match whichever pair `applyPendingChanges`
 * ends up applying.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "support/SubProcessorTesting.h"

// Run under ThreadSanitizer by scripts/test.sh: parameter changes, the
// meters' reads and the main panel's switch land on other threads while
// blocks run, as they do in a host.
namespace
{
using namespace enginetesting;

constexpr double fs = 48000.0;
constexpr int blockSize = 256;

bool finite (double value)
{
    return std::isfinite (value);
}

TEST (SubProcessorThreads, ChangesFromOtherThreadsWhileBlocksRun)
{
    SubProcessor engine;
    engine.setChannelCount (2);
    engine.prepare ({ fs, (juce::uint32) blockSize, 2 });
    engine.parameterChanged (Params::OversamplingOn, 0.0f);
    sendRatioStep (engine, 2);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Each flag starts true and is only ever set to false, so after the joins it reads true only
    // if no sample, meter or latency check failed on any pass.
    std::atomic<bool> outputFinite { true }, metersFinite { true }, latencyMatched { true };

    // The host's audio thread, as the processor drives it.
    std::thread audio (
        [&]
        {
            // All three buffers get the same noise: `main` is processed, `detector` keys it, and
            // `dry` goes through the oversampler's bypass delay.
            juce::AudioBuffer<double> main (2, blockSize), detector (2, blockSize), dry (2, blockSize);
            juce::Random random (5);
            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        // Blocks 0, 4, 8 and so on get amplitude 0.01, the rest 0.9, so the input
                        // keeps alternating between quiet and loud blocks.
                        const double x = (random.nextDouble() * 2.0 - 1.0) * (blocks.load() % 4 == 0 ? 0.01 : 0.9);
                        main.setSample (c, i, x);
                        detector.setSample (c, i, x);
                        dry.setSample (c, i, x);
                    }

                // Changes queued by the other threads are applied here, at a block boundary on
                // this thread, before the block is processed.
                engine.applyPendingChanges();
                // The bypass delay runs every block, so its delay changes while the latency is
                // being switched from the test thread.
                engine.getOversampler().getBypassDelay().process (dry);
                engine.process (main, detector);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        if (! finite (main.getSample (c, i)))
                            outputFinite = false;
                ++blocks;
            }
        });

    // The editor's meters and the main panel's momentary switch.
    std::thread message (
        [&]
        {
            int toggle = 0;
            while (! stop.load())
            {
                if (! finite (engine.getGrLeft()) || ! finite (engine.getGrRight()) || ! finite (engine.getGrMean()))
                    metersFinite = false;
                // `++toggle % 2` gives 1, 0, 1, 0 and so on, so the sidechain high-pass alternates
                // on and off about every 200 µs.
                engine.setScHpfEnabled (++toggle % 2);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    // Automation, as the processor's parameter listener passes it on.
    juce::Random random (9);
    // 400 changes with a 300 µs sleep after each give at least 0.12 s of automation for the audio
    // thread to overlap.
    for (int change = 0; change < 400; ++change)
    {
        const bool on = random.nextBool();
        const int type = random.nextInt (3);
        engine.parameterChanged (Params::OversamplingOn, on ? 1.0f : 0.0f);
        engine.parameterChanged (Params::OversamplingType, (float) type);
        // Latency is read straight after the two calls, before the audio thread applies them, so
        // `parameterChanged` alone must already report the new pair's latency.
        if (engine.getLatency() != (float) M_OS::latencyFor (on, type, fs))
            latencyMatched = false;

        sendRatioStep (engine, random.nextInt (7));
        engine.parameterChanged (Params::Hammer, random.nextBool() ? 1.0f : 0.0f);
        engine.parameterChanged (Params::ScHpf, (float) random.nextInt (10));
        // `nextInt ({ -100, 101 })` draws from -100 to 100 inclusive.
        engine.parameterChanged (Params::AttackFactor, timingFactor ((float) random.nextInt ({ -100, 101 })));
        engine.parameterChanged (Params::ReleaseFactor, timingFactor ((float) random.nextInt ({ -100, 101 })));
        engine.parameterChanged (Params::SubOn, random.nextBool() ? 1.0f : 0.0f);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    // Both threads are joined before any flag is read.
    stop = true;
    audio.join();
    message.join();

    EXPECT_TRUE (outputFinite.load());
    EXPECT_TRUE (metersFinite.load());
    EXPECT_TRUE (latencyMatched.load());
    // Requires the audio thread to have run long enough that the finite checks cover real work.
    EXPECT_GT (blocks.load(), 20);

    // This thread now plays the audio thread: the engine ends as last asked.
    engine.applyPendingChanges();
    // Reads back the recorded parameters rather than the loop's last draws, so the check holds
    // whichever values landed last.
    const bool on = engine.getParameter (Params::OversamplingOn) != 0.0f;
    const int type = (int) engine.getParameter (Params::OversamplingType);
    EXPECT_EQ (engine.getOversampler().isOsOn(), on);
    EXPECT_EQ (engine.getOversampler().getOsType(), type);
    EXPECT_EQ (engine.getOversampler().getLatencySamples(), M_OS::latencyFor (on, type, fs));
    // The engine rate is fs times 2 to the power chosen; a power of 2, for example, gives 192000
    // Hz.
    EXPECT_EQ (engine.getEngineSpec().sampleRate, fs * (1 << M_OS::powerFor (on, type, fs)));
}

// Switch and type from two threads at once: the latency always belongs to the
// pair that ends up recorded.
TEST (SubProcessorThreads, LatencyMatchesTheFinalSwitchAndType)
{
    // Each round uses a fresh engine, and `round` shifts the parity of the values sent: the last
    // switch value is (299 + round) % 2 and the last type is (299 + round) % 3.
    for (int round = 0; round < 20; ++round)
    {
        SubProcessor engine;
        engine.prepare ({ fs, 512, 2 });

        std::thread switcher (
            [&]
            {
                for (int i = 0; i < 300; ++i)
                    engine.parameterChanged (Params::OversamplingOn, (float) ((i + round) % 2));
            });
        std::thread typer (
            [&]
            {
                for (int i = 0; i < 300; ++i)
                    engine.parameterChanged (Params::OversamplingType, (float) ((i + round) % 3));
            });
        // Which thread's final write lands last is not fixed, so the test reads the applied state
        // instead of predicting it.
        switcher.join();
        typer.join();

        engine.applyPendingChanges();
        const bool on = engine.getOversampler().isOsOn();
        const int type = engine.getOversampler().getOsType();
        EXPECT_EQ (engine.getLatency(), (float) M_OS::latencyFor (on, type, fs));
        // The oversampler's integer latency must equal the engine's float latency for the same
        // pair.
        EXPECT_EQ (engine.getOversampler().getLatencySamples(), (int) engine.getLatency());
    }
}
} // namespace
