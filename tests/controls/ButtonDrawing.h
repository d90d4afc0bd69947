#pragma once

#include "controls/ButtonLAF.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers shared by the button tests: drawing a button into an image and
// telling which frame of its strip came out.
namespace ButtonDrawing
{
using Type = LAFs::ButtonLAF::ButtonTypes;

struct StripInfo
{
    Type type;
    const char* data;
    int size;
    int width;
    int height;
    int frames;
};

// Every picture-bearing type with the size and frame count its strip must have.
inline const std::vector<StripInfo>& strips()
{
    static const std::vector<StripInfo> table{
        {Type::bypassBtn, BinaryData::btn_bypass_png, BinaryData::btn_bypass_pngSize, 49, 84, 2},
        {Type::phaseflipBtn, BinaryData::btn_phaseflip_png, BinaryData::btn_phaseflip_pngSize, 45, 76, 2},
        {Type::osBtn, BinaryData::btn_oversampling_png, BinaryData::btn_oversampling_pngSize, 45, 76, 2},
        {Type::scBtn, BinaryData::btn_sidechain_png, BinaryData::btn_sidechain_pngSize, 48, 76, 2},
        {Type::abBtn, BinaryData::btn_ab_png, BinaryData::btn_ab_pngSize, 80, 76, 2},
        {Type::abCopyBtn, BinaryData::btn_abcopy_png, BinaryData::btn_abcopy_pngSize, 56, 152, 4},
        {Type::menuBtn, BinaryData::btn_menu_png, BinaryData::btn_menu_pngSize, 46, 76, 2},
        {Type::prevPresetBtn, BinaryData::btn_presetprev_png, BinaryData::btn_presetprev_pngSize, 22, 76, 2},
        {Type::nextPresetBtn, BinaryData::btn_presetnext_png, BinaryData::btn_presetnext_pngSize, 22, 76, 2},
        {Type::sizeSaveBtn, BinaryData::btn_sizesave_png, BinaryData::btn_sizesave_pngSize, 50, 48, 2},
        {Type::subBtn, BinaryData::btn_sub_png, BinaryData::btn_sub_pngSize, 65, 76, 2},
        {Type::themeBtn, BinaryData::btn_theme_png, BinaryData::btn_theme_pngSize, 50, 100, 2},
        {Type::hammerBtn, BinaryData::btn_hammer_png, BinaryData::btn_hammer_pngSize, 45, 76, 2},
    };
    return table;
}

inline const StripInfo& stripOf (Type type)
{
    for (const auto& info : strips())
        if (info.type == type)
            return info;
    throw std::invalid_argument ("type without a strip");
}

inline juce::Image frameOf (const StripInfo& info, int frame)
{
    const auto sheet = juce::ImageFileFormat::loadFrom (info.data, static_cast<size_t> (info.size));
    const auto height = sheet.getHeight() / info.frames;
    return sheet.getClippedImage ({0, frame * height, sheet.getWidth(), height});
}

// A toggle button laid out at the given size and handed to its look-and-feel.
inline void layOut (juce::ToggleButton& button, LAFs::ButtonLAF& laf, int width, int height)
{
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, width, height);
    laf.setImageArea (button);
}

inline juce::Image draw (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

constexpr int blank = -1;
constexpr int unknown = -2;

// Which frame of the strip a button drawn at the frame's own size shows.
inline int shownFrame (juce::ToggleButton& button, const StripInfo& info)
{
    const auto image = draw (button);
    if (isBlank (image))
        return blank;

    for (int frame = 0; frame < info.frames; ++frame)
        if (samePixels (image, frameOf (info, frame)))
            return frame;

    return unknown;
}

// A button of the strip's frame size, so a frame is drawn pixel for pixel.
inline void layOutAtFrameSize (juce::ToggleButton& button, LAFs::ButtonLAF& laf, const StripInfo& info)
{
    layOut (button, laf, info.width, info.height / info.frames);
}
} // namespace ButtonDrawing
