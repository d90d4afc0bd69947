/*
 * Picks an embedded PNG strip for a button type, cuts it into equal horizontal frames and draws
 * the off or on frame stretched over the button, or a rounded text pill for text buttons.
 * setImageArea records the button's size and flags a hook. The next drawToggleButton makes that
 * hook by listening to the button's mouse events and clicks. A momentary button is then switched
 * off quietly by a timer after each mouse release.
 */
#include "controls/ButtonLAF.h"

#include "controls/Fonts.h"

#include <BinaryData.h>

namespace LAFs
{
namespace
{
struct Strip
{
    const char* data = nullptr;
    int size = 0;
};

// Plain, text and any unlisted type get an empty strip, which setupLAF treats as nothing to load.
Strip stripFor (ButtonLAF::ButtonTypes type)
{
    switch (type)
    {
    case ButtonLAF::bypassBtn:
        return {BinaryData::btn_bypass_png, BinaryData::btn_bypass_pngSize};
    case ButtonLAF::phaseflipBtn:
        return {BinaryData::btn_phaseflip_png, BinaryData::btn_phaseflip_pngSize};
    case ButtonLAF::osBtn:
        return {BinaryData::btn_oversampling_png, BinaryData::btn_oversampling_pngSize};
    case ButtonLAF::scBtn:
        return {BinaryData::btn_sidechain_png, BinaryData::btn_sidechain_pngSize};
    case ButtonLAF::abBtn:
        return {BinaryData::btn_ab_png, BinaryData::btn_ab_pngSize};
    case ButtonLAF::abCopyBtn:
        return {BinaryData::btn_abcopy_png, BinaryData::btn_abcopy_pngSize};
    case ButtonLAF::menuBtn:
        return {BinaryData::btn_menu_png, BinaryData::btn_menu_pngSize};
    case ButtonLAF::prevPresetBtn:
        return {BinaryData::btn_presetprev_png, BinaryData::btn_presetprev_pngSize};
    case ButtonLAF::nextPresetBtn:
        return {BinaryData::btn_presetnext_png, BinaryData::btn_presetnext_pngSize};
    case ButtonLAF::sizeSaveBtn:
        return {BinaryData::btn_sizesave_png, BinaryData::btn_sizesave_pngSize};
    case ButtonLAF::subBtn:
        return {BinaryData::btn_sub_png, BinaryData::btn_sub_pngSize};
    case ButtonLAF::themeBtn:
        return {BinaryData::btn_theme_png, BinaryData::btn_theme_pngSize};
    case ButtonLAF::hammerBtn:
        return {BinaryData::btn_hammer_png, BinaryData::btn_hammer_pngSize};
    case ButtonLAF::plainBtn:
    case ButtonLAF::textBtn:
    default:
        return {};
    }
}

juce::Image loadStrip (Strip strip)
{
    return juce::ImageCache::getFromMemory (strip.data, strip.size);
}
} // namespace

ButtonLAF::ButtonLAF (ButtonTypes type, bool isMomentary, bool) : buttonType (type), momentary (isMomentary)
{
    setupLAF (type);
}

ButtonLAF::~ButtonLAF()
{
    // Owners destroy the button first; should one outlive this object, it must
    // not keep calling into it.
    if (auto* button = hookedButton.getComponent())
    {
        button->removeMouseListener (this);
        button->removeListener (this);
    }
}

void ButtonLAF::setupLAF (ButtonTypes type)
{
    const auto strip = stripFor (type);
    // The sub switch loads its strip only in the image theme. A skipped load keeps sheet and
    // frameCount as they were, so cutting yields the last loaded sheet's frames, or null frames if
    // none was loaded.
    const auto skipped = strip.data == nullptr || (type == subBtn && theme != 1);

    if (!skipped)
    {
        sheet = loadStrip (strip);
        // The A/B copy strip holds one off/on pair per slot; every other strip holds a single
        // pair.
        frameCount = type == abCopyBtn ? 4 : 2;
    }

    cutSheet();
    selectFrames (0);
}

void ButtonLAF::changeImageOfLAF (ButtonTypes, int slot)
{
    if (buttonType != abCopyBtn)
        return;

    sheet = loadStrip (stripFor (abCopyBtn));
    cutSheet();
    // frameCount is still 4 from setupLAF: slot A uses frames 0 and 1, slot B frames 2 and 3.
    selectFrames (slot != 0 ? 2 : 0);
}

void ButtonLAF::setImageArea (juce::Component& button)
{
    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    pillSize = {width, height};
    imageSize = {width, height};
    imageCentre = {width / 2.0f, height / 2.0f};
    // Pill and image both fill the button around its middle, e.g. a 40 by 20 button gives centre
    // (20, 10) and later a drawArea of (0, 0, 40, 20).
    needsHook = true;
}

void ButtonLAF::cutSheet()
{
    // Integer division: a 4-frame strip 200 pixels tall gives 50-pixel frames at y 0, 50, 100 and
    // 150, and any leftover rows at the bottom are dropped.
    const auto height = sheet.isValid() ? sheet.getHeight() / frameCount : 0;
    const auto width = sheet.getWidth();

    frames.clearQuick();
    for (int i = 0; i < frameCount; ++i)
        frames.add (sheet.isValid() ? sheet.getClippedImage ({0, i * height, width, height}) : juce::Image());
}

void ButtonLAF::selectFrames (int offFrame)
{
    // Array's operator[] gives a null image beyond the frames present.
    offImage = frames[offFrame];
    onImage = frames[offFrame + 1];
}

void ButtonLAF::hookTo (juce::ToggleButton& button)
{
    hookedButton = &button;
    button.addMouseListener (this, true);
    button.addListener (this);
    needsHook = false;
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    if (needsHook)
        hookTo (button);

    drawArea = {imageCentre.x - imageSize.x / 2.0f, imageCentre.y - imageSize.y / 2.0f, imageSize.x, imageSize.y};

    if (buttonType == textBtn)
        drawPill (g, button);

    // A text button never loads a sheet, so its frames are null and drawFrame leaves the pill as
    // drawn.
    drawFrame (g, button.getToggleState() ? onImage : offImage);
}

void ButtonLAF::drawPill (juce::Graphics& g, juce::ToggleButton& button) const
{
    g.setFont (Fonts::plain (0.8f * pillSize.y));
    g.setColour (juce::Colour (0xe6d3d3d3));
    // Corners round to 30% of the pill height; until setImageArea runs, pillSize is 90 by 90.
    g.fillRoundedRectangle (0.0f, 0.0f, pillSize.x, pillSize.y, 0.3f * pillSize.y);

    g.setColour (button.isEnabled() ? juce::Colours::black : juce::Colours::black.withAlpha (juce::uint8 (0x66)));
    // The text keeps 2.5% of the width clear on each side: a 200-pixel pill gives x 5 and width
    // 190.
    const juce::Rectangle<int> textArea (static_cast<int> (0.025f * pillSize.x), 0,
                                         static_cast<int> (0.95f * pillSize.x), static_cast<int> (pillSize.y));
    drawPillContent (g, button, textArea);

    g.setColour (juce::Colours::black);
    g.drawRect (button.getLocalBounds(), 1);
}

void ButtonLAF::drawPillContent (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<int> area) const
{
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

void ButtonLAF::drawFrame (juce::Graphics& g, const juce::Image& frame) const
{
    if (!frame.isValid() || g.isClipEmpty())
        return;

    // Each axis stretches separately: an 80 by 40 frame in a 40 by 20 area scales by 0.5 both ways
    // before moving to the area's corner.
    const auto scaleX = drawArea.getWidth() / static_cast<float> (frame.getWidth());
    const auto scaleY = drawArea.getHeight() / static_cast<float> (frame.getHeight());
    g.drawImageTransformed (
        frame, juce::AffineTransform::scale (scaleX, scaleY).translated (drawArea.getX(), drawArea.getY()));
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    // Each release restarts the timer, so the switch-off comes 300 ms after the last release.
    if (momentary)
        startTimer (autoOffTimer, autoOffDelayMs);
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID != autoOffTimer)
        return;

    // Quietly: attachments and click handlers have already seen the click.
    if (auto* button = hookedButton.getComponent())
        button->setToggleState (false, juce::dontSendNotification);

    // Stopping here makes the switch-off fire once rather than every 300 ms.
    stopTimer (autoOffTimer);
}

void ButtonLAF::buttonClicked (juce::Button*) {}
} // namespace LAFs
