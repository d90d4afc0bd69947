#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

namespace
{
// The keys along the panel's bottom edge, at the pixel size the panel gives
// them at its design size (285 x 552), and how many labelled parts each has.
struct BottomKey
{
    const char* name;
    const char* data;
    int size;
    int frames;
    int width, height;
    int parts;
};

const BottomKey bottomKeys[] = {
    {"bypass", BinaryData::btn_bypass_png, BinaryData::btn_bypass_pngSize, 2, 24, 21, 1},
    {"phase", BinaryData::btn_phaseflip_png, BinaryData::btn_phaseflip_pngSize, 2, 22, 19, 1},
    {"sidechain", BinaryData::btn_sidechain_png, BinaryData::btn_sidechain_pngSize, 2, 24, 19, 1},
    {"sub", BinaryData::btn_sub_png, BinaryData::btn_sub_pngSize, 2, 32, 19, 1},
    {"oversampling", BinaryData::btn_oversampling_png, BinaryData::btn_oversampling_pngSize, 2, 22, 19, 1},
    {"oversampling type", BinaryData::ostype_selector_png, BinaryData::ostype_selector_pngSize, 3, 28, 19, 3},
    {"hammer", BinaryData::btn_hammer_png, BinaryData::btn_hammer_pngSize, 2, 22, 19, 1},
    {"A/B", BinaryData::btn_ab_png, BinaryData::btn_ab_pngSize, 2, 38, 19, 2},
    {"A/B copy", BinaryData::btn_abcopy_png, BinaryData::btn_abcopy_pngSize, 4, 26, 19, 1},
};

// A frame as the panel shows it: stretched over the key's pixels, over the
// panel's dark colour.
juce::Image shown (const BottomKey& key, int frame)
{
    const auto sheet = juce::ImageCache::getFromMemory (key.data, key.size);
    const auto height = sheet.getHeight() / key.frames;
    juce::Image image (juce::Image::ARGB, key.width, key.height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff23262b));
    g.drawImage (sheet.getClippedImage ({0, frame * height, sheet.getWidth(), height}),
                 juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (key.width), static_cast<float> (key.height)));
    return image;
}

float brightness (juce::Colour colour)
{
    return colour.getPerceivedBrightness();
}

struct Label
{
    float faceBrightness = 0.0f; // the key's own colour: the most common one
    int inkHeight = 0;           // rows holding pixels that stand out from it
};

// Ink is what differs from the key's face by at least this much brightness:
// enough to read at a glance on a dark or a lit key.
constexpr float inkContrast = 0.4f;

Label labelIn (const juce::Image& image, juce::Rectangle<int> part)
{
    std::map<juce::uint32, int> counts;
    for (int y = part.getY(); y < part.getBottom(); ++y)
        for (int x = part.getX(); x < part.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB() & 0xf0f0f0f0];

    const auto face = std::max_element (counts.begin(), counts.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; })
                          ->first;
    Label label;
    label.faceBrightness = brightness (juce::Colour (face));

    int top = part.getBottom(), bottom = part.getY() - 1;
    for (int y = part.getY(); y < part.getBottom(); ++y)
        for (int x = part.getX(); x < part.getRight(); ++x)
            if (std::abs (brightness (image.getPixelAt (x, y)) - label.faceBrightness) >= inkContrast)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    label.inkHeight = juce::jmax (0, bottom - top + 1);
    return label;
}

// The labelled parts of a key, side by side, without the key's rim.
juce::Rectangle<int> part (const BottomKey& key, int index)
{
    const auto width = key.width / key.parts;
    return juce::Rectangle<int> (index * width, 0, width, key.height).reduced (2, 3);
}

// At the design size every key of the row carries a label of at least 8
// pixels standing out from the key in every state (a text of 8 pixel
// capitals reads at arm's length), and its states tell apart by the key's
// own colour, not only by the label.
TEST (BottomRowLabels, EveryKeyReadsAtTheDesignSizeInEveryState)
{
    for (const auto& key : bottomKeys)
    {
        std::vector<float> faces;
        for (int frame = 0; frame < key.frames; ++frame)
        {
            const auto image = shown (key, frame);
            for (int index = 0; index < key.parts; ++index)
            {
                const auto label = labelIn (image, part (key, index));
                EXPECT_GE (label.inkHeight, 8) << key.name << " frame " << frame << " part " << index;
                faces.push_back (label.faceBrightness);
            }
        }

        const auto [darkest, brightest] = std::minmax_element (faces.begin(), faces.end());
        EXPECT_GE (*brightest - *darkest, inkContrast) << key.name << ": the states look alike";
    }
}

// The A/B switch lights the half of the active slot: A (left) while off, B
// (right) while on.
TEST (BottomRowLabels, TheABSwitchLightsTheActiveSlotsHalf)
{
    const auto& key = bottomKeys[7];
    ASSERT_STREQ (key.name, "A/B");

    for (const int frame : {0, 1})
    {
        const auto image = shown (key, frame);
        const auto left = labelIn (image, part (key, 0)).faceBrightness;
        const auto right = labelIn (image, part (key, 1)).faceBrightness;
        EXPECT_GE (frame == 0 ? left - right : right - left, inkContrast) << "frame " << frame;
    }
}
} // namespace
