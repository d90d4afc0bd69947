#include "controls/CrossMovement.h"

#include "processor/Globals.h"
#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using SliderTesting::mouseEvent;

namespace
{
const juce::ModifierKeys shiftPress{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier};
const juce::ModifierKeys plainPress{juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys shiftCommandPress{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier |
                                           juce::ModifierKeys::commandModifier};

// The input and output gain knobs as the panel names them, both in dB, with
// the link built after them and destroyed first.
struct LinkedGains
{
    LinkedGains()
    {
        for (auto* knob : {&input, &output})
        {
            knob->setRange (-18.0, 18.0);
            knob->setValue (0.0, juce::dontSendNotification);
        }
        input.setName (pInSldr);
        output.setName (pOutSldr);
        link = std::make_unique<CrossMovement> (input, output);
    }

    ~LinkedGains() { link.reset(); }

    void press (juce::Component& target, juce::ModifierKeys mods) { link->mouseDown (mouseEvent (target, mods)); }
    void release (juce::Component& target) { link->mouseUp (mouseEvent (target, plainPress)); }

    // The user drags the input knob to a value; the link checks at its next tick.
    void dragInputTo (double value)
    {
        input.setValue (value, juce::dontSendNotification);
        link->timerCallback (3);
    }

    juce::Slider input;
    juce::Slider output;
    std::unique_ptr<CrossMovement> link;
};

// Only a Shift-press (without Command) on the input knob itself links the
// output knob; the output knob's own drags never move the input.
struct PressCase
{
    const char* name;
    bool onInput;
    juce::ModifierKeys mods;
    double outputAfter;
};

class LinkedDragPress : public ::testing::TestWithParam<PressCase>
{
};

TEST_P (LinkedDragPress, OnlyShiftOnTheInputLinks)
{
    const auto& c = GetParam();
    LinkedGains gains;
    gains.press (c.onInput ? gains.input : gains.output, c.mods);
    gains.dragInputTo (6.0);

    EXPECT_DOUBLE_EQ (gains.output.getValue(), c.outputAfter);
}

INSTANTIATE_TEST_SUITE_P (CrossMovement, LinkedDragPress,
                          ::testing::Values (PressCase{"ShiftOnInput", true, shiftPress, -6.0},
                                             PressCase{"PlainOnInput", true, plainPress, 0.0},
                                             PressCase{"ShiftCommandOnInput", true, shiftCommandPress, 0.0},
                                             PressCase{"ShiftOnOutput", false, shiftPress, 0.0}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (CrossMovement, ShiftDragOfTheOutputMovesOnlyTheOutput)
{
    LinkedGains gains;
    gains.press (gains.output, shiftPress);
    gains.output.setValue (-4.0, juce::dontSendNotification);
    gains.link->timerCallback (3);

    EXPECT_DOUBLE_EQ (gains.input.getValue(), 0.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -4.0);
}

// A press on the input's value box (a child with another name) links nothing.
TEST (CrossMovement, PressOnTheValueBoxDoesNotLink)
{
    LinkedGains gains;
    juce::Label valueBox ("value box");
    gains.input.addAndMakeVisible (valueBox);

    gains.press (valueBox, shiftPress);
    gains.dragInputTo (6.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), 0.0);
}

// The sum of the two gains stays as it was at the press, step after step, and
// the output's change reaches its listeners (its parameter attachment).
TEST (CrossMovement, OutputFollowsEveryStepTheOtherWay)
{
    LinkedGains gains;
    gains.output.setValue (2.0, juce::dontSendNotification);
    gains.press (gains.input, shiftPress);

    for (const auto value : {1.5, 4.0, -3.0, 0.25})
    {
        gains.dragInputTo (value);
        EXPECT_DOUBLE_EQ (gains.input.getValue() + gains.output.getValue(), 2.0) << "input " << value;
    }
}

TEST (CrossMovement, OutputChangeReachesItsListeners)
{
    struct Counter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    } counter;

    LinkedGains gains;
    gains.output.addListener (&counter);
    gains.press (gains.input, shiftPress);
    gains.dragInputTo (6.0);
    EXPECT_EQ (counter.changes, 0); // asynchronous

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.changes, 1);
    gains.output.removeListener (&counter);
}

// Letting go of Shift keeps the link; letting go of the mouse ends it.
TEST (CrossMovement, ReleaseOfTheButtonEndsTheLink)
{
    LinkedGains gains;
    gains.press (gains.input, shiftPress);
    gains.link->mouseDrag (mouseEvent (gains.input, plainPress));
    gains.dragInputTo (3.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -3.0);

    gains.release (gains.input);
    EXPECT_FALSE (gains.link->isTimerRunning (3));
    gains.dragInputTo (9.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -3.0);
}

// An output held at the end of its range stays there while the input goes on,
// and follows again as soon as the input turns back.
TEST (CrossMovement, OutputAtItsLimitFollowsBackAtOnce)
{
    LinkedGains gains;
    gains.output.setValue (-16.0, juce::dontSendNotification);
    gains.press (gains.input, shiftPress);

    gains.dragInputTo (5.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -18.0);
    gains.dragInputTo (8.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -18.0);
    gains.dragInputTo (7.0);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -17.0);
}

// The link checks on its own 50 ms timer while the button is held.
TEST (CrossMovement, FollowsOnItsOwnTimer)
{
    LinkedGains gains;
    gains.press (gains.input, shiftPress);
    gains.input.setValue (6.0, juce::dontSendNotification);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_DOUBLE_EQ (gains.output.getValue(), -6.0);
    gains.release (gains.input);
}
} // namespace
