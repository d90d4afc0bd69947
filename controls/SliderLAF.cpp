/*
 * Draws a slider as one frame of a picture strip, picked by its value when stepped or by its
 * position otherwise. It lays out a value box under the slider that fades in on hover and fades
 * out after the mouse has been gone for a wait. Stepped selectors turn clicks into steps that
 * cycle. Hooking is deferred: setImageArea and enableTextBox set needsHook, and the next
 * drawRotarySlider calls attach. The fades run on three ids of one multi-timer, and the destructor
 * stops them and unhooks the slider.
 */
#include "controls/SliderLAF.h"

#include "controls/Fonts.h"

#include <BinaryData.h>

#include <cmath>

namespace LAFs
{
namespace
{
// Fade-in adds 0.2 alpha every 25 ms, so it takes 5 ticks. Fade-out removes 0.1 every 50 ms, so it
// takes 10 ticks. The wait checks once a second.
constexpr int fadeInMs = 25;
constexpr int fadeOutMs = 50;
constexpr int waitMs = 1000;

juce::Image loadStrip (const char* data, int size)
{
    // The image cache hands back the same image for the same data, so sliders of one type share
    // their strip.
    return juce::ImageCache::getFromMemory (data, size);
}

// Frame i covers the rows from truncate(i * H / N), truncate(H / N) rows high;
// frames share the strip's pixels. Without a strip every frame is null.
juce::Array<juce::Image> cutStrip (const juce::Image& strip, float frameCount)
{
    // Example: a 1000-row strip of 121 frames gives frames 8 rows high, with frame 2 starting at
    // row trunc(16.53) = 16.
    juce::Array<juce::Image> frames;
    const auto count = static_cast<int> (frameCount);
    const auto frameHeight = static_cast<float> (strip.getHeight()) / frameCount;

    for (int i = 0; i < count; ++i)
    {
        // A missing strip still gives frameCount entries, all null, so drawRotarySlider's checks
        // stop at the first frame.
        if (!strip.isValid())
        {
            frames.add ({});
            continue;
        }

        const auto top = static_cast<int> (static_cast<float> (i) * frameHeight);
        frames.add (strip.getClippedImage ({0, top, strip.getWidth(), static_cast<int> (frameHeight)}));
    }

    return frames;
}

// A slider without a parent measures its value box by the screen it is on;
// with no screen at all (headless) there is nothing to measure.
int parentWidthOf (const juce::Slider& slider)
{
    if (const auto* parent = slider.getParentComponent())
        return parent->getWidth();

    // Returns 0 when no display holds the slider's bounds, which makes the value box 0 x 0.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (slider.getScreenBounds());
    return display != nullptr ? display->userArea.getWidth() : 0;
}
} // namespace

SliderLAF::SliderLAF (int type, bool isStepped, bool)
    : sliderType (type), stepped (isStepped), valueFont (Fonts::plain (17.0f))
{
    // setupLAF reads theme as it stands at construction.
    setupLAF (type);
}

SliderLAF::~SliderLAF()
{
    stopTimer (fadeInTimer);
    stopTimer (fadeOutTimer);
    stopTimer (waitTimer);

    if (auto* slider = hookedSlider.getComponent())
    {
        slider->removeListener (this);
        slider->removeMouseListener (this);
        slider->removeKeyListener (this);
    }
}

void SliderLAF::setupLAF (int type)
{
    juce::Image strip;

    // The os-type selector loads in every theme; the other strips load only in theme 1. Anything
    // else leaves the strip null, so nothing draws.
    if (type == osTypeSldr)
    {
        strip = loadStrip (BinaryData::ostype_selector_png, BinaryData::ostype_selector_pngSize);
        frameCount = 3.0f;
        // stepCount is set here only for the os-type selector.
        if (stepped)
            stepCount = 3;
    }
    else if (theme == 1)
    {
        switch (type)
        {
        case attackSldr:
        case releaseSldr:
        case inSldr:
        case outSldr:
        case mixSldr:
            strip = loadStrip (BinaryData::knob_png, BinaryData::knob_pngSize);
            frameCount = 121.0f;
            break;
        case ratioSldr:
            strip = loadStrip (BinaryData::ratio_selector_png, BinaryData::ratio_selector_pngSize);
            frameCount = 7.0f;
            break;
        case schpfSldr:
            strip = loadStrip (BinaryData::schpf_selector_png, BinaryData::schpf_selector_pngSize);
            frameCount = 10.0f;
            break;
        default:
            break;
        }
    }

    frames = cutStrip (strip, frameCount);
}

void SliderLAF::enableTextBox (bool show)
{
    textBoxEnabled = show;
    needsHook = true;

    // Before attach has run there is no slider yet, and attach applies the style itself.
    if (auto* slider = hookedSlider.getComponent())
    {
        if (show)
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, static_cast<int> (controlSize.x),
                                     static_cast<int> (0.01f * controlSize.y));
        else
            slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 1, 1);
    }
}

void SliderLAF::setImageArea (juce::Slider& slider)
{
    // The draw width follows the slider's width at this call, until the next call.
    controlSize = {static_cast<float> (slider.getWidth()), static_cast<float> (slider.getHeight())};
    imageSize = controlSize;
    needsHook = true;
}

void SliderLAF::attach (juce::Slider& slider)
{
    // Called for its effect on valueFont: the box height sets the font size before the box is
    // made.
    getSliderLayout (slider);
    hookedSlider = &slider;
    slider.addListener (this);
    // Listening with true also catches events on children, such as the value box.
    slider.addMouseListener (this, true);
    slider.addKeyListener (this);

    if (stepped)
    {
        // From the first press on only the click stepping moves a selector.
        slider.onDragStart = [&slider] { slider.setEnabled (false); };

        if (valueBox != nullptr && textBoxEnabled)
            valueBox->setVisible (false);
    }
    else
    {
        slider.setTextBoxStyle (textBoxEnabled ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false,
                                static_cast<int> (controlSize.x), static_cast<int> (0.01f * controlSize.y));
    }

    // The box shows only by the hover fade.
    if (valueBox != nullptr && textBoxEnabled)
        valueBox->setAlpha (0.0f);

    // Later paints skip attach until setImageArea or enableTextBox asks again.
    needsHook = false;
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float,
                                  juce::Slider& slider)
{
    if (needsHook)
        attach (slider);

    if (frames.isEmpty() || !frames.getReference (0).isValid())
        return;

    const auto& first = frames.getReference (0);
    const auto width = imageSize.x;
    // The height keeps the frame's aspect: width 100 over an 80 x 100 frame gives height 125.
    drawArea = {0.0f, 0.0f, width,
                width * static_cast<float> (first.getHeight()) / static_cast<float> (first.getWidth())};

    // A stepped value is the frame index itself. Otherwise position 0..1 spans the frames: with
    // 121 frames, 0.5 gives round(60) = 60.
    const auto index =
        stepped ? static_cast<int> (slider.getValue()) : static_cast<int> (std::round ((frameCount - 1.0f) * position));

    if (!juce::isPositiveAndBelow (index, frames.size()))
        return;

    const auto& frame = frames.getReference (index);
    if (frame.isValid())
        g.drawImage (frame, drawArea, juce::RectanglePlacement::stretchToFit);
}

juce::Label* SliderLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    box->setJustificationType (juce::Justification::centred);
    box->setFont (valueFont);
    box->setColour (juce::Label::textColourId, juce::Colours::white);
    box->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    box->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x33)));
    box->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
    box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // Kept so that the fades can reach the box.
    valueBox = box;
    return box;
}

// The box is sized by the parent's width, centred, its bottom edge on the
// slider's bottom edge; the slider itself needs no area of its own.
juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& slider)
{
    // Example: parent 500 wide and slider 80 x 80 give a 100 x 30 box at x = -10, y = 65 - 15 =
    // 50, whose bottom is at 80, with a 24-point font.
    const auto parentWidth = parentWidthOf (slider);
    const auto boxWidth = static_cast<int> (0.2 * parentWidth);
    const auto boxHeight = static_cast<int> (0.06 * parentWidth);
    const auto x = static_cast<int> (0.5 * slider.getWidth()) - boxWidth / 2;
    const auto y = static_cast<int> (slider.getHeight() - 0.5 * boxHeight) - boxHeight / 2;

    valueFont.setHeight (0.8f * static_cast<float> (boxHeight));

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = {};
    layout.textBoxBounds = {x, y, boxWidth, boxHeight};
    return layout;
}

// Draws no background; it only keeps the open editor centred and in the value font.
void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    // Applied only when it differs: the editor repaints after each change.
    if (editor.getJustificationType() != juce::Justification::centred)
        editor.setJustification (juce::Justification::centred);

    const auto font = Fonts::plain (valueFont.getHeight()).withHorizontalScale (valueFont.getHorizontalScale());
    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}

// No outline around the editor.
void SliderLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void SliderLAF::mouseEnter (const juce::MouseEvent&)
{
    // Fade-out stops and fade-in starts. A running wait stays on and, seeing the mouse back, does
    // nothing.
    stopTimer (fadeOutTimer);
    startTimer (fadeInTimer, fadeInMs);
}

void SliderLAF::mouseMove (const juce::MouseEvent&)
{
    // Moving does not restart a running fade-in, which would push its next tick back each time.
    if (isTimerRunning (fadeInTimer))
        return;

    stopTimer (fadeOutTimer);
    startTimer (fadeInTimer, fadeInMs);
}

void SliderLAF::mouseExit (const juce::MouseEvent&)
{
    // Fade-out starts only when the wait finds the mouse gone.
    startTimer (waitTimer, waitMs);
}

bool SliderLAF::fadesCanRun() const
{
    return hookedSlider != nullptr && valueBox != nullptr && textBoxEnabled;
}

bool SliderLAF::mouseIsStillAround() const
{
    // Dereferences both pointers, so callers check fadesCanRun first.
    return hookedSlider->isMouseOverOrDragging() || valueBox->isMouseOver() || valueBox->isBeingEdited();
}

void SliderLAF::timerCallback (int timerId)
{
    // Nothing to fade: a running timer would only keep waking up.
    if (!fadesCanRun())
    {
        stopTimer (timerId);
        return;
    }

    auto& box = *valueBox;

    // An invisible box must not catch clicks meant for the knob.
    box.setEditable (box.getAlpha() >= 0.01f, false, false);

    switch (timerId)
    {
    case fadeInTimer:
        box.setAlpha (juce::jmin (1.0f, box.getAlpha() + 0.2f));
        if (box.getAlpha() >= 1.0f)
            stopTimer (fadeInTimer);
        break;

    case fadeOutTimer:
        box.setAlpha (juce::jmax (0.0f, box.getAlpha() - 0.1f));
        if (box.getAlpha() <= 0.0f)
        {
            stopTimer (fadeOutTimer);
            // The editor closes with its typing discarded once the box is invisible.
            box.hideEditor (true);
        }
        break;

    case waitTimer:
        // While hovered, dragged or edited, the wait keeps checking each second.
        if (mouseIsStillAround())
            break;
        stopTimer (waitTimer);
        startTimer (fadeOutTimer, fadeOutMs);
        break;

    default:
        break;
    }
}

void SliderLAF::mouseDown (const juce::MouseEvent& event)
{
    auto* slider = hookedSlider.getComponent();
    if (slider == nullptr)
        return;

    // Plain left drags move normally; Ctrl-left and any right drag in velocity mode.
    if (event.mods.isLeftButtonDown())
        slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
    else if (event.mods.isRightButtonDown())
        slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);

    if (!stepped)
        return;

    const auto value = static_cast<int> (slider->getValue());
    int next = value;

    // Example with stepCount 3: a left click on 2 gives 0, and a right click on 0 gives 2.
    if (event.mods.isLeftButtonDown())
        next = value + 1 >= stepCount ? 0 : value + 1;
    else if (event.mods.isRightButtonDown())
        next = value - 1 < 0 ? stepCount - 1 : (value > stepCount ? 0 : value - 1);
    else
        return;

    // Asynchronous, so listeners hear of the step after this mouse event returns.
    slider->setValue (next, juce::sendNotificationAsync);
}

// These callbacks do nothing.
void SliderLAF::mouseDrag (const juce::MouseEvent&) {}
void SliderLAF::mouseUp (const juce::MouseEvent&) {}
void SliderLAF::mouseDoubleClick (const juce::MouseEvent&) {}
void SliderLAF::labelTextChanged (juce::Label*) {}
void SliderLAF::sliderValueChanged (juce::Slider*) {}
void SliderLAF::editorShown (juce::Label*, juce::TextEditor&) {}
void SliderLAF::editorHidden (juce::Label*, juce::TextEditor&) {}

bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Never consumes a key, so keys reach the slider and other listeners.
    return false;
}
} // namespace LAFs
