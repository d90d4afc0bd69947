#include "host/HostedPlugin.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace host_testing;

namespace
{
// Runs blocks on a thread of its own, as a host's audio thread does, until
// it is destroyed.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToRun) : plugin (pluginToRun)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocksRun() const { return blocks.load(); }
    bool outputStayedFinite() const { return finite.load(); }

private:
    void run()
    {
        const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, 256);
        juce::MidiBuffer midi;

        while (!stop)
        {
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, 0.5f * std::sin (0.03f * static_cast<float> (i + channel)));

            plugin.processBlock (block, midi);

            if (!std::isfinite (block.getRMSLevel (0, 0, block.getNumSamples())))
                finite = false;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread thread;
};

class HostedEditor : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedEditor, OpensAndClosesWhileAudioRuns)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: run through ctest, which brings up a virtual one";

    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (plugin->hasEditor());

    AudioThread audio (*plugin);
    auto& ratio = *findParameter (*plugin, GetParam(), "kt_morvane_ratio_sldr");

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        editor->addToDesktop (0);
        editor->setVisible (true);
        const auto blocksBefore = audio.blocksRun();

        // A user moving a control while the window is open.
        for (int step = 0; step < 10; ++step)
        {
            ratio.setValueNotifyingHost (static_cast<float> ((step + round) % 7) / 6.0f);
            runMessageLoop (20);
        }

        EXPECT_TRUE (editor->isShowing());
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        EXPECT_GT (audio.blocksRun(), blocksBefore) << "audio stalled while the editor was open";

        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        runMessageLoop (50);
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, bothFormats, FormatName{});
} // namespace
