#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using namespace SliderTesting;
using LAFs::SliderLAF;

namespace
{
struct ValueCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

// A stepped selector set up as the oversampling type, drawn once so it is
// attached.
struct Selector : SliderOnPanel
{
    Selector() : SliderOnPanel (SliderLAF::osTypeSldr, true, 56, 38)
    {
        slider.setRange (0.0, 2.0, 1.0);
        draw();
    }

    void click (juce::ModifierKeys mods) { laf.mouseDown (mouseEvent (slider, mods)); }
};

// The left button steps forward, the right one back, both wrapping round the
// three positions; other buttons change nothing. A value beyond the positions
// (which the selector's own range never holds) comes back into them.
struct ClickCase
{
    double from;
    juce::ModifierKeys mods;
    double to;
};

class SteppedClicks : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P (SteppedClicks, StepAndWrap)
{
    const auto& c = GetParam();
    Selector selector;
    selector.slider.setRange (0.0, 10.0, 1.0);
    selector.slider.setValue (c.from, juce::dontSendNotification);

    selector.click (c.mods);
    EXPECT_DOUBLE_EQ (selector.slider.getValue(), c.to);
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, SteppedClicks,
                          ::testing::Values (ClickCase{0.0, leftButton, 1.0}, ClickCase{1.0, leftButton, 2.0},
                                             ClickCase{2.0, leftButton, 0.0}, ClickCase{2.0, rightButton, 1.0},
                                             ClickCase{1.0, rightButton, 0.0}, ClickCase{0.0, rightButton, 2.0},
                                             ClickCase{1.0, middleButton, 1.0}, ClickCase{3.0, leftButton, 0.0},
                                             ClickCase{3.0, rightButton, 2.0}, ClickCase{5.0, rightButton, 0.0}));

// A click's new step reaches the slider's listeners (the parameter
// attachment) through the message loop.
TEST (SliderLAFClicks, StepReachesTheListeners)
{
    Selector selector;
    ValueCounter counter;
    selector.slider.addListener (&counter);

    selector.click (leftButton);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (counter.changes, 1);
    selector.slider.removeListener (&counter);
}

// The first press on a stepped selector disables it, so it no longer drags by
// itself; clicks still step it.
TEST (SliderLAFClicks, FirstPressStopsTheSelectorDragging)
{
    Selector selector;
    selector.slider.mouseDown (mouseEvent (selector.slider, leftButton));
    EXPECT_FALSE (selector.slider.isEnabled());

    selector.click (leftButton);
    EXPECT_DOUBLE_EQ (selector.slider.getValue(), 1.0);
}

// Before its first draw the object is not attached and clicks do nothing.
TEST (SliderLAFClicks, UnattachedSelectorIgnoresClicks)
{
    SliderLAF laf (SliderLAF::osTypeSldr, true);
    juce::Slider slider;
    slider.setRange (0.0, 2.0, 1.0);

    laf.mouseDown (mouseEvent (slider, leftButton));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

// A continuous knob is not stepped by clicks and stays enabled; its press
// sets the velocity drag (Ctrl or the right button swap into it).
TEST (SliderLAFClicks, KnobPressSetsTheVelocityDragOnly)
{
    for (const auto mods : {leftButton, rightButton})
    {
        SliderOnPanel knob (SliderLAF::mixSldr, false, 124, 150);
        knob.slider.setRange (0.0, 100.0, 1.0);
        knob.slider.setValue (40.0, juce::dontSendNotification);
        knob.draw();

        knob.laf.mouseDown (mouseEvent (knob.slider, mods));
        knob.slider.mouseDown (mouseEvent (knob.slider, mods));

        EXPECT_DOUBLE_EQ (knob.slider.getValue(), 40.0);
        EXPECT_TRUE (knob.slider.isEnabled());
        EXPECT_DOUBLE_EQ (knob.slider.getVelocitySensitivity(), 0.01);
        EXPECT_EQ (knob.slider.getVelocityThreshold(), 0);
        EXPECT_DOUBLE_EQ (knob.slider.getVelocityOffset(), 0.1);
        EXPECT_TRUE (knob.slider.getVelocityModeIsSwappable());
    }
}
} // namespace
