#include "tests/controls/SliderTesting.h"

#include <gtest/gtest.h>

using namespace SliderTesting;
using LAFs::SliderLAF;

namespace
{
// The value box is sized from the parent's width alone, centred on the slider
// with its bottom edge on the slider's bottom edge; its text is 0.8 of its
// height.
struct BoxCase
{
    int panelWidth;
    int width;
    int height;
    juce::Rectangle<int> box;
};

class ValueBoxLayout : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P (ValueBoxLayout, SizedByTheParentAndCentredAtTheBottom)
{
    const auto& c = GetParam();
    SliderOnPanel knob (SliderLAF::outSldr, false, c.width, c.height, c.panelWidth);
    knob.draw();

    auto* box = knob.laf.getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), c.box);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 0.8f * static_cast<float> (c.box.getHeight()));
}

INSTANTIATE_TEST_SUITE_P (SliderLAF, ValueBoxLayout,
                          ::testing::Values (BoxCase{400, 124, 150, {22, 126, 80, 24}},
                                             BoxCase{400, 62, 75, {-9, 51, 80, 24}},
                                             BoxCase{400, 423, 87, {171, 63, 80, 24}},
                                             BoxCase{570, 124, 150, {5, 116, 114, 34}},
                                             // odd box height: the halves are truncated
                                             BoxCase{285, 62, 75, {3, 58, 57, 17}}));

// Once attached the box is there but fully transparent, white on a faint
// black, centred: it shows only by the hover fade.
TEST (SliderLAFValueBox, AttachedBoxIsTransparentUntilHovered)
{
    SliderOnPanel knob (SliderLAF::attackSldr, false, 124, 150);
    knob.slider.setRange (0.0, 1.0);
    const auto drawn = knob.draw();

    auto* box = knob.laf.getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &knob.slider);
    EXPECT_EQ (box->getAlpha(), 0.0f);
    EXPECT_TRUE (isBlank (drawn, {0, 124, 124, 26}));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colour (0x33000000));
    EXPECT_EQ (box->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::black);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
}

// The labels option hides the box at once on an attached knob and brings it
// back, transparent again after the next draw.
TEST (SliderLAFValueBox, LabelsOptionRemovesAndRestoresTheBox)
{
    SliderOnPanel knob (SliderLAF::releaseSldr, false, 124, 150);
    knob.slider.setRange (0.0, 1.0);
    knob.draw();

    knob.laf.enableTextBox (false);
    EXPECT_EQ (knob.laf.getValueBox(), nullptr);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    knob.laf.enableTextBox (true);
    ASSERT_NE (knob.laf.getValueBox(), nullptr);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());

    knob.draw();
    EXPECT_EQ (knob.laf.getValueBox()->getAlpha(), 0.0f);
}

// A selector whose box the owner switched off before the first draw never
// shows one.
TEST (SliderLAFValueBox, SelectorWithoutBoxHasNone)
{
    SliderOnPanel selector (SliderLAF::ratioSldr, false, 423, 87);
    selector.laf.enableTextBox (false);
    selector.draw();

    EXPECT_EQ (selector.laf.getValueBox(), nullptr);
    EXPECT_EQ (selector.slider.getNumChildComponents(), 0);
}

// A stepped selector hides the box it has.
TEST (SliderLAFValueBox, SteppedSelectorHidesItsBox)
{
    SliderOnPanel selector (SliderLAF::osTypeSldr, true, 56, 38);
    selector.draw();

    auto* box = selector.laf.getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isVisible());
}

// A slider outside any parent measures the box by its screen; without a
// screen the box is empty and nothing breaks.
TEST (SliderLAFValueBox, SliderWithoutParentLaysOutWithoutAScreen)
{
    SliderLAF laf (SliderLAF::inSldr, false);
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&laf);
    slider.setBounds (0, 0, 124, 150);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (slider.getScreenBounds());
    const auto screenWidth = display != nullptr ? display->userArea.getWidth() : 0;

    EXPECT_EQ (laf.getSliderLayout (slider).textBoxBounds.getWidth(), static_cast<int> (0.2 * screenWidth));
    EXPECT_TRUE (laf.getSliderLayout (slider).sliderBounds.isEmpty());
    slider.setLookAndFeel (nullptr);
}
} // namespace
