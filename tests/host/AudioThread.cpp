/*
 * Runs the instances in turn on a thread of its own until the destructor sets stop and joins it,
 * counting rounds and noting any non-finite output.
 */
#include "host/AudioThread.h"

#include <cmath>

namespace host_testing
{
AudioThread::AudioThread (std::vector<juce::AudioPluginInstance*> toRun, std::function<int()> lengths)
    : instances (std::move (toRun)), nextLength (std::move (lengths)), thread ([this] { run(); })
{
}

AudioThread::~AudioThread()
{
    stop = true;
    thread.join();
}

void AudioThread::run()
{
    // One buffer serves all the instances, sized for the widest of them and never less than one
    // channel.
    int channels = 1;
    for (const auto* instance : instances)
        channels = juce::jmax (channels, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;

    while (!stop)
    {
        for (auto* instance : instances)
        {
            block.setSize (channels, nextLength(), false, false, true);

            // Refilled before every instance, since processBlock overwrites the block in place;
            // only channel 0's level is checked afterwards.
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, 0.5f * std::sin (0.03f * static_cast<float> (i + channel)));

            instance->processBlock (block, midi);

            if (!std::isfinite (block.getRMSLevel (0, 0, block.getNumSamples())))
                finite = false;
        }

        ++blocks;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
} // namespace host_testing
