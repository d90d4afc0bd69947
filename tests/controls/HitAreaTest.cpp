/*
 * Checks the fractional hit area that MSlider and MToggleButton take. The area's x, y, w and h are
 * scaled by the component's current size, and hitTest answers only inside that area, with the left
 * and top edges in and the right and bottom edges out. The slider narrows only with hitMode 1 and
 * answers everywhere in mode 0. The default area covers the whole component, the edge follows
 * resizes, and a parent's getComponentAt passes clicks outside the area to what lies beneath.
 */
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"

#include <gtest/gtest.h>

namespace
{
// An area in fractions of the component, the component size, a point to test, and whether hitTest
// should answer there.
struct Case
{
    HitArea area;
    int width;
    int height;
    int x;
    int y;
    bool answers;
};

// This lets gtest print a failing case readably instead of as raw bytes.
std::ostream& operator<< (std::ostream& out, const Case& c)
{
    return out << "area (" << c.area.x << ", " << c.area.y << ", " << c.area.w << ", " << c.area.h << ") size "
               << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")";
}

const Case narrowedCases[] = {
    // The ratio selector's upper 60 %: the bottom edge does not belong to it.
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 100, 40, 0, true},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 100, 40, 59, true},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 100, 40, 60, false},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 100, 79, 30, true},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 200, 10, 119, true},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 200, 10, 120, false},
    // A fractional edge: 0.6 × 99 = 59.4.
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 99, 10, 59, true},
    {{0.0f, 0.0f, 1.0f, 0.6f}, 80, 99, 10, 60, false},
    // The sidechain high-pass selector's upper 55 %.
    {{0.0f, 0.0f, 1.0f, 0.55f}, 80, 100, 10, 54, true},
    {{0.0f, 0.0f, 1.0f, 0.55f}, 80, 100, 10, 55, false},
    {{0.0f, 0.0f, 1.0f, 0.55f}, 120, 300, 10, 164, true},
    {{0.0f, 0.0f, 1.0f, 0.55f}, 120, 300, 10, 165, false},
    // Left and top edges belong to the area, right and bottom ones do not.
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 25, 10, true},
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 24, 10, false},
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 25, 9, false},
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 74, 39, true},
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 75, 39, false},
    {{0.25f, 0.1f, 0.5f, 0.3f}, 100, 100, 74, 40, false},
};

class HitAreaNarrowed : public testing::TestWithParam<Case>
{
};

TEST_P (HitAreaNarrowed, SliderInModeOneAnswersOnlyInsideTheArea)
{
    const auto& c = GetParam();
    MSlider slider;
    slider.hitMode = 1;
    slider.hitArea = c.area;
    slider.setSize (c.width, c.height);
    EXPECT_EQ (slider.hitTest (c.x, c.y), c.answers);
}

TEST_P (HitAreaNarrowed, ToggleButtonAnswersOnlyInsideTheArea)
{
    const auto& c = GetParam();
    MToggleButton button;
    button.hitArea = c.area;
    button.setSize (c.width, c.height);
    EXPECT_EQ (button.hitTest (c.x, c.y), c.answers);
}

// With hitMode left at 0 the area is ignored, so every case answers, including those whose
// expected result is false.
TEST_P (HitAreaNarrowed, SliderInModeZeroAnswersEverywhere)
{
    const auto& c = GetParam();
    MSlider slider;
    slider.hitArea = c.area;
    slider.setSize (c.width, c.height);
    EXPECT_TRUE (slider.hitTest (c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P (Edges, HitAreaNarrowed, testing::ValuesIn (narrowedCases));

// Untouched, both answer over their whole component.
TEST (HitAreaDefault, WholeComponentAnswers)
{
    MSlider slider;
    MToggleButton button;
    slider.setSize (37, 23);
    button.setSize (37, 23);

    // These are the four corner pixels of 37 x 23 and its centre.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{36, 0}, std::pair{0, 22}, std::pair{36, 22}, std::pair{18, 11}})
    {
        EXPECT_TRUE (slider.hitTest (x, y)) << x << ", " << y;
        EXPECT_TRUE (button.hitTest (x, y)) << x << ", " << y;
    }
}

// Mode 1 with the untouched area answers up to the last pixel, (39, 29). The points (40, 10) and
// (10, 30) lie one past the right and bottom edges.
TEST (HitAreaDefault, ModeOneWithTheDefaultAreaAnswersEverywhereButBeyondTheEdges)
{
    MSlider slider;
    slider.hitMode = 1;
    slider.setSize (40, 30);
    EXPECT_TRUE (slider.hitTest (0, 0));
    EXPECT_TRUE (slider.hitTest (39, 29));
    EXPECT_FALSE (slider.hitTest (40, 10));
    EXPECT_FALSE (slider.hitTest (10, 30));
}

// The area follows the component's size.
TEST (HitAreaResize, EdgeMovesWithTheHeight)
{
    // At 100 high the edge is 0.6 x 100 = 60, so row 59 answers. At 200 high it is 120, so 100
    // answers and 120 does not. At 50 high it is 30, so row 30 is out.
    MSlider slider;
    slider.hitMode = 1;
    slider.hitArea = {0.0f, 0.0f, 1.0f, 0.6f};
    slider.setSize (50, 100);
    ASSERT_TRUE (slider.hitTest (10, 80 - 1 - 20));
    slider.setSize (50, 200);
    EXPECT_TRUE (slider.hitTest (10, 100));
    EXPECT_FALSE (slider.hitTest (10, 120));
    slider.setSize (50, 50);
    EXPECT_FALSE (slider.hitTest (10, 30));
}

// Clicks below the selector's answering part reach what lies beneath it.
TEST (HitAreaRouting, ClickBelowTheAreaReachesTheComponentBeneath)
{
    juce::Component panel;
    juce::ToggleButton stepArea;
    MSlider selector;
    panel.setSize (200, 200);
    panel.setVisible (true);
    panel.addAndMakeVisible (stepArea);
    // The selector is added last, so it sits on top and is asked first.
    panel.addAndMakeVisible (selector); // above the step area
    selector.setBounds (20, 20, 100, 100);
    stepArea.setBounds (20, 70, 100, 50);
    // With no text box, no child label covers the slider, so getComponentAt returns the selector
    // itself.
    selector.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    selector.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    selector.hitMode = 1;
    selector.hitArea = {0.0f, 0.0f, 1.0f, 0.6f};

    // The selector starts at y 20 and answers for 0.6 x 100 = 60 rows, up to y 79. At y 80 it
    // declines, and the overlapping step area (70..120) gets the click.
    EXPECT_EQ (panel.getComponentAt (juce::Point<int>{50, 20 + 59}), &selector);
    EXPECT_EQ (panel.getComponentAt (juce::Point<int>{50, 20 + 60}), &stepArea);
}
} // namespace
