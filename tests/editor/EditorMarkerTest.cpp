#include "editor/EditorTesting.h"

#include <functional>
#include <thread>

// The name box names the preset stored as current, and the modified marker is
// on whenever the parameters differ from that preset: whatever changes the
// sound (the editor's controls, automation, the A/B switch, a host's restore),
// however soon after a load or a save, and whether or not an editor is open.
namespace
{
using editor_testing::runLoop;

// Longer than the change watch's period: what it would mark is marked by then.
constexpr int oneWatchTick = 1300;

// Default, X, Y and Z in the presets folder, each with its own attack; X is
// loaded and the editor has painted since, as on screen.
class EditorMarker : public editor_testing::EditorFixture
{
public:
    using EditorFixture::closeEditor;
    using EditorFixture::openEditor;
    using EditorFixture::processor;

    EditorMarker()
    {
        for (const auto& [name, attack] : {std::pair{"X", 10.0f}, {"Y", 20.0f}, {"Z", 30.0f}})
        {
            set (pAttackSldr, attack);
            processor.clearModifiedMarker(); // as saved
            const auto bytes = testing_support::stateOf (processor);
            presetFile (name).replaceWithData (bytes.getData(), bytes.getSize());
        }
        load ("X");
    }

    MPresetManager& browser() { return editor->mainPanel.presetManager; }
    juce::File presetFile (const juce::String& name) const
    {
        return juce::File (presetsFolder().getFullPathName() + "/" + name + Globals::PresetExtention);
    }

    void set (const juce::String& identifier, float value)
    {
        testing_support::setRealValue (processor, identifier, value);
    }
    float attack() { return testing_support::realValue (processor, pAttackSldr); }

    // The editor paints after everything the user does, as on screen.
    void load (const juce::String& name)
    {
        ASSERT_TRUE (browser().loadPresetIntoProcessor (presetFile (name)));
        paintEditor();
    }
    void switchSlot()
    {
        editor->mainPanel.abToggle.triggerClick();
        runLoop (30);
        paintEditor();
    }
    // Slot B, never filled, takes Y, modified (attack 66) or not.
    void loadYOnB (bool modified)
    {
        switchSlot();
        load ("Y");
        if (modified)
            set (pAttackSldr, 66.0f);
    }
    void copyToOtherSlot()
    {
        editor->mainPanel.abCopyButton.triggerClick();
        runLoop (30);
    }
    void saveOver (const juce::String& name)
    {
        browser().onFolderSelected (presetsFolder());
        browser().presetList.selectRow (browser().presetListModel.indexOfFile (presetFile (name)));
        browser().saveCurrentPreset();
        paintEditor();
    }
    void saveAs (const juce::String& name)
    {
        browser().onFolderSelected (presetsFolder());
        browser().saveAsPanel.onSave (name);
        paintEditor();
    }

    juce::MemoryBlock sessionOnY;

    bool isMarked() { return processor.redDotVisible && entry (Globals::pRedDotState).toString() == "1"; }
    juce::String nameBox() { return browser().presetNameBox.getButtonText(); }

    // What the user sees once the watch has looked (and the editor painted).
    bool markedAfterAWhile()
    {
        runLoop (oneWatchTick);
        paintEditor();
        return isMarked();
    }
    bool markedSoon()
    {
        testing_support::runLoopUntil ([this] { return isMarked(); });
        paintEditor();
        return isMarked();
    }
};

//==============================================================================
struct SwitchCase
{
    const char* name;
    std::function<void (EditorMarker&)> steps;
    bool marked;
    const char* nameBox;
    float attack;
};

void PrintTo (const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkerAcrossSwitches : public EditorMarker, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P (MarkerAcrossSwitches, TheMarkerIsTheRestoredSlotsOwn)
{
    const auto& c = GetParam();
    c.steps (*this);
    EXPECT_EQ (markedAfterAWhile(), c.marked);
    EXPECT_EQ (nameBox(), c.nameBox);
    EXPECT_NEAR (attack(), c.attack, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Switches, MarkerAcrossSwitches,
                          ::testing::Values (SwitchCase{"modifiedThenAnEmptySlot",
                                                        [] (EditorMarker& t)
                                                        {
                                                            t.set (pAttackSldr, 55.0f);
                                                            t.switchSlot(); // to B, never filled: the change stays
                                                        },
                                                        true, "X", 55.0f},
                                             SwitchCase{
                                                 "modifiedThenAnEmptySlotAndBack",
                                                 [] (EditorMarker& t)
                                                 {
                                                     t.set (pAttackSldr, 55.0f);
                                                     t.switchSlot();
                                                     t.switchSlot(); // back to A, saved with the change not yet marked
                                                 },
                                                 true, "X", 55.0f},
                                             SwitchCase{"aCopyOfTheModifiedPreset",
                                                        [] (EditorMarker& t)
                                                        {
                                                            t.set (pAttackSldr, 55.0f);
                                                            t.copyToOtherSlot();
                                                            t.load ("X");
                                                            t.switchSlot();
                                                        },
                                                        true, "X", 55.0f},
                                             SwitchCase{"theOtherSlotHoldsAModifiedY",
                                                        [] (EditorMarker& t)
                                                        {
                                                            t.loadYOnB (true);
                                                            t.switchSlot(); // A: X as it was
                                                            t.switchSlot(); // B: the modified Y
                                                        },
                                                        true, "Y", 66.0f},
                                             SwitchCase{"cleanPresetsInBothSlotsControl",
                                                        [] (EditorMarker& t)
                                                        {
                                                            t.loadYOnB (false);
                                                            t.switchSlot(); // A
                                                            t.switchSlot(); // B
                                                        },
                                                        false, "Y", 20.0f},
                                             SwitchCase{"backToACleanPresetControl",
                                                        [] (EditorMarker& t)
                                                        {
                                                            t.loadYOnB (true);
                                                            t.switchSlot(); // A: X as it was
                                                        },
                                                        false, "X", 10.0f}),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A load's, a save's and a switch's own parameter changes are not marked; a
// change made at once after one is.
TEST_F (EditorMarker, AChangeAtOnceAfterALoadASaveOrASwitchIsMarked)
{
    const std::pair<const char*, std::function<void (EditorMarker&)>> befores[] = {
        {"a load", [] (EditorMarker& t) { t.load ("Y"); }},
        {"a save", [] (EditorMarker& t) { t.saveOver ("X"); }},
        {"a save as", [] (EditorMarker& t) { t.saveAs ("New"); }},
        {"a switch", [] (EditorMarker& t) { t.switchSlot(); }},
    };

    for (const auto& [name, before] : befores)
    {
        SCOPED_TRACE (name);
        load ("X");
        ASSERT_FALSE (markedAfterAWhile());

        before (*this);
        EXPECT_FALSE (isMarked());
        set (pAttackSldr, attack() + 1.0f);
        paintEditor();
        EXPECT_TRUE (markedSoon());
    }
}

TEST_F (EditorMarker, ALoadAloneLeavesTheMarkerOffAndALaterChangeRaisesIt)
{
    // Y differs from X in every control the editor shows.
    for (const auto& [identifier, value] : {std::pair{pRatioSldr, 5.0f},
                                            {pReleaseSldr, -60.0f},
                                            {pInSldr, 6.0f},
                                            {pOutSldr, -6.0f},
                                            {pMixSldr, 40.0f},
                                            {pScHpfFreq, 7.0f},
                                            {pOSBtn, 1.0f},
                                            {pOSTypeSldr, 2.0f},
                                            {pSCBtn, 1.0f},
                                            {pPhaseBtn, 1.0f}})
        set (identifier, value);
    const auto bytes = testing_support::stateOf (processor);
    presetFile ("Y").replaceWithData (bytes.getData(), bytes.getSize());
    load ("X");

    load ("Y");
    EXPECT_FALSE (markedAfterAWhile());

    runLoop (1200);
    set (pAttackSldr, 3.0f);
    EXPECT_TRUE (markedSoon());
}

//==============================================================================
// A host restores a session while the editor is open, on its own thread or
// the message thread: the name box and the arrows follow the restored preset,
// and the marker shows the restored state's own.
TEST_F (EditorMarker, AHostRestoreWithTheEditorOpenShowsTheRestoredPreset)
{
    struct Case
    {
        const char* name;
        bool modified;
        bool fromAnotherThread;
    };
    const Case cases[] = {
        {"clean, message thread", false, false},
        {"clean, host thread", false, true},
        {"modified, message thread", true, false},
        {"modified, host thread", true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        load ("Y");
        if (c.modified)
            set (pAttackSldr, 77.0f);
        const auto session = testing_support::stateOf (processor);
        load ("X");
        runLoop (300);

        const auto restore = [&] { processor.setStateInformation (session.getData(), (int)session.getSize()); };
        if (c.fromAnotherThread)
            std::thread (restore).join();
        else
            restore();

        EXPECT_TRUE (testing_support::runLoopUntil ([&] { return nameBox() == "Y"; }));
        EXPECT_EQ (browser().currentPresetFile, presetFile ("Y"));
        EXPECT_EQ (markedAfterAWhile(), c.modified);

        // The arrows step from the restored preset: Z, not X's neighbour Y.
        browser().buttonClicked (&browser().nextPresetButton);
        EXPECT_EQ (nameBox(), "Z");
        EXPECT_NEAR (attack(), 30.0f, 0.01f);
    }
}

//==============================================================================
// Without an editor the processor marks changes itself; an editor opened later
// shows what happened meanwhile.
TEST_F (EditorMarker, AnEditorOpenedLaterShowsWhatHappenedWithoutOne)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorMarker&)> meanwhile;
        bool marked;
        const char* nameBox;
    };
    const Case cases[] = {
        {"automation", [] (EditorMarker& t) { std::thread ([&] { t.set (pReleaseSldr, 12.0f); }).join(); }, true, "X"},
        {"a change at once after the editor closed on a load",
         [] (EditorMarker& t)
         {
             t.openEditor();
             t.load ("Y");
             t.closeEditor();
             t.set (pAttackSldr, 12.0f);
         },
         true, "Y"},
        {"a prepare", [] (EditorMarker& t) { t.processor.prepareToPlay (96000.0, 64); }, false, "X"},
        {"a restore of a session on Y",
         [] (EditorMarker& t)
         { t.processor.setStateInformation (t.sessionOnY.getData(), (int)t.sessionOnY.getSize()); },
         false, "Y"},
    };

    load ("Y");
    sessionOnY = testing_support::stateOf (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        load ("X");
        closeEditor();

        c.meanwhile (*this);
        runLoop (200);

        openEditor();
        EXPECT_EQ (nameBox(), c.nameBox);
        EXPECT_EQ (markedAfterAWhile(), c.marked);
    }
}

// A session restored before the host ever opened an editor.
TEST_F (EditorMarker, ARestoreBeforeAnyEditorShowsWhenTheFirstOneOpens)
{
    for (const bool modified : {false, true})
    {
        SCOPED_TRACE (modified ? "modified" : "clean");
        load ("Y");
        if (modified)
            set (pAttackSldr, 77.0f);
        const auto session = testing_support::stateOf (processor);

        PluginProcessor reopened;
        reopened.setStateInformation (session.getData(), (int)session.getSize());
        runLoop (oneWatchTick);
        PluginEditor firstEditor (reopened);

        EXPECT_EQ (firstEditor.mainPanel.presetManager.presetNameBox.getButtonText(), "Y");
        EXPECT_EQ (reopened.redDotVisible, modified);
        runLoop (oneWatchTick);
        EXPECT_EQ (reopened.redDotVisible, modified);
    }
}

TEST_F (EditorMarker, WithTheEditorOpenAutomationIsMarkedAndAPrepareOrACleanRestoreIsNot)
{
    const std::pair<const char*, std::function<void (EditorMarker&)>> noChanges[] = {
        {"a prepare", [] (EditorMarker& t) { t.processor.prepareToPlay (48000.0, 128); }},
        {"a clean state restored",
         [] (EditorMarker& t)
         {
             juce::MemoryBlock bytes;
             ASSERT_TRUE (t.presetFile ("Z").loadFileAsData (bytes));
             std::thread ([&] { t.processor.setStateInformation (bytes.getData(), (int)bytes.getSize()); }).join();
         }},
    };

    for (const auto& [name, action] : noChanges)
    {
        SCOPED_TRACE (name);
        load ("X");
        action (*this);
        EXPECT_FALSE (markedAfterAWhile());
    }

    SCOPED_TRACE ("automation (control)");
    std::thread ([this] { set (pMixSldr, 20.0f); }).join();
    EXPECT_TRUE (markedSoon());
}
} // namespace
