#include "tests/editor/PanelTesting.h"

namespace
{
using panel_testing::PanelFixture;

constexpr auto alt = juce::ModifierKeys::altModifier;
constexpr auto command = juce::ModifierKeys::commandModifier;
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// The panel in a real window: the pointer and the keys reach it through the
// framework's own dispatch. The panel's timers run as in an editor.
class MainPanelOnScreen : public ::testing::Test
{
protected:
    MainPanelOnScreen()
    {
        panel().addToDesktop (0);
        panel().setVisible (true);
    }

    ~MainPanelOnScreen() override
    {
        juce::ModifierKeys::currentModifiers = {};
        panel().removeFromDesktop();
    }

    MRVNGUI& panel() { return fixture.panel(); }
    PluginProcessor& processor() { return fixture.processor(); }

    void send (juce::Point<int> position, juce::ModifierKeys keys)
    {
        ASSERT_NE (panel().getPeer(), nullptr);
        juce::ModifierKeys::currentModifiers = keys;
        panel().getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), keys,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation,
                                             juce::Time::currentTimeMillis());
    }

    // Keys held with the pointer at a place, for a little over one tick. A
    // loaded machine may delay the timer past the wait, so the tick the
    // panel would take by then is taken once more here.
    void hold (juce::ModifierKeys keys, juce::Point<int> position)
    {
        send (position, keys);
        panel_testing::runLoop (150);
        panel().timerCallback (MRVNGUI::hostAndModifierTimer);
    }

    void click (juce::Point<int> position)
    {
        send (position, {});
        send (position, juce::ModifierKeys::leftButtonModifier);
        send (position, {});
        panel_testing::runLoop (50);
    }

    juce::Point<int> centreOf (const juce::Component& child) const { return child.getBounds().getCentre(); }
    // The selector's upper part, which answers the mouse.
    juce::Point<int> upperPartOf (const juce::Component& child) const
    {
        return child.getBounds().getTopLeft() + juce::Point<int> (child.getWidth() / 2, 5);
    }

    bool mixDisabled()
    {
        const auto off = processor().mixControlEnabled.load() == 0;
        EXPECT_EQ (panel().mixKnob.isEnabled(), !off);
        EXPECT_NEAR (panel().mixKnob.getAlpha(), off ? 0.5f : 1.0f, 0.01f);
        return off;
    }

    bool highPassDisabled()
    {
        const auto off = processor().scHpfControlEnabled == 0;
        EXPECT_EQ (processor().engine.getScHpfEnabled(), off ? 0 : 1);
        EXPECT_EQ (panel().scHpfSelector.isEnabled(), !off);
        return off;
    }

    PanelFixture fixture;
    const juce::Point<int> away{5, 5};
};

TEST_F (MainPanelOnScreen, AltCommandOverTheMixKnobDisablesItUntilBothKeysAreReleased)
{
    fixture.setParameter (pMixSldr, 60.0f);

    hold (alt | command, away);
    EXPECT_FALSE (mixDisabled());

    hold (alt | command, centreOf (panel().mixKnob));
    EXPECT_TRUE (mixDisabled());
    EXPECT_DOUBLE_EQ (processor().dryWetMixer.getWetProportion(), 1.0); // processed signal only
    EXPECT_FALSE (highPassDisabled());

    hold (alt | command, away);
    EXPECT_TRUE (mixDisabled());

    hold (alt, away);
    EXPECT_TRUE (mixDisabled());

    hold ({}, away);
    EXPECT_FALSE (mixDisabled());
    EXPECT_DOUBLE_EQ (processor().dryWetMixer.getWetProportion(), PluginProcessor::wetProportionFor (60.0f, true));
    EXPECT_FLOAT_EQ (fixture.parameter (pMixSldr), 60.0f);
}

TEST_F (MainPanelOnScreen, ShiftDoesNotStopTheHighPassBeingDisabled)
{
    hold (shift | alt | command, upperPartOf (panel().scHpfSelector));

    EXPECT_TRUE (highPassDisabled());
    EXPECT_NEAR (panel().scHpfSelector.getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE (mixDisabled());

    hold ({}, away);
    EXPECT_FALSE (highPassDisabled());
    EXPECT_FLOAT_EQ (panel().scHpfSelector.getAlpha(), 1.0f);
}

// Where Control is a key of its own (macOS) it must not be held as well.
TEST_F (MainPanelOnScreen, ControlWithAltCommandDisablesNothing)
{
    if ((juce::ModifierKeys (ctrl).getRawFlags() & juce::ModifierKeys (command).getRawFlags()) != 0)
        GTEST_SKIP() << "Command is Control on this system";

    hold (ctrl | alt | command, upperPartOf (panel().scHpfSelector));

    EXPECT_FALSE (highPassDisabled());
}

// The lower part of each selector belongs to the step areas.
TEST_F (MainPanelOnScreen, ClickBelowASelectorSetsTheStepUnderThePointer)
{
    fixture.setParameter (pRatioSldr, 0.0f);
    fixture.setParameter (pScHpfFreq, 0.0f);

    click (centreOf (*panel_testing::stepArea (panel().ratioStepButtons, "ratio4btn")));
    click (centreOf (*panel_testing::stepArea (panel().schpStepButtons, "schp7btn")));

    EXPECT_FLOAT_EQ (fixture.parameter (pRatioSldr), 4.0f);
    EXPECT_FLOAT_EQ (fixture.parameter (pScHpfFreq), 7.0f);
}
// The copy and size-save buttons switch themselves off after a click; the
// A/B switch stays where it was put.
TEST_F (MainPanelOnScreen, OnlyTheCopyAndSizeSaveButtonsAreMomentary)
{
    panel().sizeSaveButton.setBounds (240, 300, 30, 20); // it has no place of its own
    panel_testing::runLoop (100);                        // drawn once: the looks hook in

    for (auto* button : {&panel().abCopyButton, &panel().sizeSaveButton, &panel().abToggle})
    {
        click (centreOf (*button));
        EXPECT_TRUE (button->getToggleState());
    }

    panel_testing::runLoop (500);

    EXPECT_FALSE (panel().abCopyButton.getToggleState());
    EXPECT_FALSE (panel().sizeSaveButton.getToggleState());
    EXPECT_TRUE (panel().abToggle.getToggleState());
}
} // namespace
