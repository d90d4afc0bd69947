/*
 * Checks how the text-button look-and-feel draws its pill: a translucent grey fill inside a black
 * outline with rounded, untouched corners, and a black label. The label fades when the button or a
 * parent is disabled, and the pill looks the same whether toggled or not. Pill lays out a 120 x 24
 * "Save" button, and darkestInk measures the label by its darkest inner pixel.
 */
#include "tests/controls/ButtonDrawing.h"

#include <gtest/gtest.h>

namespace
{
using namespace ButtonDrawing;
using LAFs::ButtonLAF;

constexpr int pillWidth = 120;
constexpr int pillHeight = 24;

struct Pill
{
    // This is the text-button type, not momentary.
    ButtonLAF laf{ButtonLAF::textBtn, false, false};
    juce::ToggleButton button{"Save"};

    Pill() { layOut (button, laf, pillWidth, pillHeight); }
    // The button drops its look-and-feel before either member is destroyed.
    ~Pill() { button.setLookAndFeel (nullptr); }
};

// The darkest pixel inside the text area: the ink of the label.
float darkestInk (const juce::Image& image)
{
    // The scan starts at full brightness, so an image with no inner pixels returns 1.0. The 3- and
    // 6-pixel margins skip the outline and rounded corners; on 120 x 24 the scan covers x 6..113
    // and y 3..20.
    auto darkest = 1.0f;
    for (int y = 3; y < image.getHeight() - 3; ++y)
        for (int x = 6; x < image.getWidth() - 6; ++x)
            darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());
    return darkest;
}

TEST (ButtonPill, FillsTheButtonWithTranslucentGreyInsideABlackOutline)
{
    Pill pill;
    // The text is cleared so the centre pixel (60, 12) shows only the fill.
    pill.button.setButtonText ({});
    const auto image = draw (pill.button);

    const auto inside = image.getPixelAt (pillWidth / 2, pillHeight / 2);
    EXPECT_EQ (inside.getAlpha(), 0xe6);
    EXPECT_NEAR (inside.getRed(), 0xd3, 1);
    EXPECT_NEAR (inside.getGreen(), 0xd3, 1);
    EXPECT_NEAR (inside.getBlue(), 0xd3, 1);

    for (const auto& [x, y] : {std::pair{0, pillHeight / 2}, std::pair{pillWidth - 1, pillHeight / 2},
                               std::pair{pillWidth / 2, 0}, std::pair{pillWidth / 2, pillHeight - 1}})
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::black) << x << ", " << y;

    // Rounded corners (0.3 of the height) leave the corner pixel inside the
    // outline untouched.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}

// A black label leaves at least one inner pixel below 0.1 brightness.
TEST (ButtonPill, LabelIsDrawnInBlack)
{
    Pill pill;
    EXPECT_LT (darkestInk (draw (pill.button)), 0.1f);
}

// The loop runs twice, once disabling the button itself and once disabling only its parent. Both
// must fade the label, while the fill at (60, 1) keeps its 0xe6 alpha.
TEST (ButtonPill, LabelFadesWhileTheButtonOrAParentIsDisabled)
{
    for (const auto disableParent : {false, true})
    {
        Pill pill;
        juce::Component parent;
        parent.addAndMakeVisible (pill.button);
        (disableParent ? static_cast<juce::Component&> (parent) : pill.button).setEnabled (false);

        const auto image = draw (pill.button);

        // Black at alpha 0x66 over the 0xd3 grey at alpha 0xe6.
        EXPECT_GT (darkestInk (image), 0.4f) << disableParent;
        EXPECT_EQ (image.getPixelAt (pillWidth / 2, 1).getAlpha(), 0xe6) << "the pill itself is still drawn";
    }
}

TEST (ButtonPill, LooksTheSameInBothToggleStates)
{
    Pill pill;
    const auto off = draw (pill.button);
    pill.button.setToggleState (true, juce::dontSendNotification);
    // The same image before and after the toggle shows that the pill draws nothing for the toggle
    // state.
    EXPECT_TRUE (samePixels (off, draw (pill.button)));
}
} // namespace
