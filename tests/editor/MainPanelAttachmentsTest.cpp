/*
 * Checks that each switch, knob and selector on the main panel is bound to its parameter in both
 * directions, using tables that pair a parameter identifier with an accessor for the control. A
 * value set through the fixture must appear on the control, and a value set on the control with
 * synchronous notification must reach the parameter. Component names are checked because the
 * editor maps controls by name. Further tests cover a freshly opened panel and the Shift-drag link
 * from the input knob to the output knob.
 */
#include "tests/editor/PanelTesting.h"

#include <functional>

namespace
{
using panel_testing::PanelFixture;

// componentName is the name the control must carry. An empty name marks a control that the editor
// binds without a name lookup.
struct SwitchCase
{
    // Held by reference, so each table row relies on the parameter identifier string outliving the
    // table.
    const juce::String& parameter;
    std::function<juce::Button&(MRVNGUI&)> get;
    juce::String componentName;
};

const SwitchCase switches[] = {
    {pBypassBtn, [] (MRVNGUI& p) -> juce::Button& { return p.bypassToggle; }, pBypassBtn},
    {pPhaseBtn, [] (MRVNGUI& p) -> juce::Button& { return p.phaseToggle; }, pPhaseBtn},
    {pOSBtn, [] (MRVNGUI& p) -> juce::Button& { return p.osToggle; }, pOSBtn},
    {pSCBtn, [] (MRVNGUI& p) -> juce::Button& { return p.scToggle; }, pSCBtn},
    // Answer their parameters, but the editor must not map them by name.
    {pSubBtn, [] (MRVNGUI& p) -> juce::Button& { return p.subToggle; }, {}},
    {pHammerBtn, [] (MRVNGUI& p) -> juce::Button& { return p.hammerToggle; }, {}},
    {pInfoDump, [] (MRVNGUI& p) -> juce::Button& { return p.infoDumpToggle; }, {}},
};

struct SliderCase
{
    const juce::String& parameter;
    std::function<juce::Slider&(MRVNGUI&)> get;
    float hostValue;     // set by the host
    double controlValue; // set on the control
};

// In each row hostValue and controlValue differ from each other, so each direction of the binding
// shows up as a change.
const SliderCase sliders[] = {
    {pOSTypeSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.osTypeSelector; }, 2.0f, 1.0},
    {pAttackSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.attackKnob; }, 40.0f, -25.0},
    {pReleaseSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.releaseKnob; }, -60.0f, 10.0},
    {pRatioSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.ratioSelector; }, 5.0f, 1.0},
    {pInSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.inKnob; }, 6.0f, -3.0},
    {pOutSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.outKnob; }, -6.0f, 4.0},
    {pMixSldr, [] (MRVNGUI& p) -> juce::Slider& { return p.mixKnob; }, 30.0f, 75.0},
    {pScHpfFreq, [] (MRVNGUI& p) -> juce::Slider& { return p.scHpfSelector; }, 7.0f, 2.0},
};

TEST (MainPanelAttachments, SwitchesFollowTheirParametersBothWays)
{
    PanelFixture fixture;

    for (const auto& c : switches)
    {
        auto& button = c.get (fixture.panel());
        // The parameter is set to 1 from the host side, then the toggle is cleared on the control,
        // so the parameter must drop to 0.
        fixture.setParameter (c.parameter, 1.0f);
        EXPECT_TRUE (button.getToggleState()) << c.parameter;

        // Synchronous notification makes the attachment write the parameter before the next line
        // reads it.
        button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (fixture.parameter (c.parameter), 0.0f) << c.parameter;
    }
}

TEST (MainPanelAttachments, KnobsAndSelectorsFollowTheirParametersBothWays)
{
    PanelFixture fixture;

    for (const auto& c : sliders)
    {
        auto& slider = c.get (fixture.panel());
        fixture.setParameter (c.parameter, c.hostValue);
        EXPECT_NEAR (slider.getValue(), c.hostValue, 1.0e-3) << c.parameter;

        slider.setValue (c.controlValue, juce::sendNotificationSync);
        EXPECT_NEAR (fixture.parameter (c.parameter), c.controlValue, 1.0e-3) << c.parameter;
    }
}

// The editor maps a control to its parameter by component name.
TEST (MainPanelAttachments, ControlsCarryTheirParametersIdentifierAsName)
{
    PanelFixture fixture;
    auto& panel = fixture.panel();

    for (const auto& c : switches)
        EXPECT_EQ (c.get (panel).getName(), c.componentName) << c.parameter;
    for (const auto& c : sliders)
        EXPECT_EQ (c.get (panel).getName(), c.parameter);

    // Controls that are not tied to a parameter must keep an empty name so that the editor's name
    // mapping skips them.
    for (auto* unmapped : {&panel.abToggle, &panel.abCopyButton, &panel.themeToggle, &panel.sizeSaveButton})
        EXPECT_TRUE (unmapped->getName().isEmpty());
}

TEST (MainPanelAttachments, NewPanelShowsTheCurrentParameters)
{
    PanelFixture fixture;
    // The parameters change while no panel exists, so the new panel can only show them by reading
    // the current values when it is built.
    fixture.closePanel();
    fixture.setParameter (pMixSldr, 42.0f);
    fixture.setParameter (pPhaseBtn, 1.0f);

    fixture.openPanel();

    EXPECT_NEAR (fixture.panel().mixKnob.getValue(), 42.0, 1.0e-3);
    EXPECT_TRUE (fixture.panel().phaseToggle.getToggleState());
}

// A Shift-drag of the input knob moves the output knob the other way.
TEST (MainPanelAttachments, InputKnobIsLinkedToTheOutputKnob)
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    panel.inKnob.setValue (0.0, juce::sendNotificationSync);
    panel.outKnob.setValue (0.0, juce::sendNotificationSync);

    // The cross-movement check reads the global modifier state, so Shift and the left button are
    // set here by hand. They are cleared afterwards so that no later code inherits them.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier;
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A press on the input knob built by hand, since no real mouse is involved. Passing it to
    // mouseDown lets crossMovement record the start of the drag.
    const juce::MouseEvent press (source, {10.0f, 10.0f}, juce::ModifierKeys::currentModifiers,
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel.inKnob,
                                  &panel.inKnob, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                  juce::Time::getCurrentTime(), 1, false);
    panel.crossMovement.mouseDown (press);
    panel.inKnob.setValue (5.0, juce::sendNotificationSync);
    // The input moved from 0 to 5, so the linked output is expected to move the same distance the
    // other way, to -5.
    panel.crossMovement.checkCrossMovement (panel.inKnob, panel.outKnob);
    juce::ModifierKeys::currentModifiers = {};
    // Runs the message loop so that any update posted asynchronously reaches the parameter before
    // the check.
    panel_testing::runLoop (30);

    EXPECT_NEAR (fixture.parameter (pOutSldr), -5.0f, 1.0e-3);
}
} // namespace
