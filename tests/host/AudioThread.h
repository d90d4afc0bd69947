#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace host_testing
{
// Runs instances block after block on a thread of its own, as a host's audio
// thread does, until it is destroyed: a sine on every input channel, each
// block as long as nextLength says (at most the largest block the instances
// were prepared for).
class AudioThread
{
public:
    AudioThread (std::vector<juce::AudioPluginInstance*> instances, std::function<int()> nextLength);
    ~AudioThread();

    int blocksRun() const { return blocks.load(); }
    bool outputStayedFinite() const { return finite.load(); }

private:
    void run();

    const std::vector<juce::AudioPluginInstance*> instances;
    const std::function<int()> nextLength;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread thread; // last: it starts once everything above is set
};
} // namespace host_testing
