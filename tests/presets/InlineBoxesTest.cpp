/*
 * Checks the preset browser's two inline boxes: WarningInlinePanel, with a message and confirm and
 * cancel pills, and SaveAsInlinePanel, with a name field and the same pills. Layout is checked by
 * exact bounds in a 300 × 100 box, behaviour by the callbacks that clicks and keys fire and by
 * visibility, and drawing by pixels read back from paintEntireComponent. The second half sets the
 * editor typeface and checks, at five editor scales, that the confirm and cancel pills draw marks
 * that differ clearly. Clicks and key handling are followed by a short message-loop run before any
 * result is read.
 */
#include "controls/Fonts.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/WarningInlinePanel.h"

#include <gtest/gtest.h>

namespace
{
// Button clicks arrive through the message loop, as they do from a mouse.
void click (juce::Button& button)
{
    // triggerClick posts the click as a message, so the loop must run before the callback can have
    // fired.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

juce::Image draw (juce::Component& component)
{
    // A cleared, transparent ARGB image of the component's size, so untouched pixels read as alpha
    // 0.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

TEST (InlineBoxes, BothStartHidden)
{
    WarningInlinePanel warning;
    SaveAsInlinePanel name;
    EXPECT_FALSE (warning.isVisible());
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (warning.okButton.getTooltip(), "Save");
    EXPECT_EQ (name.cancelButton.getTooltip(), "Cancel");
}

struct WarningLayoutCase
{
    bool single;
    juce::Rectangle<int> ok;
    bool cancelShown;
};

class WarningBoxLayout : public testing::TestWithParam<WarningLayoutCase>
{
};

TEST_P (WarningBoxLayout, PlacesThePillsForItsMode)
{
    WarningInlinePanel box;
    // Laying out once in the opposite mode first means the cancel pill's visibility must be set by
    // the mode under test, not left from construction.
    box.singleButtonMode = !GetParam().single; // lay out once in the other mode first
    box.setBounds (0, 0, 300, 100);
    box.singleButtonMode = GetParam().single;
    box.resized();

    EXPECT_EQ (box.okButton.getBounds(), GetParam().ok);
    EXPECT_EQ (box.cancelButton.isVisible(), GetParam().cancelShown);
    if (GetParam().cancelShown)
        EXPECT_EQ (box.cancelButton.getBounds(), juce::Rectangle<int> (90, 70, 60, 25));
}

// In a 300-wide box two 60-wide pills side by side span 90..210, centred on 150; a lone OK pill is
// centred at 120..180.
INSTANTIATE_TEST_SUITE_P (Cases, WarningBoxLayout,
                          testing::Values (WarningLayoutCase{false, {150, 70, 60, 25}, true},
                                           WarningLayoutCase{true, {120, 70, 60, 25}, false}));

struct ChoiceCase
{
    bool confirm;
    bool callbackSet;
    bool staysVisible;
};

class WarningBoxChoice : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P (WarningBoxChoice, ReportsTheChoiceAndHidesOnlyOnAnUnhandledCancel)
{
    const auto [confirm, callbackSet, staysVisible] = GetParam();
    WarningInlinePanel box;
    box.setBounds (0, 0, 300, 100);
    box.setVisible (true);
    int confirms = 0, cancels = 0;
    if (callbackSet)
    {
        box.onConfirm = [&] { ++confirms; };
        box.onCancel = [&] { ++cancels; };
    }

    click (confirm ? box.okButton : box.cancelButton);

    EXPECT_EQ (confirms, confirm && callbackSet ? 1 : 0);
    EXPECT_EQ (cancels, !confirm && callbackSet ? 1 : 0);
    EXPECT_EQ (box.isVisible(), staysVisible);
}

INSTANTIATE_TEST_SUITE_P (Cases, WarningBoxChoice,
                          testing::Values (ChoiceCase{true, true, true}, ChoiceCase{true, false, true},
                                           ChoiceCase{false, true, true}, ChoiceCase{false, false, false}));

bool rowHasWhite (const juce::Image& image, int y)
{
    // The first and last columns are skipped because they belong to the frame.
    for (int x = 1; x < image.getWidth() - 1; ++x)
    {
        const auto c = image.getPixelAt (x, y);
        if (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200)
            return true;
    }
    return false;
}

TEST (WarningBoxDrawing, DrawsTheMessageInItsBandOverADarkFrame)
{
    WarningInlinePanel box;
    box.message = "Overwrite?";
    box.setBounds (0, 0, 300, 100);
    const auto image = draw (box);

    // Opposite corners carry the light frame.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::lightgrey);
    EXPECT_EQ (image.getPixelAt (299, 99), juce::Colours::lightgrey);
    const auto inside = image.getPixelAt (20, 10);
    EXPECT_EQ (inside.getAlpha(), 255);
    // Expected red is 0x55 scaled by 76/255: 85 × 76 / 255 ≈ 25, allowing 1 either way.
    EXPECT_NEAR (inside.getRed(), 0x55 * 76 / 255, 1);

    auto whiteRows = 0;
    // Every row holding near-white text must lie within 30..49, and more than five such rows must
    // exist.
    for (int y = 1; y < 99; ++y)
        if (rowHasWhite (image, y))
        {
            ++whiteRows;
            EXPECT_GE (y, 30);
            EXPECT_LT (y, 50);
        }
    EXPECT_GT (whiteRows, 5);
}

TEST (NameBoxLayout, PlacesTheFieldAndThePills)
{
    SaveAsInlinePanel box;
    box.setBounds (0, 0, 300, 100);

    // The field is 180 wide (60% of 300) and centred at x 60..240.
    EXPECT_EQ (box.nameEditor.getBounds(), juce::Rectangle<int> (60, 20, 180, 20));
    EXPECT_EQ (box.cancelButton.getBounds(), juce::Rectangle<int> (90, 70, 60, 25));
    EXPECT_EQ (box.okButton.getBounds(), juce::Rectangle<int> (150, 70, 60, 25));
    box.nameEditor.setText ("x");
    EXPECT_FLOAT_EQ (box.nameEditor.getFont().getHeight(), 15.0f);
}

struct NameCase
{
    int key;
    bool callbacksSet;
    int saves;
    int cancels;
    bool staysVisible;
};

class NameBoxKeys : public testing::TestWithParam<NameCase>
{
};

TEST_P (NameBoxKeys, ReturnSavesTheTextAsTypedAndEscapeCancels)
{
    const auto param = GetParam();
    SaveAsInlinePanel box;
    box.setBounds (0, 0, 300, 100);
    box.setVisible (true);
    // Leading and trailing spaces are set so the check can show the saved text is passed on
    // untrimmed.
    box.nameEditor.setText ("  my preset ");
    juce::StringArray saved;
    int cancels = 0;
    if (param.callbacksSet)
    {
        box.onSave = [&] (juce::String text) { saved.add (text); };
        box.onCancel = [&] { ++cancels; };
    }

    // The key goes straight to the field's keyPressed, and the loop then runs for anything that is
    // posted.
    box.nameEditor.keyPressed (juce::KeyPress (param.key));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (saved.size(), param.saves);
    if (param.saves > 0)
        EXPECT_EQ (saved[0], "  my preset ");
    EXPECT_EQ (cancels, param.cancels);
    EXPECT_EQ (box.isVisible(), param.staysVisible);
}

INSTANTIATE_TEST_SUITE_P (Cases, NameBoxKeys,
                          testing::Values (NameCase{juce::KeyPress::returnKey, true, 1, 0, true},
                                           NameCase{juce::KeyPress::returnKey, false, 0, 0, true},
                                           NameCase{juce::KeyPress::escapeKey, true, 0, 1, true},
                                           NameCase{juce::KeyPress::escapeKey, false, 0, 0, false}));

TEST (NameBoxButtons, ConfirmHandsTheTextAndCancelHidesWhenUnhandled)
{
    SaveAsInlinePanel box;
    box.setBounds (0, 0, 300, 100);
    box.setVisible (true);
    box.nameEditor.setText (" New ");

    // With no onSave set, confirming neither saves nor hides.
    click (box.okButton); // nothing set: nothing happens
    EXPECT_TRUE (box.isVisible());

    juce::String saved;
    box.onSave = [&] (juce::String text) { saved = text; };
    click (box.okButton);
    EXPECT_EQ (saved, " New ");
    EXPECT_TRUE (box.isVisible());

    click (box.cancelButton);
    EXPECT_FALSE (box.isVisible());
}

TEST (NameBoxField, ShowsAGreyHintWhileEmptyAndSelectsAllOnFocus)
{
    SaveAsInlinePanel box;
    EXPECT_EQ (box.nameEditor.getTextToShowWhenEmpty(), "Preset name");
    EXPECT_FALSE (box.nameEditor.isMultiLine());

    box.setBounds (0, 0, 300, 100);
    box.nameEditor.setText ("Lead vocal");
    box.nameEditor.focusGained (juce::Component::focusChangedDirectly);
    // Focus selects the whole text: "Lead vocal" has 10 characters, so the range is 0..10.
    EXPECT_EQ (box.nameEditor.getHighlightedRegion(), juce::Range<int> (0, 10));
}

TEST (NameBoxDrawing, FillsDarkInsideALightFrame)
{
    SaveAsInlinePanel box;
    box.setBounds (0, 0, 300, 100);
    const auto image = draw (box);
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colours::lightgrey);
    EXPECT_NEAR (image.getPixelAt (10, 90).getRed(), 0x55 * 76 / 255, 1);
}
//==============================================================================
// The confirm and cancel pills drawn as the editor draws them (in its own
// typeface), in boxes of the sizes the browser gives them in an editor from
// its smallest size up.
struct DarkPixels
{
    // One flag per interior pixel in row-major order, plus how many are set.
    std::vector<bool> mask;
    int count = 0;
};

// The dark pixels inside a pill, its one-pixel outline left out.
DarkPixels darkPixelsOf (juce::Component& pill)
{
    const auto image = draw (pill);
    DarkPixels dark;
    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = 1; x < image.getWidth() - 1; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Dark means nearly opaque (alpha above 200) with brightness under 0.4.
            const bool isDark = c.getAlpha() > 200 && c.getBrightness() < 0.4f;
            dark.mask.push_back (isDark);
            dark.count += isDark ? 1 : 0;
        }
    return dark;
}

int differingPixels (const DarkPixels& a, const DarkPixels& b)
{
    int differing = 0;
    // Pixels are compared only up to the shorter mask.
    for (size_t i = 0; i < a.mask.size() && i < b.mask.size(); ++i)
        differing += a.mask[i] != b.mask[i] ? 1 : 0;
    return differing;
}

class EditorTypeface
{
public:
    // Sets the editor typeface as the default sans-serif for this object's lifetime; the
    // destructor passes nullptr to clear it again. As a fixture member it covers each whole test.
    EditorTypeface()
    {
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (Fonts::editorTypeface());
    }
    ~EditorTypeface() { juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr); }
};

class ConfirmAndCancelMarks : public testing::TestWithParam<float>
{
protected:
    // The inline boxes' size in the browser of an editor at this scale.
    juce::Rectangle<int> boxBounds() const
    {
        // At scale 1 this gives a 225 × 110 box (0.8 × 282.15 and 0.4 × 276, truncated); at scale
        // 5 it gives 1128 × 552.
        const auto panelWidth = 282.15f * GetParam();
        const auto panelHeight = 276.0f * GetParam();
        return {0, 0, static_cast<int> (0.8f * panelWidth), static_cast<int> (0.4f * panelHeight)};
    }

    static void expectDistinctMarks (juce::Component& confirm, juce::Component& cancel)
    {
        // The masks line up pixel for pixel only when both pills have the same width.
        ASSERT_EQ (confirm.getBounds().getWidth(), cancel.getBounds().getWidth());
        const auto confirmMark = darkPixelsOf (confirm);
        const auto cancelMark = darkPixelsOf (cancel);
        const auto area = static_cast<int> (confirmMark.mask.size());

        // Each pill shows a mark of some substance, and the two marks differ
        // in a good part of what they cover.
        EXPECT_GT (confirmMark.count, area / 40);
        EXPECT_GT (cancelMark.count, area / 40);
        // The two masks must differ on more than a third of their combined dark count, so two
        // nearly identical marks fail.
        EXPECT_GT (differingPixels (confirmMark, cancelMark), (confirmMark.count + cancelMark.count) / 3);
    }

    EditorTypeface typeface;
};

TEST_P (ConfirmAndCancelMarks, AreDistinctInTheWarningBox)
{
    WarningInlinePanel box;
    box.setBounds (boxBounds());
    expectDistinctMarks (box.okButton, box.cancelButton);
}

TEST_P (ConfirmAndCancelMarks, AreDistinctInTheNameBox)
{
    SaveAsInlinePanel box;
    box.setBounds (boxBounds());
    expectDistinctMarks (box.okButton, box.cancelButton);
}

// Editor scales from the smallest size, 1.0, up to 5.0.
INSTANTIATE_TEST_SUITE_P (EditorScales, ConfirmAndCancelMarks, testing::Values (1.0f, 1.37f, 2.0f, 3.0f, 5.0f));
} // namespace
