/*
 * Checks the momentary behaviour of the button look-and-feel. When a click is released, the
 * look-and-feel arms timer 3 at 300 ms, and that timer then switches the toggle off without a
 * click or state-change notice. A latching look-and-feel arms nothing, and other timers or clicks
 * leave the button alone. A timer that fires after its button is gone does no harm. Switch builds
 * the button and look-and-feel and replays a press and release by hand, and Notifications counts
 * what a listener hears.
 */
#include "tests/controls/ButtonDrawing.h"

#include <gtest/gtest.h>

namespace
{
using namespace ButtonDrawing;
using LAFs::ButtonLAF;

// Counts what a parameter attachment or a click handler would hear.
struct Notifications : juce::Button::Listener
{
    // The auto switch-off tests compare this count before and after the timer fires, to show that
    // the switch-off is not reported as a click.
    int clicks = 0;
    int stateChanges = 0;

    void buttonClicked (juce::Button*) override { ++clicks; }
    void buttonStateChanged (juce::Button*) override { ++stateChanges; }
};

// The event lands at (5, 5), which lies inside the 40 x 30 button, with the component as both
// event component and originator and a click count of 1.
juce::MouseEvent mouseEvent (juce::Component& component, juce::ModifierKeys modifiers)
{
    const juce::Point<float> position{5.0f, 5.0f};
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             false);
}

// A toggle button with its look-and-feel, drawn once so the look-and-feel has
// hooked itself; a click is what the button and its mouse listener receive.
struct Switch
{
    ButtonLAF laf;
    juce::ToggleButton button;
    Notifications heard;

    // The type defaults to abCopyBtn, and the momentary flag goes straight to the look-and-feel.
    explicit Switch (bool momentary, ButtonLAF::ButtonTypes type = ButtonLAF::abCopyBtn) : laf (type, momentary, false)
    {
        // Without this the click would not turn the toggle on, and the tests would find it off
        // before any timer ran.
        button.setClickingTogglesState (true);
        button.setVisible (true); // an invisible button ignores the mouse
        layOut (button, laf, 40, 30);
        draw (button);
        button.addListener (&heard);
    }

    // The listener goes before the members are destroyed in reverse order, which destroys heard
    // while the button still lists it.
    ~Switch()
    {
        button.removeListener (&heard);
        button.setLookAndFeel (nullptr);
    }

    void click()
    {
        // Through the base: the button keeps its mouse handlers protected.
        auto& component = static_cast<juce::Component&> (button);
        // Calling the component's handler directly does not reach its mouse listeners, so the
        // look-and-feel's mouseUp is called by hand afterwards, once the button has already
        // toggled.
        component.mouseDown (mouseEvent (button, juce::ModifierKeys::leftButtonModifier));
        const auto release = mouseEvent (button, {});
        component.mouseUp (release);
        laf.mouseUp (release);
    }

    // This runs timer 3's callback at once instead of waiting 300 ms on the message loop.
    void fireAutoOff() { laf.timerCallback (3); }
};

TEST (ButtonMomentary, ReleaseArmsTheSwitchOffFor300Ms)
{
    Switch momentary (true);
    momentary.click();

    EXPECT_TRUE (momentary.button.getToggleState());
    EXPECT_TRUE (momentary.laf.isTimerRunning (3));
    EXPECT_EQ (momentary.laf.getTimerInterval (3), 300);

    momentary.fireAutoOff();
    EXPECT_FALSE (momentary.button.getToggleState());
    EXPECT_FALSE (momentary.laf.isTimerRunning (3)) << "one switch-off per release";
}

// The 20 ms dispatch loop flushes any queued notice, so equal counts mean the switch-off sent
// nothing, even asynchronously.
TEST (ButtonMomentary, SwitchOffNotifiesNobody)
{
    Switch momentary (true);
    momentary.click();
    const auto clicks = momentary.heard.clicks;
    const auto stateChanges = momentary.heard.stateChanges;
    ASSERT_EQ (clicks, 1);

    momentary.fireAutoOff();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // let any async notice arrive

    EXPECT_FALSE (momentary.button.getToggleState());
    EXPECT_EQ (momentary.heard.clicks, clicks);
    EXPECT_EQ (momentary.heard.stateChanges, stateChanges);
}

// The first click turns the toggle on and the second turns it off at once, counted as click 2. The
// second release restarts timer 3, and firing it keeps the toggle off and adds no click.
TEST (ButtonMomentary, SecondClickTurnsOffAtOnceAndTheRestartedTimerLeavesItOff)
{
    Switch momentary (true);
    momentary.click();
    momentary.click();

    EXPECT_FALSE (momentary.button.getToggleState());
    EXPECT_EQ (momentary.heard.clicks, 2);
    EXPECT_TRUE (momentary.laf.isTimerRunning (3));

    momentary.fireAutoOff();
    EXPECT_FALSE (momentary.button.getToggleState());
    EXPECT_EQ (momentary.heard.clicks, 2);
}

// With momentary false the release arms no timer, so the toggle stays on.
TEST (ButtonMomentary, LatchingSwitchStaysOn)
{
    Switch latching (false, ButtonLAF::bypassBtn);
    latching.click();

    EXPECT_TRUE (latching.button.getToggleState());
    EXPECT_FALSE (latching.laf.isTimerRunning (3));
}

TEST (ButtonMomentary, OtherTimersAndClicksLeaveTheButtonAlone)
{
    Switch momentary (true);
    momentary.click();

    // Timer 3 is left out of this list, so the toggle must still be on after these calls.
    for (const auto timer : {0, 1, 2, 4})
        momentary.laf.timerCallback (timer);
    momentary.laf.buttonClicked (&momentary.button);

    EXPECT_TRUE (momentary.button.getToggleState());
}

// This uses real timers: the toggle is still on after 100 ms and off within a further 700 ms,
// which brackets the 300 ms interval.
TEST (ButtonMomentary, LightsForAboutAThirdOfASecondOnTheMessageLoop)
{
    Switch momentary (true);
    momentary.click();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (momentary.button.getToggleState());

    juce::MessageManager::getInstance()->runDispatchLoopUntil (700);
    EXPECT_FALSE (momentary.button.getToggleState());
}

// The toggle is set on silently and the release arms the timer. The button is then destroyed
// before timer 3 fires, and the callback must run without it and leave the timer stopped.
TEST (ButtonMomentary, PendingSwitchOffOutlivingItsButtonIsHarmless)
{
    ButtonLAF laf (ButtonLAF::sizeSaveBtn, true, false);
    {
        juce::ToggleButton button;
        layOut (button, laf, 40, 30);
        draw (button);
        button.setToggleState (true, juce::dontSendNotification);
        laf.mouseUp (mouseEvent (button, {}));
        button.setLookAndFeel (nullptr);
    }

    laf.timerCallback (3);
    EXPECT_FALSE (laf.isTimerRunning (3));
}
} // namespace
