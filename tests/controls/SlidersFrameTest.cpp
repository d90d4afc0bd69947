#include "support/AllocationCounter.h"
#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using namespace SliderTesting;
using LAFs::SliderLAF;

namespace
{
// A continuous knob shows the strip frame nearest to its position: the
// proportion of its length (skew included) times 120, halves rounded up.
struct KnobCase
{
    double skew;
    double value; // on a range of 0 to 1
    int frame;
};

class KnobFrames : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (KnobFrames, ShowsTheFrameNearestToThePosition)
{
    const auto& c = GetParam();
    SliderOnPanel knob (SliderLAF::attackSldr, false, 124, 150);
    knob.slider.setRange (0.0, 1.0);
    knob.slider.setSkewFactor (c.skew);
    knob.slider.setValue (c.value, juce::dontSendNotification);

    EXPECT_EQ (frameShown (knob.draw(), SliderLAF::attackSldr), c.frame);
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, KnobFrames,
                          ::testing::Values (KnobCase{1.0, 0.0, 0}, KnobCase{1.0, 1.0, 120}, KnobCase{1.0, 0.5, 60},
                                             // exactly halfway between two frames: the higher one
                                             KnobCase{1.0, 0.0625, 8}, KnobCase{1.0, 0.1875, 23},
                                             KnobCase{1.0, 0.0624, 7},
                                             // skewed: a quarter of the range lies halfway round
                                             KnobCase{0.5, 0.25, 60}));

// Every knob type draws from the one knob strip.
class KnobTypes : public ::testing::TestWithParam<int>
{
};

TEST_P (KnobTypes, DrawFromTheKnobStrip)
{
    SliderOnPanel knob (GetParam(), false, 124, 150);
    knob.slider.setRange (0.0, 120.0, 1.0);
    knob.slider.setValue (37.0, juce::dontSendNotification);

    EXPECT_EQ (frameShown (knob.draw(), SliderLAF::attackSldr), 37);
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, KnobTypes,
                          ::testing::Values (SliderLAF::attackSldr, SliderLAF::releaseSldr, SliderLAF::inSldr,
                                             SliderLAF::outSldr, SliderLAF::mixSldr));

// The ratio and high-pass selectors are continuous sliders whose strips have
// one frame per step; the oversampling-type selector is stepped and shows the
// frame numbered by its value.
struct SelectorCase
{
    int type;
    bool stepped;
    int steps;
};

class SelectorFrames : public ::testing::TestWithParam<SelectorCase>
{
};

TEST_P (SelectorFrames, ShowTheFrameOfEachStep)
{
    const auto& c = GetParam();
    const auto frame = stripFrame (stripOf (c.type), 0);
    SliderOnPanel selector (c.type, c.stepped, frame.getWidth(), frame.getHeight());
    selector.slider.setRange (0.0, c.steps - 1.0, 1.0);

    for (int step = 0; step < c.steps; ++step)
    {
        selector.slider.setValue (step, juce::dontSendNotification);
        EXPECT_EQ (frameShown (selector.draw(), c.type), step) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, SelectorFrames,
                          ::testing::Values (SelectorCase{SliderLAF::ratioSldr, false, 7},
                                             SelectorCase{SliderLAF::schpfSldr, false, 10},
                                             SelectorCase{SliderLAF::osTypeSldr, true, 3}));

// A stepped selector reads its value, not its position: on a range wider than
// its steps, value 2 still shows frame 2.
TEST (SliderLAFFrames, SteppedSelectorShowsTheFrameNumberedByItsValue)
{
    SliderOnPanel selector (SliderLAF::osTypeSldr, true, 56, 60);
    selector.slider.setRange (0.0, 10.0, 1.0);
    selector.slider.setValue (2.0, juce::dontSendNotification);
    EXPECT_EQ (frameShown (selector.draw(), SliderLAF::osTypeSldr), 2);

    // A value without a frame draws nothing.
    selector.slider.setValue (5.0, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (selector.draw(), {0, 0, 56, 38}));
}

// The frame is drawn at the slider's top-left corner, as wide as the slider,
// in the frame's own aspect ratio.
TEST (SliderLAFFrames, FrameFillsTheSliderWidthInItsOwnAspect)
{
    SliderOnPanel knob (SliderLAF::mixSldr, false, 62, 75);
    knob.slider.setRange (0.0, 1.0);
    const auto drawn = knob.draw();

    EXPECT_FALSE (isBlank (drawn, {0, 0, 62, 62}));
    EXPECT_TRUE (isBlank (drawn, {0, 62, 62, 13}));
}

// The plain theme loads no knob or step-selector strip: those draw nothing
// until the image theme is set up again. The oversampling-type selector keeps
// its strip in both themes.
struct ThemeCase
{
    int type;
    bool stepped;
    bool drawnInPlainTheme;
};

class ThemeStrips : public ::testing::TestWithParam<ThemeCase>
{
};

TEST_P (ThemeStrips, PlainThemeKeepsOnlyTheOversamplingSelector)
{
    const auto& c = GetParam();
    const auto frame = stripFrame (stripOf (c.type), 0);
    SliderOnPanel slider (c.type, c.stepped, frame.getWidth(), frame.getHeight());
    slider.laf.enableTextBox (false);
    slider.slider.setRange (0.0, 1.0, 1.0);
    slider.slider.setValue (1.0, juce::dontSendNotification);
    const juce::Rectangle<int> area (frame.getWidth(), frame.getHeight());

    slider.laf.theme = 0;
    slider.laf.setupLAF (c.type);
    EXPECT_EQ (isBlank (slider.draw(), area), !c.drawnInPlainTheme);

    slider.laf.theme = 1;
    slider.laf.setupLAF (c.type);
    EXPECT_FALSE (isBlank (slider.draw(), area));
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, ThemeStrips,
                          ::testing::Values (ThemeCase{SliderLAF::osTypeSldr, true, true},
                                             ThemeCase{SliderLAF::attackSldr, false, false},
                                             ThemeCase{SliderLAF::mixSldr, false, false},
                                             ThemeCase{SliderLAF::ratioSldr, false, false},
                                             ThemeCase{SliderLAF::schpfSldr, false, false}));
} // namespace

namespace
{
// Frames share the cached strip's pixels: once attached, drawing a knob at any
// position costs what one draw of one frame costs and nothing more (the
// framework's software renderer itself allocates per image draw).
TEST (SliderLAFFrames, DrawingAKnobCostsOneImageDraw)
{
    SliderOnPanel knob (SliderLAF::inSldr, false, 124, 150);
    knob.slider.setRange (0.0, 1.0);
    juce::Image image (juce::Image::ARGB, 124, 150, true);
    juce::Graphics g (image);
    knob.laf.drawRotarySlider (g, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, knob.slider);
    const auto frame = stripFrame (stripOf (SliderLAF::inSldr), 60);

    std::size_t oneDraw = 0;
    {
        const AllocationCounter counter;
        g.drawImage (frame, {0.0f, 0.0f, 124.0f, 124.0f}, juce::RectanglePlacement::stretchToFit);
        oneDraw = counter.count();
    }

    for (int step = 0; step <= 10; ++step)
    {
        const AllocationCounter counter;
        knob.laf.drawRotarySlider (g, 0, 0, 0, 0, static_cast<float> (step) / 10.0f, 0.0f, 0.0f, knob.slider);
        EXPECT_EQ (counter.count(), oneDraw) << "position " << step / 10.0;
    }
}
} // namespace
