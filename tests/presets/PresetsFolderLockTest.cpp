#include "PresetPanelFixture.h"

#include "files/AdvisoryLock.h"
#include "presets/PresetFileTransfer.h"
#include "processor/PMUtils.h"
#include "support/StoppedLockHolder.h"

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

//==============================================================================
// Another instance, in another process, holds the presets folder's lock and
// is stopped (a host halted in a debugger or suspended): this browser's file
// actions give up after their wait, write nothing and say so.
class PresetsLockedElsewhere : public PresetPanelTest
{
protected:
    void SetUp() override
    {
        PresetPanelTest::SetUp();
        bass = writePreset (presets(), "Bass", 1.0f);
        kick = writePreset (drums, "Kick", 2.0f);
        panel->rebuildTree ({});
        panel->lockWaitMilliseconds = 20;
        openBrowser();

        processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        processor->redDotVisible = true;
    }

    void expectAlert (const juce::String& title, const juce::String& message)
    {
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, title);
        EXPECT_EQ (alerts[0].message, message);
    }

    const juce::File drums = presets().getChildFile ("Drums");
    juce::File bass, kick;
};

// The other process is let go at the first change this one makes to its
// state: a save that went on after its wait, without the lock, would then
// write over what the other process did meanwhile.
class OtherProcessGoesOnAtTheFirstChange : public juce::ValueTree::Listener
{
public:
    OtherProcessGoesOnAtTheFirstChange (juce::ValueTree tree, testing_support::StoppedLockHolder& holder)
        : state (tree), other (holder)
    {
        state.addListener (this);
    }
    ~OtherProcessGoesOnAtTheFirstChange() override { state.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { other.resumeAndWait(); }

private:
    juce::ValueTree state;
    testing_support::StoppedLockHolder& other;
};

TEST_F (PresetsLockedElsewhere, SaveNeverBringsBackAPresetTheOtherProcessDeleted)
{
    testing_support::StoppedLockHolder other (presets(), [this] { bass.deleteFile(); });
    ASSERT_TRUE (other.isHolding());
    listFolder (presets());
    selectRow (1);

    {
        const OtherProcessGoesOnAtTheFirstChange watch (processor->valueTreeState.state, other);
        panel->saveCurrentPreset();
    }
    other.resumeAndWait();

    expectAlert ("Error whilst saving", "Couldn't overwrite the selected preset!");
    EXPECT_FALSE (bass.exists());
    EXPECT_TRUE (processor->redDotVisible);
}

TEST_F (PresetsLockedElsewhere, SaveAsNeverReplacesThePresetTheOtherProcessSaved)
{
    const auto lead = presetIn (presets(), "Lead");
    const juce::MemoryBlock othersLead ("the other process's Lead", 24);
    testing_support::StoppedLockHolder other (presets(), [&] { PMUtils::writeWholeFile (lead, othersLead); });
    ASSERT_TRUE (other.isHolding());
    listFolder (presets());

    {
        const OtherProcessGoesOnAtTheFirstChange watch (processor->valueTreeState.state, other);
        panel->saveAsPanel.onSave ("Lead");
    }
    other.resumeAndWait();

    expectAlert ("Save Preset", "Couldn't write the preset file.");
    EXPECT_EQ (bytesOf (lead), othersLead);
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, false, "Lead*").size(), 1);
    EXPECT_TRUE (processor->redDotVisible);
}

//==============================================================================
// Delete and New Folder, with a preset selected or a folder listed.
struct LockedAction
{
    const char* name;
    bool presetSelected;
    bool newFolder; // otherwise Delete
    const char* title;
    const char* message;
};

void PrintTo (const LockedAction& action, std::ostream* os)
{
    *os << action.name;
}

class LockedActions : public PresetsLockedElsewhere, public ::testing::WithParamInterface<LockedAction>
{
};

TEST_P (LockedActions, ChangeNothingAndSaySo)
{
    const auto& action = GetParam();
    testing_support::StoppedLockHolder other (presets());
    ASSERT_TRUE (other.isHolding());
    listFolder (action.presetSelected ? presets() : drums);
    if (action.presetSelected)
        selectRow (1);

    if (action.newFolder)
    {
        click (panel->newFolderButton);
    }
    else
    {
        click (panel->deleteButton);
        panel->deletePanel.onConfirm();
    }

    expectAlert (action.title, action.message);
    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_TRUE (kick.existsAsFile());
    EXPECT_FALSE (panel->deletePanel.isVisible());
    EXPECT_FALSE (panel->renamePanel.isVisible()) << "offers to rename what the new folder was not";
    EXPECT_EQ (presets().findChildFiles (juce::File::findDirectories, true, "New Folder*").size(), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Actions, LockedActions,
    ::testing::Values (
        LockedAction{"delete a preset", true, false, "Delete Preset", "Could not delete preset."},
        LockedAction{"delete a folder", false, false, "Delete Folder", "Could not delete folder."},
        LockedAction{"new folder with a preset selected", true, true, "New Folder", "Could not create folder."},
        LockedAction{"new folder in a listed folder", false, true, "New Folder", "Could not create folder."}));
} // namespace
