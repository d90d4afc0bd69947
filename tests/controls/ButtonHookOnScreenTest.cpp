/*
 * Puts a real component on the desktop holding a menu-type toggle button with a child over part of
 * it, then sends mouse events through the component's peer so they follow the framework's normal
 * dispatch. After one draw, a click on the button or on its child must start the look-and-feel's
 * timer 3, and running the message loop must switch the button off again. Without a draw, the
 * click still toggles the button but the timer does not start.
 */
#include "tests/controls/ButtonDrawing.h"

#include <gtest/gtest.h>

namespace
{
using namespace ButtonDrawing;
using LAFs::ButtonLAF;

// A real window, so clicks travel the framework's own mouse dispatch and reach
// the look-and-feel only if it hooked itself to the button when drawn.
struct Window
{
    juce::Component content;
    ButtonLAF laf{ButtonLAF::menuBtn, true, false};
    juce::ToggleButton button;
    juce::Component child;
    int clicks = 0;

    Window()
    {
        // In content coordinates the button covers x 10 to 56 and y 10 to 48, which is the 46 x 38
        // frame size of the menu strip.
        content.setBounds (100, 100, 120, 80);
        content.addAndMakeVisible (button);
        button.setClickingTogglesState (true);
        button.onClick = [this] { ++clicks; };
        button.setLookAndFeel (&laf);
        button.setBounds (10, 10, 46, 38);
        laf.setImageArea (button);
        // The child covers button x 20 to 46. A click at content (40, 20) lands inside it, while
        // (15, 20) lands on the button alone.
        child.setBounds (20, 0, 26, 38);
        button.addAndMakeVisible (child);
        // Adding the content to the desktop creates the peer that press() sends events through.
        content.addToDesktop (0);
        content.setVisible (true);
    }

    ~Window()
    {
        // The content is removed from the desktop before the look-and-feel is detached, so no
        // event reaches the button during teardown.
        content.removeFromDesktop();
        button.setLookAndFeel (nullptr);
    }

    void drawOnce() { draw (content); }

    void press (juce::Point<float> at, juce::ModifierKeys modifiers)
    {
        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        // The position is relative to the peer, and the modifiers alone decide whether the event
        // is a move, a press or a release.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // Three events: a move without buttons, a left-button press, then a release, as one real
    // click.
    void clickAt (juce::Point<float> at)
    {
        press (at, {});
        press (at, juce::ModifierKeys::leftButtonModifier);
        press (at, {});
    }
};

struct Case
{
    const char* where;
    juce::Point<float> at;
};

TEST (ButtonHookOnScreen, ClickOnTheButtonOrItsChildSwitchesOffAfterRelease)
{
    for (const auto& c : {Case{"button", {15.0f, 20.0f}}, Case{"child", {40.0f, 20.0f}}})
    {
        Window window;
        window.drawOnce();
        window.clickAt (c.at);

        // The toggle state and click count are checked only for the button case; both cases
        // require the timer and the later switch-off.
        if (std::string (c.where) == "button")
        {
            EXPECT_TRUE (window.button.getToggleState()) << c.where;
            EXPECT_EQ (window.clicks, 1) << c.where;
        }
        EXPECT_TRUE (window.laf.isTimerRunning (3)) << c.where;

        // The message loop runs for 700 ms so the look-and-feel's timer can fire and switch the
        // button off.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (700);
        EXPECT_FALSE (window.button.getToggleState()) << c.where;
    }
}

TEST (ButtonHookOnScreen, UndrawnLookAndFeelHearsNothing)
{
    Window window;
    // No drawOnce() is called here, so the look-and-feel has never drawn the button before the
    // click.
    window.clickAt ({15.0f, 20.0f});

    EXPECT_TRUE (window.button.getToggleState());
    EXPECT_FALSE (window.laf.isTimerRunning (3));
}
} // namespace
