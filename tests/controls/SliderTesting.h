#pragma once

#include "controls/SliderLAF.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers shared by the knob, selector and linked-drag tests.
namespace SliderTesting
{
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, {}, now, 1, false);
}

inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
inline const juce::ModifierKeys middleButton{juce::ModifierKeys::middleButtonModifier};

// The embedded strip of a slider type, as the program's resources hold it.
struct Strip
{
    const char* data;
    int size;
    int frames;
};

inline Strip stripOf (int type)
{
    switch (type)
    {
    case LAFs::SliderLAF::osTypeSldr:
        return {BinaryData::ostype_selector_png, BinaryData::ostype_selector_pngSize, 3};
    case LAFs::SliderLAF::ratioSldr:
        return {BinaryData::ratio_selector_png, BinaryData::ratio_selector_pngSize, 7};
    case LAFs::SliderLAF::schpfSldr:
        return {BinaryData::schpf_selector_png, BinaryData::schpf_selector_pngSize, 10};
    default:
        return {BinaryData::knob_png, BinaryData::knob_pngSize, 121};
    }
}

inline juce::Image stripFrame (const Strip& strip, int frame)
{
    const auto image = juce::ImageCache::getFromMemory (strip.data, strip.size);
    const auto height = image.getHeight() / strip.frames;
    return image.getClippedImage ({0, frame * height, image.getWidth(), height});
}

inline bool samePixels (const juce::Image& drawn, const juce::Image& frame)
{
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            if (drawn.getPixelAt (x, y) != frame.getPixelAt (x, y))
                return false;
    return true;
}

// The strip frame that the picture shows pixel for pixel at its top-left
// corner, or -1 when it shows none.
inline int frameShown (const juce::Image& drawn, int type)
{
    const auto strip = stripOf (type);
    for (int frame = 0; frame < strip.frames; ++frame)
        if (samePixels (drawn, stripFrame (strip, frame)))
            return frame;
    return -1;
}

inline bool isBlank (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// A slider as the main panel shows it: a child of a panel, drawn by its own
// look-and-feel object, which is built first and so outlives it.
struct SliderOnPanel
{
    SliderOnPanel (int type, bool stepped, int width, int height, int panelWidth = 570)
        : laf (type, stepped), slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxLeft)
    {
        panel.setSize (panelWidth, 1104);
        panel.addAndMakeVisible (slider);
        slider.setLookAndFeel (&laf);
        slider.setBounds (0, 0, width, height);
        laf.setImageArea (slider);
    }

    ~SliderOnPanel() { slider.setLookAndFeel (nullptr); }

    // The slider and its children as they appear on screen.
    juce::Image draw()
    {
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, true);
        return image;
    }

    LAFs::SliderLAF laf;
    juce::Component panel;
    juce::Slider slider;
};
} // namespace SliderTesting
