/*
 * Opens and closes the plug-in's editor three times on a real display while an AudioThread keeps
 * processing the same instance. In each round the ratio control is moved from the message thread.
 * The test then checks that the editor is showing at a nonzero size and that audio blocks kept
 * advancing while it was open. At the end, it checks that the output stayed finite throughout.
 */
#include "host/AudioThread.h"
#include "host/HostedPlugin.h"

using namespace host_testing;

namespace
{
class HostedEditor : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedEditor, OpensAndClosesWhileAudioRuns)
{
    // Without a primary display, the editor cannot be shown, so the test is skipped.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: run through ctest, which brings up a virtual one";

    auto plugin = loadPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (plugin->hasEditor());

    AudioThread audio ({plugin.get()}, [] { return 256; });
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
            // The normalised value steps through sevenths of the range: (step + round) % 7 / 6, so
            // in round 1 at step 5 the value is 6/6 = 1.0.
            ratio.setValueNotifyingHost (static_cast<float> ((step + round) % 7) / 6.0f);
            runMessageLoop (20);
        }

        EXPECT_TRUE (editor->isShowing());
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        EXPECT_GT (audio.blocksRun(), blocksBefore) << "audio stalled while the editor was open";

        // The instance is told about the editor before the editor is destroyed, which is the order
        // hosts use.
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        // Running the message loop lets pending work for the closed editor finish before the next
        // round opens a new one.
        runMessageLoop (50);
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, bothFormats, FormatName{});
} // namespace
