#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using namespace SliderTesting;
using LAFs::SliderLAF;

namespace
{
constexpr int fadeIn = 0;
constexpr int fadeOut = 1;
constexpr int wait = 2;

// A knob drawn once, so its look-and-feel is attached and its box exists.
// Timers are ticked by hand; headless, the mouse is never over anything.
struct HoveredKnob : SliderOnPanel
{
    HoveredKnob() : SliderOnPanel (SliderLAF::attackSldr, false, 124, 150)
    {
        slider.setRange (0.0, 1.0);
        draw();
    }

    juce::Label& box() { return *laf.getValueBox(); }

    void tick (int timer, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            laf.timerCallback (timer);
    }

    void fadeInFully()
    {
        laf.mouseEnter (mouseEvent (slider, {}));
        tick (fadeIn, 5);
    }

    void leave()
    {
        laf.mouseExit (mouseEvent (slider, {}));
        tick (wait);
    }
};

TEST (SliderLAFFades, HoverFadesTheBoxInOverFiveTicks)
{
    HoveredKnob knob;
    knob.laf.mouseEnter (mouseEvent (knob.slider, {}));
    ASSERT_TRUE (knob.laf.isTimerRunning (fadeIn));

    for (const auto expected : {0.2f, 0.4f, 0.6f, 0.8f})
    {
        knob.tick (fadeIn);
        EXPECT_NEAR (knob.box().getAlpha(), expected, 0.5f / 255.0f);
        EXPECT_TRUE (knob.laf.isTimerRunning (fadeIn));
    }

    knob.tick (fadeIn);
    EXPECT_EQ (knob.box().getAlpha(), 1.0f);
    EXPECT_FALSE (knob.laf.isTimerRunning (fadeIn));
    EXPECT_FALSE (knob.draw().getPixelAt (62, 138).isTransparent());
}

// Leaving starts a one-second wait; with the mouse away the box then fades
// out over ten ticks.
TEST (SliderLAFFades, LeavingFadesTheBoxOutAfterTheWait)
{
    HoveredKnob knob;
    knob.fadeInFully();
    knob.laf.mouseExit (mouseEvent (knob.slider, {}));
    EXPECT_TRUE (knob.laf.isTimerRunning (wait));
    EXPECT_EQ (knob.box().getAlpha(), 1.0f);

    knob.tick (wait);
    EXPECT_FALSE (knob.laf.isTimerRunning (wait));
    ASSERT_TRUE (knob.laf.isTimerRunning (fadeOut));

    knob.tick (fadeOut, 9);
    EXPECT_GT (knob.box().getAlpha(), 0.0f);
    knob.tick (fadeOut);
    EXPECT_EQ (knob.box().getAlpha(), 0.0f);
    EXPECT_FALSE (knob.laf.isTimerRunning (fadeOut));
}

// Coming back during the fade-out stops it and fades in again.
TEST (SliderLAFFades, ReturningStopsTheFadeOut)
{
    HoveredKnob knob;
    knob.fadeInFully();
    knob.leave();
    knob.tick (fadeOut, 3);

    knob.laf.mouseMove (mouseEvent (knob.slider, {}));
    EXPECT_FALSE (knob.laf.isTimerRunning (fadeOut));
    knob.tick (fadeIn, 2);
    EXPECT_EQ (knob.box().getAlpha(), 1.0f);
}

// The box takes a click for editing only while it can be seen, and never by
// a double click.
TEST (SliderLAFFades, InvisibleBoxTakesNoClicks)
{
    HoveredKnob knob;
    knob.tick (wait); // a tick at alpha 0
    EXPECT_FALSE (knob.box().isEditableOnSingleClick());
    EXPECT_FALSE (knob.box().isEditableOnDoubleClick());

    knob.tick (fadeIn); // made visible by this tick, editable from the next
    knob.tick (fadeIn);
    EXPECT_TRUE (knob.box().isEditableOnSingleClick());
    EXPECT_FALSE (knob.box().isEditableOnDoubleClick());
    EXPECT_FALSE (knob.box().doesLossOfFocusDiscardChanges());
}

// While the user types into the box, leaving the knob keeps it visible; once
// the editor is closed the next check fades it out.
TEST (SliderLAFFades, OpenEditorKeepsTheBox)
{
    HoveredKnob knob;
    knob.fadeInFully();
    knob.box().showEditor();
    ASSERT_TRUE (knob.box().isBeingEdited());

    knob.leave();
    knob.tick (wait, 3);
    EXPECT_FALSE (knob.laf.isTimerRunning (fadeOut));
    EXPECT_EQ (knob.box().getAlpha(), 1.0f);

    knob.box().hideEditor (false);
    knob.tick (wait);
    EXPECT_TRUE (knob.laf.isTimerRunning (fadeOut));
}

// An editor opened during the fade-out is closed when the box has vanished,
// and what was typed is dropped.
TEST (SliderLAFFades, FadedOutBoxDropsTheTypedText)
{
    HoveredKnob knob;
    knob.fadeInFully();
    const auto shown = knob.box().getText();
    knob.leave();
    knob.tick (fadeOut, 2);

    knob.box().showEditor();
    ASSERT_NE (knob.box().getCurrentTextEditor(), nullptr);
    knob.box().getCurrentTextEditor()->setText ("0.123");
    knob.tick (fadeOut, 8);

    EXPECT_FALSE (knob.box().isBeingEdited());
    EXPECT_EQ (knob.box().getText(), shown);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.0);
}

// Without a value box hovering does nothing, and no timer keeps running.
TEST (SliderLAFFades, NoBoxNoFade)
{
    HoveredKnob knob;
    knob.laf.enableTextBox (false);
    knob.laf.mouseEnter (mouseEvent (knob.slider, {}));
    knob.tick (fadeIn);
    knob.laf.mouseExit (mouseEvent (knob.slider, {}));
    knob.tick (wait);

    EXPECT_EQ (knob.laf.getValueBox(), nullptr);
    for (const auto timer : {fadeIn, fadeOut, wait})
        EXPECT_FALSE (knob.laf.isTimerRunning (timer)) << "timer " << timer;
}

// The real timers carry a hover through: in 25 ms ticks the box is fully
// visible well within half a second.
TEST (SliderLAFFades, TimersRunTheFadeOnTheMessageLoop)
{
    HoveredKnob knob;
    knob.laf.mouseEnter (mouseEvent (knob.slider, {}));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    EXPECT_EQ (knob.box().getAlpha(), 1.0f);
}

// In the plain theme a knob is only its value box: the picture is gone, the
// box still fades in and shows the value.
TEST (SliderLAFFades, PlainThemeKnobShowsOnlyItsBox)
{
    HoveredKnob knob;
    knob.laf.theme = 0;
    knob.laf.setupLAF (SliderLAF::attackSldr);
    knob.fadeInFully();

    const auto drawn = knob.draw();
    EXPECT_TRUE (isBlank (drawn, {0, 0, 124, knob.box().getY()}));
    EXPECT_FALSE (isBlank (drawn, knob.box().getBounds()));
}

// A new layout attaches again and hides the box until the next hover.
TEST (SliderLAFFades, NewLayoutHidesTheBoxAgain)
{
    HoveredKnob knob;
    knob.fadeInFully();
    knob.slider.setBounds (0, 0, 62, 75);
    knob.laf.setImageArea (knob.slider);
    knob.draw();

    EXPECT_EQ (knob.box().getAlpha(), 0.0f);
}
} // namespace
