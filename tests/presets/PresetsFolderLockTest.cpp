#include "PresetPanelFixture.h"

#include "presets/PresetFileTransfer.h"
#include "processor/AdvisoryLock.h"
#include "processor/PMUtils.h"

namespace
{
// The lock file lies in the presets folder from the first action on. Nothing
// the user sees, copies or imports shows or carries it, not even one that
// came along in a folder restored from another machine's presets.
TEST_F (PresetPanelTest, TheLockFileShowsUpNowhereAUserLooks)
{
    const auto restored = presets().getChildFile ("Restored");
    writePreset (restored, "Pad", 1.0f);
    ASSERT_TRUE (restored.getChildFile (AdvisoryLock::fileName).create());
    {
        const AdvisoryLock lock (presets());
        ASSERT_TRUE (lock.isHeld());
    }
    const auto lockFile = presets().getChildFile (AdvisoryLock::fileName);
    ASSERT_TRUE (lockFile.existsAsFile());
    panel->rebuildTree ({});

    listFolder (presets());
    EXPECT_EQ (rowNames(), juce::StringArray ("Default"));
    listFolder (restored);
    EXPECT_EQ (rowNames(), juce::StringArray ("Pad"));
    EXPECT_EQ (panel->presetsRootItem->getNumSubItems(), 1);

    PMUtils utils;
    utils.presetsFolder = presets();
    EXPECT_EQ (utils.fillTheFileArray ({}), juce::Array<juce::File> (presetIn (presets(), "Default")));
    EXPECT_TRUE (lockFile.existsAsFile()) << "tidied away";

    const auto copy = presets().getChildFile ("Copy");
    ASSERT_TRUE (PresetFileTransfer::copyFolder (restored, copy));
    EXPECT_EQ (copy.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);
    EXPECT_FALSE (panel->presetsRootItem->isInterestedInFileDrag (juce::StringArray (lockFile.getFullPathName())));
}
} // namespace
