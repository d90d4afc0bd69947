/*
 * Tests how ButtonLAF draws strips, using the ButtonDrawing helpers to render a toggle button and
 * identify which embedded frame it shows. A suite parameterised over every strip checks the
 * embedded PNG's size, that its frames differ, that the off and on states show frames 0 and 1, and
 * that nothing is drawn before setImageArea. Further tests cover stretching to other proportions,
 * the A/B copy button's slot-to-frame pairs, the theme setting, and types without a strip. Each
 * test detaches the look-and-feel before its locals go out of scope.
 */
#include "tests/controls/ButtonDrawing.h"

#include <gtest/gtest.h>

namespace
{
using namespace ButtonDrawing;
using LAFs::ButtonLAF;

// gtest needs identifier-like parameter names, so each case is named by the enum's integer, for
// example "type0".
std::string typeName (const testing::TestParamInfo<StripInfo>& info)
{
    return "type" + std::to_string (static_cast<int> (info.param.type));
}

class ButtonStripFrames : public testing::TestWithParam<StripInfo>
{
};

TEST_P (ButtonStripFrames, EmbeddedStripHasTheTypesSizeAndEveryFrameDiffers)
{
    const auto& info = GetParam();
    const auto sheet = juce::ImageFileFormat::loadFrom (info.data, static_cast<size_t> (info.size));
    ASSERT_TRUE (sheet.isValid());
    EXPECT_EQ (sheet.getWidth(), info.width);
    EXPECT_EQ (sheet.getHeight(), info.height);

    // Each pair of frames is compared once (b > a). A 4-frame strip gives 6 comparisons.
    for (int a = 0; a < info.frames; ++a)
        for (int b = a + 1; b < info.frames; ++b)
            EXPECT_FALSE (samePixels (frameOf (info, a), frameOf (info, b))) << a << " and " << b;
}

TEST_P (ButtonStripFrames, OffShowsFrameZeroAndOnShowsFrameOne)
{
    const auto& info = GetParam();
    ButtonLAF laf (info.type, false, false);
    juce::ToggleButton button;
    // The button is laid out at exactly one frame's size, so shownFrame can match the drawing
    // pixel for pixel.
    layOutAtFrameSize (button, laf, info);

    // Checking off, then on, then off again shows the picture follows the toggle state in both
    // directions.
    EXPECT_EQ (shownFrame (button, info), 0);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (button, info), 1);
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (button, info), 0);

    button.setLookAndFeel (nullptr);
}

// The button is set up as in layOutAtFrameSize but without setImageArea; it must stay blank even
// while on.
TEST_P (ButtonStripFrames, NothingShowsBeforeTheOwnerHandsOverTheLayout)
{
    const auto& info = GetParam();
    ButtonLAF laf (info.type, false, false);
    juce::ToggleButton button;
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, info.width, info.height / info.frames);
    button.setToggleState (true, juce::dontSendNotification);

    EXPECT_EQ (shownFrame (button, info), blank);

    button.setLookAndFeel (nullptr);
}

// One instance of each parameterised test runs for each of the 13 entries of strips().
INSTANTIATE_TEST_SUITE_P (EveryPictureType, ButtonStripFrames, testing::ValuesIn (strips()), typeName);

// The frame is stretched over the whole button, whatever its proportions.
TEST (ButtonFrameStretch, FrameFillsAButtonOfOtherProportions)
{
    const auto& info = stripOf (ButtonLAF::hammerBtn);
    const auto frame = frameOf (info, 0);
    ButtonLAF laf (info.type, false, false);
    juce::ToggleButton button;
    // The hammer frame is 45 x 38, so the button is 135 x 76: three times wider but only twice as
    // tall.
    layOut (button, laf, frame.getWidth() * 3, frame.getHeight() * 2);

    const auto drawn = draw (button);
    for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, std::pair{0.25f, 0.3f}, std::pair{0.7f, 0.6f}})
    {
        // Sample points are taken at the same fractions of the frame and of the drawing.
        // Resampling softens colours, so brightness may differ by 0.15 and alpha by 40 out of 255.
        const auto expected = frame.getPixelAt (juce::roundToInt (fx * (float)frame.getWidth()),
                                                juce::roundToInt (fy * (float)frame.getHeight()));
        const auto actual = drawn.getPixelAt (juce::roundToInt (fx * (float)drawn.getWidth()),
                                              juce::roundToInt (fy * (float)drawn.getHeight()));
        EXPECT_NEAR (actual.getBrightness(), expected.getBrightness(), 0.15f) << fx << ", " << fy;
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), 40) << fx << ", " << fy;
    }

    // The transparent margin of the picture grows with it.
    EXPECT_EQ (drawn.getPixelAt (0, 0).getAlpha(), 0);
    // The bottom-right corner must stay transparent too, showing the margin is stretched on both
    // sides.
    EXPECT_EQ (drawn.getPixelAt (drawn.getWidth() - 1, drawn.getHeight() - 1).getAlpha(), 0);

    button.setLookAndFeel (nullptr);
}

// The copy button shows the frames of the active A/B slot.
TEST (ButtonCopySlots, SlotSelectsItsPairOfFrames)
{
    const auto& info = stripOf (ButtonLAF::abCopyBtn);

    struct Case
    {
        int slot;
        bool on;
        int frame;
    };
    // Slot 0 maps to frames 0 and 1, and slot 1 to frames 2 and 3. The tested slots 2 and -1 show
    // the same pair as slot 1.
    for (const auto& c : {Case{0, false, 0}, Case{0, true, 1}, Case{1, false, 2}, Case{1, true, 3}, Case{2, true, 3},
                          Case{-1, false, 2}})
    {
        ButtonLAF laf (info.type, true, false);
        juce::ToggleButton button;
        layOutAtFrameSize (button, laf, info);
        laf.changeImageOfLAF (ButtonLAF::plainBtn, c.slot); // the type passed is not examined
        button.setToggleState (c.on, juce::dontSendNotification);

        EXPECT_EQ (shownFrame (button, info), c.frame) << "slot " << c.slot << " on " << c.on;
        button.setLookAndFeel (nullptr);
    }
}

TEST (ButtonCopySlots, SwitchingBackToSlotAShowsItsFramesAgain)
{
    const auto& info = stripOf (ButtonLAF::abCopyBtn);
    ButtonLAF laf (info.type, true, false);
    juce::ToggleButton button;
    layOutAtFrameSize (button, laf, info);

    // The button is off, so slot 1 shows frame 2 and slot 0 shows frame 0 again.
    laf.changeImageOfLAF (ButtonLAF::abCopyBtn, 1);
    EXPECT_EQ (shownFrame (button, info), 2);
    laf.changeImageOfLAF (ButtonLAF::abCopyBtn, 0);
    EXPECT_EQ (shownFrame (button, info), 0);

    button.setLookAndFeel (nullptr);
}

TEST (ButtonCopySlots, SettingUpAgainFallsBackToSlotA)
{
    const auto& info = stripOf (ButtonLAF::abCopyBtn);
    ButtonLAF laf (info.type, true, false);
    juce::ToggleButton button;
    layOutAtFrameSize (button, laf, info);

    laf.changeImageOfLAF (ButtonLAF::abCopyBtn, 1);
    // After setupLAF, turning the button on shows frame 1, slot A's on frame, rather than frame 3.
    laf.setupLAF (ButtonLAF::abCopyBtn);
    button.setToggleState (true, juce::dontSendNotification);

    EXPECT_EQ (shownFrame (button, info), 1);
    button.setLookAndFeel (nullptr);
}

TEST (ButtonCopySlots, OtherTypesIgnoreSlotChangesWhateverTypeTheyArePassed)
{
    for (const auto& info : strips())
    {
        if (info.type == ButtonLAF::abCopyBtn)
            continue;

        // Slot 1 is passed once with the copy button's type and once with the strip's own type;
        // neither call may move the on state away from frame 1.
        for (const auto passed : {ButtonLAF::abCopyBtn, info.type})
        {
            ButtonLAF laf (info.type, false, false);
            juce::ToggleButton button;
            layOutAtFrameSize (button, laf, info);
            laf.changeImageOfLAF (passed, 1);
            button.setToggleState (true, juce::dontSendNotification);

            EXPECT_EQ (shownFrame (button, info), 1) << "type " << info.type << " passed " << passed;
            button.setLookAndFeel (nullptr);
        }
    }
}

// Only the sub switch follows the theme, and only when it is set up.
TEST (ButtonTheme, SubSwitchSetUpAgainInThePlainThemeKeepsItsStrip)
{
    const auto& info = stripOf (ButtonLAF::subBtn);
    ButtonLAF laf (info.type, false, false);
    juce::ToggleButton button;
    layOutAtFrameSize (button, laf, info);

    // Theme 0 is what the test names call the plain theme; the sub switch must still draw frames 0
    // and 1 after being set up in it.
    laf.theme = 0;
    laf.setupLAF (ButtonLAF::subBtn);

    EXPECT_EQ (shownFrame (button, info), 0);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (button, info), 1);
    button.setLookAndFeel (nullptr);
}

TEST (ButtonTheme, OtherSwitchesKeepTheirPicturesInThePlainTheme)
{
    for (const auto& info : strips())
    {
        ButtonLAF laf (info.type, false, false);
        juce::ToggleButton button;
        layOutAtFrameSize (button, laf, info);
        laf.theme = 0;
        // Every strip type, including the sub switch, must still show frame 0 while off after this
        // setup.
        laf.setupLAF (info.type);

        EXPECT_EQ (shownFrame (button, info), 0) << "type " << info.type;
        button.setLookAndFeel (nullptr);
    }
}

// Construction sets up in the image theme, so only an object built without a
// strip can meet the sub strip first in the plain theme.
TEST (ButtonTheme, SubSetUpFirstInThePlainThemeDrawsNothingUntilTheImageTheme)
{
    const auto& info = stripOf (ButtonLAF::subBtn);
    ButtonLAF laf (ButtonLAF::plainBtn, false, false);
    juce::ToggleButton button;
    layOutAtFrameSize (button, laf, info);

    // The button is sized from the sub strip's frame, so once the sub picture appears it can be
    // matched pixel for pixel.
    laf.theme = 0;
    laf.setupLAF (ButtonLAF::subBtn);
    EXPECT_EQ (shownFrame (button, info), blank);

    laf.theme = 1;
    laf.setupLAF (ButtonLAF::subBtn);
    EXPECT_EQ (shownFrame (button, info), 0);

    button.setLookAndFeel (nullptr);
}

// Types without a strip draw no picture, on or off.
TEST (ButtonWithoutPicture, ClickAreaDrawsNothingInEitherState)
{
    ButtonLAF laf (ButtonLAF::plainBtn, false, false);
    juce::ToggleButton button ("ratio3btn");
    // Both toggle states are drawn at an arbitrary 40 x 30 size; each must leave every pixel fully
    // transparent.
    layOut (button, laf, 40, 30);

    for (const auto on : {false, true})
    {
        button.setToggleState (on, juce::dontSendNotification);
        EXPECT_TRUE (isBlank (draw (button))) << on;
    }

    button.setLookAndFeel (nullptr);
}
} // namespace
