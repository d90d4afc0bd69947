/*
 * Drives sliders through a real desktop peer rather than by calling look-and-feel handlers
 * directly. Window puts a panel on the desktop and feeds it raw mouse events. PanelSlider attaches
 * a look-and-feel to a child slider and paints it once so the look-and-feel is attached. The tests
 * check that real clicks step and disable a selector, that hovering fades the value box in and
 * leaving fades it out, and that a Shift drag of the input knob moves the output the opposite way
 * only while linked.
 */
#include "controls/CrossMovement.h"
#include "processor/Globals.h"
#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using LAFs::SliderLAF;

namespace
{
// A panel in a real window: mouse events go through the framework's own
// dispatch, so they reach the look-and-feels and the link only where those
// really listen.
struct Window
{
    Window()
    {
        panel.setSize (570, 400);
        // Adding to the desktop creates the peer that send needs; without it send asserts and does
        // nothing.
        panel.addToDesktop (0);
        panel.setVisible (true);
    }

    ~Window() { panel.removeFromDesktop(); }

    // Positions are in panel coordinates. Empty modifiers make a move, and a button makes a press
    // or drag. The ASSERT only returns from send, so the calling test carries on.
    void send (juce::Point<int> position, juce::ModifierKeys mods)
    {
        ASSERT_NE (panel.getPeer(), nullptr);
        // Keys held come from the framework's global state, as a real peer sets it.
        juce::ModifierKeys::currentModifiers = mods;
        panel.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    // Moving first lets the slider see the mouse enter before the press, as a real user's mouse
    // would. The short loop run delivers anything posted asynchronously, such as listener updates.
    void click (juce::Point<int> position, juce::ModifierKeys button)
    {
        send (position, {});
        send (position, button);
        send (position, {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    static void run (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::Component panel;
};

// A drawn slider of the window's panel, with its own look-and-feel.
struct PanelSlider
{
    // Painting once into a throwaway image attaches the look-and-feel; until then it ignores
    // clicks.
    PanelSlider (Window& window, int type, bool stepped, juce::Rectangle<int> bounds)
        : laf (type, stepped), slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow)
    {
        window.panel.addAndMakeVisible (slider);
        slider.setLookAndFeel (&laf);
        slider.setBounds (bounds);
        laf.setImageArea (slider);

        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, true);
    }

    ~PanelSlider() { slider.setLookAndFeel (nullptr); }

    SliderLAF laf;
    juce::Slider slider;
};

TEST (SliderLAFOnScreen, SelectorStepsByRealClicks)
{
    Window window;
    PanelSlider selector (window, SliderLAF::osTypeSldr, true, {10, 10, 56, 38});
    selector.slider.setRange (0.0, 2.0, 1.0);
    // (38, 29) is the middle of the bounds: 10 + 56 / 2 and 10 + 38 / 2.
    const juce::Point<int> centre (38, 29);

    window.click (centre, SliderTesting::leftButton);
    EXPECT_DOUBLE_EQ (selector.slider.getValue(), 1.0);
    EXPECT_FALSE (selector.slider.isEnabled());

    // Two more left clicks take the value from 1 to 2, then wrap it to 0.
    window.click (centre, SliderTesting::leftButton);
    window.click (centre, SliderTesting::leftButton);
    EXPECT_DOUBLE_EQ (selector.slider.getValue(), 0.0);

    // A right click from 0 wraps back to the last step, 2.
    window.click (centre, SliderTesting::rightButton);
    EXPECT_DOUBLE_EQ (selector.slider.getValue(), 2.0);
}

TEST (SliderLAFOnScreen, ValueBoxFadesInOnHoverAndOutAfterLeaving)
{
    Window window;
    PanelSlider knob (window, SliderLAF::attackSldr, false, {100, 50, 124, 150});
    auto* box = knob.laf.getValueBox();
    ASSERT_NE (box, nullptr);
    ASSERT_EQ (box->getAlpha(), 0.0f);

    // Both points lie inside the knob's bounds of 100..224 by 50..200, so the peer reports an
    // enter and then a move.
    window.send ({150, 100}, {});
    window.send ({160, 110}, {});
    Window::run (300);
    EXPECT_EQ (box->getAlpha(), 1.0f);

    // This point is outside the knob, so the look-and-feel sees the mouse leave.
    window.send ({400, 350}, {});
    Window::run (400);
    EXPECT_EQ (box->getAlpha(), 1.0f); // the one-second wait

    Window::run (2000);
    EXPECT_EQ (box->getAlpha(), 0.0f);
}

TEST (CrossMovementOnScreen, ShiftDragOfTheInputMovesTheOutput)
{
    Window window;
    juce::Slider input (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider output (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    for (auto* knob : {&input, &output})
    {
        knob->setRange (-18.0, 18.0);
        window.panel.addAndMakeVisible (*knob);
    }
    input.setName (pInSldr);
    output.setName (pOutSldr);
    input.setBounds (20, 20, 120, 150);
    output.setBounds (200, 20, 120, 150);
    CrossMovement link (input, output);

    const juce::ModifierKeys shiftDrag (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys plainDrag (juce::ModifierKeys::leftButtonModifier);
    // (80, 100) is inside the input knob, whose centre x is 20 + 120 / 2.
    window.send ({80, 100}, {});
    window.send ({80, 100}, shiftDrag);

    // Drags upward in 5-pixel steps from y 95 to 60. Shift is held only at 95, 90 and 85.
    for (int y = 95; y >= 60; y -= 5)
    {
        window.send ({80, y}, y > 80 ? shiftDrag : plainDrag); // Shift let go halfway
        Window::run (60);
    }
    Window::run (120); // the link's next check

    // The upward drag raises the input, and the linked output must move by the opposite amount, so
    // the two sum to zero.
    EXPECT_GT (input.getValue(), 0.0) << "output " << output.getValue();
    EXPECT_NEAR (input.getValue() + output.getValue(), 0.0, 1e-9)
        << "input " << input.getValue() << " output " << output.getValue();

    // After the release, moving the input no longer carries the output with it.
    window.send ({80, 60}, {});
    const auto outputAtRelease = output.getValue();
    input.setValue (-5.0);
    Window::run (120);
    EXPECT_DOUBLE_EQ (output.getValue(), outputAtRelease);
}
} // namespace
