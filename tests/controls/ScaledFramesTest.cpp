#include <BinaryData.h>
#include <gtest/gtest.h>

#include "controls/IOMeter.h"
#include "controls/ScaledFrames.h"

namespace
{
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Array<juce::Image> strip (const juce::Image& sheet, int frames)
{
    juce::Array<juce::Image> cut;
    IOMeter::setup (sheet, cut, frames);
    return cut;
}

// A canvas that is not empty, so blending shows as well as the picture.
juce::Image canvas (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2040a0), 0.0f, 0.0f, juce::Colour (0x80e0c020),
                                             static_cast<float> (width), static_cast<float> (height), false));
    g.fillAll();
    return image;
}

struct Painting
{
    float pixelScale = 1.0f;
    float opacity = 1.0f;
};

// The framework's own per-paint stretch, or the scaled copy, drawn twice so
// that the second draw comes from the copy.
juce::Image paint (const juce::Array<juce::Image>& frames, int frame, juce::Rectangle<float> area, Painting how,
                   ScaledFrames* scaled)
{
    const auto size = area.getBottomRight() * how.pixelScale + juce::Point<float> (3.0f, 3.0f);
    auto image = canvas (static_cast<int> (size.x), static_cast<int> (size.y));
    for (int pass = 0; pass < (scaled != nullptr ? 2 : 1); ++pass)
    {
        auto target = pass == 0 ? image : canvas (image.getWidth(), image.getHeight());
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (how.pixelScale));
        g.setColour (juce::Colours::white.withAlpha (how.opacity));
        if (scaled != nullptr)
            scaled->draw (g, frames, frame, area);
        else
            g.drawImage (frames.getReference (frame), area);
        image = target;
    }
    return image;
}

struct Difference
{
    int largest = 0;         // in any channel, of 255
    float pixelShare = 0.0f; // of the pixels that differ at all
};

Difference difference (const juce::Image& a, const juce::Image& b)
{
    Difference result;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            differing += p != q ? 1 : 0;
            for (const auto& [u, v] : {std::pair{p.getRed(), q.getRed()}, std::pair{p.getGreen(), q.getGreen()},
                                       std::pair{p.getBlue(), q.getBlue()}, std::pair{p.getAlpha(), q.getAlpha()}})
                result.largest = juce::jmax (result.largest, std::abs (static_cast<int> (u) - static_cast<int> (v)));
        }
    result.pixelShare = static_cast<float> (differing) / static_cast<float> (a.getWidth() * a.getHeight());
    return result;
}

struct LookCase
{
    const char* name;
    juce::Image sheet;
    int frames, frame;
    juce::Rectangle<float> area;
    Painting how;
};

// The copy is made by the framework's own resampling at the same sub-pixel
// position and laid over the canvas with the same blend, so almost every pixel
// comes out the same. The few that do not: the framework places its sample
// points along each run of pixels in steps of 1/256 of a source pixel, and the
// copy's runs start at the copy's own edge, not the window's, so a sample point
// may land one such step away in either direction. Each step can move a
// channel by one level where the picture changes fastest, and the rounded
// average of the four neighbours by one more: at most 3 of 255 (about 1 %,
// below what a display shows). Such pixels are rare: under 1 % differ at all.
TEST (ScaledFramesLook, MatchesTheFrameworksPerPaintStretch)
{
    const auto background = picture (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize);
    const auto needles = picture (BinaryData::io_needle_in_png, BinaryData::io_needle_in_pngSize);
    const auto arcs = picture (BinaryData::io_arc_in_png, BinaryData::io_arc_in_pngSize);
    const auto bars = picture (BinaryData::io_peak_bar_png, BinaryData::io_peak_bar_pngSize);
    const auto reduction = picture (BinaryData::gr_meter_png, BinaryData::gr_meter_pngSize);
    const auto panel = picture (BinaryData::panel_background_png, BinaryData::panel_background_pngSize);

    // Areas where the meters and the editor draw them at 1x, 2x and the
    // largest window, with their fractional corners.
    const LookCase cases[] = {
        {"meter background 1x", background, 1, 0, {0.0f, 0.0f, 241.0f, 128.0f}, {}},
        {"meter background 2x", background, 1, 0, {0.0f, 0.0f, 482.0f, 256.0f}, {}},
        {"meter background largest", background, 1, 0, {0.0f, 0.0f, 942.0f, 500.0f}, {}},
        {"needle 1x", needles, 140, 37, {36.5f, 28.5f, 164.5f, 84.0f}, {}},
        {"needle largest", needles, 140, 120, {142.67f, 111.33f, 643.0f, 328.12f}, {}},
        {"arc 1x", arcs, 140, 90, {44.5f, 40.0f, 149.0f, 40.0f}, {}},
        {"arc largest", arcs, 140, 139, {173.9f, 156.25f, 582.4f, 156.25f}, {}},
        {"bar dimmed", bars, 35, 20, {13.5f, 22.5f, 13.0f, 90.0f}, {1.0f, 0.4f}},
        {"reduction 1x", reduction, 11, 6, {0.0f, 0.0f, 250.0f, 28.0f}, {}},
        {"reduction largest", reduction, 11, 10, {0.0f, 0.0f, 978.0f, 111.0f}, {}},
        {"panel background 1x", panel, 1, 0, {0.0f, 0.0f, 285.0f, 552.0f}, {}},
        {"needle on a 2x display", needles, 140, 70, {36.5f, 28.5f, 164.5f, 84.0f}, {2.0f, 1.0f}},
        {"pixel for pixel", needles, 140, 139, {73.0f, 57.0f, 329.0f, 168.0f}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto frames = strip (c.sheet, c.frames);
        ScaledFrames scaled;
        const auto framework = paint (frames, c.frame, c.area, c.how, nullptr);
        const auto copied = paint (frames, c.frame, c.area, c.how, &scaled);
        const auto found = difference (framework, copied);
        EXPECT_LE (found.largest, 3);
        EXPECT_LT (found.pixelShare, 0.01f);
    }
}

// A strip cut anew (a theme change) shows its new pictures, not old copies.
TEST (ScaledFramesLook, FramesCutAnewAreScaledAgain)
{
    auto sheet = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 10, 40, true);
        juce::Graphics g (image);
        g.fillAll (colour);
        return image;
    };
    ScaledFrames scaled;
    const juce::Rectangle<float> area (0.0f, 0.0f, 25.0f, 25.0f);

    for (const auto colour : {juce::Colours::red, juce::Colours::blue})
    {
        const auto frames = strip (sheet (colour), 4);
        juce::Image image (juce::Image::ARGB, 25, 25, true);
        juce::Graphics g (image);
        scaled.draw (g, frames, 2, area);
        EXPECT_EQ (image.getPixelAt (12, 12), colour);
    }
}

// What a frame can change: its visible part, grown by the resampling's
// reach, inside the area; nothing for a missing or empty frame.
TEST (ScaledFramesReach, CoversTheVisiblePartOfTheFrame)
{
    juce::Image sheet (juce::Image::ARGB, 20, 40, true);
    sheet.setPixelAt (5, 4, juce::Colours::white); // frame 0: one pixel
    juce::Array<juce::Image> frames;
    IOMeter::setup (sheet, frames, 2);
    ScaledFrames scaled;
    const juce::Rectangle<float> area (10.0f, 20.0f, 40.0f, 40.0f); // twice the frame

    EXPECT_EQ (scaled.reach (frames, 0, area), juce::Rectangle<int> (18, 26, 6, 6));
    EXPECT_TRUE (scaled.reach (frames, 1, area).isEmpty());
    EXPECT_TRUE (scaled.reach (frames, 2, area).isEmpty());

    sheet.setPixelAt (0, 0, juce::Colours::white);
    IOMeter::setup (sheet, frames, 2);
    EXPECT_EQ (scaled.reach (frames, 0, area), juce::Rectangle<int> (10, 20, 14, 12));
}
} // namespace

namespace
{
// A strip swept end to end on a large window keeps copies of the frames shown
// last only, and a dropped frame shows as before when it comes back.
TEST (ScaledFramesMemory, KeepsTheFramesShownLast)
{
    const auto frames = strip (picture (BinaryData::io_needle_in_png, BinaryData::io_needle_in_pngSize), 140);
    const juce::Rectangle<float> area (142.67f, 111.33f, 643.0f, 328.12f);
    juce::Image target (juce::Image::ARGB, 800, 450, true);
    juce::Graphics g (target);

    ScaledFrames few (10), lastTen;
    for (int frame = 0; frame < 140; ++frame)
        few.draw (g, frames, frame, area);
    for (int frame = 130; frame < 140; ++frame)
        lastTen.draw (g, frames, frame, area);
    EXPECT_EQ (few.scaledBytes(), lastTen.scaledBytes());

    const auto found = difference (paint (frames, 0, area, {}, nullptr), paint (frames, 0, area, {}, &few));
    EXPECT_LE (found.largest, 3);
}
} // namespace

namespace
{
// A repaint of part of a window draws the copy only there: inside the clip
// the same pixels as a whole draw, outside nothing.
TEST (ScaledFramesLook, DrawsOnlyInsideTheClip)
{
    const auto frames =
        strip (picture (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize), 1);
    const juce::Rectangle<float> area (3.0f, 2.0f, 241.0f, 128.0f);
    const juce::Rectangle<int> clip (40, 30, 57, 21);

    for (const auto pixelScale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (pixelScale);
        const auto size = (area.getBottomRight() * pixelScale).toInt() + juce::Point<int> (4, 4);
        ScaledFrames scaled;
        const auto render = [&] (bool clipped)
        {
            auto image = canvas (size.x, size.y);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            if (clipped)
                g.reduceClipRegion (clip);
            scaled.draw (g, frames, 0, area);
            return image;
        };
        const auto whole = render (false);
        const auto part = render (true);
        const auto untouched = canvas (size.x, size.y);
        const auto deviceClip = (clip.toFloat() * pixelScale).toNearestInt();

        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                ASSERT_EQ (part.getPixelAt (x, y),
                           deviceClip.contains (x, y) ? whole.getPixelAt (x, y) : untouched.getPixelAt (x, y))
                    << x << ", " << y;
    }
}
} // namespace
