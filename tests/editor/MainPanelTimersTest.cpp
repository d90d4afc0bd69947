/*
 * Checks the panel's timer callbacks. One is the oversampling-type selector's opacity, which
 * follows the oversampling switch. The other is the host-and-modifier tick, which re-enables the
 * mix and sidechain high-pass controls once Alt and Command are both released. Several tests call
 * timerCallback directly with a timer id instead of waiting, and stop the running timer first
 * wherever a stray tick could change the result.
 */
#include "tests/editor/PanelTesting.h"

namespace
{
using panel_testing::PanelFixture;

// Leaves the framework's key state as it found it.
struct HeldKeys
{
    explicit HeldKeys (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    // Clears the keys when the scope ends, so one case cannot pass held keys on to the next.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = {}; }
};

constexpr auto alt = juce::ModifierKeys::altModifier;
constexpr auto command = juce::ModifierKeys::commandModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// The wet proportion the processor gives for a mix value, used as the value expected after the mix
// control is re-enabled.
double expectedWetProportion (float mix)
{
    return PluginProcessor::wetProportionFor (mix, true);
}

TEST (MainPanelTimers, OversamplingTypeSelectorShowsOnlyWhileOversamplingIsOn)
{
    PanelFixture fixture;
    auto& selector = fixture.panel().osTypeSelector;

    // With oversampling off the selector is hidden by alpha 0, not by setVisible.
    fixture.setParameter (pOSBtn, 0.0f);
    panel_testing::runLoop (80);
    EXPECT_FLOAT_EQ (selector.getAlpha(), 0.0f);
    EXPECT_TRUE (selector.isVisible());

    fixture.setParameter (pOSBtn, 1.0f);
    panel_testing::runLoop (80);
    EXPECT_FLOAT_EQ (selector.getAlpha(), 1.0f);

    fixture.setParameter (pOSBtn, 0.0f);
    panel_testing::runLoop (80);
    EXPECT_FLOAT_EQ (selector.getAlpha(), 0.0f);
}

TEST (MainPanelTimers, NewPanelHidesTheOversamplingTypeSelectorAtOnce)
{
    PanelFixture fixture;
    fixture.closePanel();
    fixture.setParameter (pOSBtn, 0.0f);

    // openPanel alone, without running the loop, must leave the selector at alpha 0.
    fixture.openPanel();

    EXPECT_FLOAT_EQ (fixture.panel().osTypeSelector.getAlpha(), 0.0f);
}

// An editor closed while a control was disabled leaves its flag at 0; the
// next panel's first tick without Alt or Command brings everything back.
TEST (MainPanelTimers, NewPanelReenablesControlsLeftDisabled)
{
    PanelFixture fixture;
    fixture.closePanel();
    fixture.setParameter (pMixSldr, 40.0f);
    auto& processor = fixture.processor();
    processor.scHpfControlEnabled = 0;
    processor.engine.setScHpfEnabled (0);
    processor.mixControlEnabled = 0;
    // Called by hand so the mixer picks up the disabled mix, which puts the wet proportion at 1.
    processor.parameterChanged (pMixSldr, processor.mixValue.get());
    ASSERT_DOUBLE_EQ (processor.dryWetMixer.getWetProportion(), 1.0);

    fixture.openPanel();

    EXPECT_EQ (processor.scHpfControlEnabled, 1);
    EXPECT_EQ (processor.engine.getScHpfEnabled(), 1);
    EXPECT_EQ (processor.mixControlEnabled.load(), 1);
    // Reopening restores the wet proportion for 40 without changing the parameter.
    EXPECT_DOUBLE_EQ (processor.dryWetMixer.getWetProportion(), expectedWetProportion (40.0f));
    EXPECT_FLOAT_EQ (fixture.parameter (pMixSldr), 40.0f);
    EXPECT_TRUE (fixture.panel().mixKnob.isEnabled());
    EXPECT_FLOAT_EQ (fixture.panel().mixKnob.getAlpha(), 1.0f);
}

// Either key still held keeps a disabled control off; Shift does not count.
TEST (MainPanelTimers, ReenablingWaitsUntilAltAndCommandAreBothReleased)
{
    struct Case
    {
        const char* keys;
        juce::ModifierKeys held;
        bool enabled;
    };

    const Case cases[] = {
        {"Alt", alt, false},    {"Command", command, false}, {"Alt+Command", alt | command, false},
        {"Shift", shift, true}, {"none", {}, true},
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh fixture. Stopping the timer makes the one explicit tick the only
        // tick that runs.
        PanelFixture fixture;
        auto& processor = fixture.processor();
        auto& panel = fixture.panel();
        panel.stopTimer (MRVNGUI::hostAndModifierTimer);
        processor.mixControlEnabled = 0;
        panel.mixKnob.setEnabled (false);

        {
            // The inner scope releases the keys before the checks and before the next case.
            HeldKeys keys (c.held);
            panel.timerCallback (MRVNGUI::hostAndModifierTimer);
        }

        EXPECT_EQ (processor.mixControlEnabled.load() == 1, c.enabled) << c.keys;
        EXPECT_EQ (panel.mixKnob.isEnabled(), c.enabled) << c.keys;
    }
}

// Without the pointer over a control the keys alone disable nothing.
TEST (MainPanelTimers, KeysAloneDisableNothing)
{
    PanelFixture fixture;
    // The panel is not on screen, so the pointer is over no control.
    HeldKeys keys (alt | command);

    fixture.panel().timerCallback (MRVNGUI::hostAndModifierTimer);

    EXPECT_EQ (fixture.processor().mixControlEnabled.load(), 1);
    EXPECT_EQ (fixture.processor().scHpfControlEnabled, 1);
    EXPECT_TRUE (fixture.panel().mixKnob.isEnabled());
}

TEST (MainPanelTimers, OtherTimerIdsDoNothing)
{
    PanelFixture fixture;
    fixture.processor().notifyHostRequest = true;
    fixture.setParameter (pOSBtn, 0.0f);
    fixture.panel().osTypeSelector.setAlpha (1.0f);

    // These ids are not the panel's own timers. None of them may clear the request or fade the
    // selector, which is forced to alpha 1 while oversampling is off, so any fade would show.
    for (int id : {1, 2, 3, 5})
        fixture.panel().timerCallback (id);

    EXPECT_TRUE (fixture.processor().notifyHostRequest);
    EXPECT_FLOAT_EQ (fixture.panel().osTypeSelector.getAlpha(), 1.0f);
}
} // namespace
