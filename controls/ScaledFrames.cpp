/*
 * Resamples a frame once into a copy for the current area and device scale, then copies that into
 * the clip at each paint. Calls run in this order: draw asks entryFor for the frame's entry, which
 * is rebuilt when the frame changed. scale fills the copy, evicting the least recently drawn one
 * past the limit, or shares the frame's own pixels when no resampling is needed. Only the part
 * inside the clip is copied. A change of area or pixel scale empties every copy but keeps each
 * entry's frame and visible part. reach uses the same entries and never scales.
 */
#include "controls/ScaledFrames.h"

namespace
{
// Bounding box of the pixels with non-zero alpha. Rows are scanned top to bottom, so the last row
// that has one is the bottom.
template <typename Pixel> juce::Rectangle<int> nonTransparentPart (const juce::Image::BitmapData& data)
{
    int left = data.width, right = -1, top = data.height, bottom = -1;

    for (int y = 0; y < data.height; ++y)
    {
        // Rows are addressed through bytes and pixelStride, since the stride depends on the
        // image's format.
        const auto* row = reinterpret_cast<const juce::uint8*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x)
        {
            if (reinterpret_cast<const Pixel*> (row + x * data.pixelStride)->getAlpha() == 0)
                continue;

            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = y;
        }
    }

    // No visible pixel at all, so the frame has an empty reach and gets no copy.
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

juce::Rectangle<int> visiblePart (const juce::Image& image)
{
    // Without alpha every pixel shows. ARGB and single-channel images pick the matching pixel
    // type.
    if (!image.hasAlphaChannel())
        return image.getBounds();

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return image.isARGB() ? nonTransparentPart<juce::PixelARGB> (data) : nonTransparentPart<juce::PixelAlpha> (data);
}

// A part of a picture of the given size, where it lands when the picture is
// stretched over an area.
juce::Rectangle<float> mapped (juce::Rectangle<int> part, juce::Rectangle<int> picture, juce::Rectangle<float> area)
{
    // Example: a 100 x 50 picture over (10, 0, 200, 100) gives kx = ky = 2, so part (5, 5, 10, 10)
    // lands at (20, 10, 20, 20).
    const auto kx = area.getWidth() / static_cast<float> (picture.getWidth());
    const auto ky = area.getHeight() / static_cast<float> (picture.getHeight());
    return {area.getX() + static_cast<float> (part.getX()) * kx, area.getY() + static_cast<float> (part.getY()) * ky,
            static_cast<float> (part.getWidth()) * kx, static_cast<float> (part.getHeight()) * ky};
}

// The pixels a visible part can colour: resampling blends each pixel from
// its neighbours, so one pixel more on every side.
juce::Rectangle<int> pixelsTouched (juce::Rectangle<int> visible, juce::Rectangle<int> picture,
                                    juce::Rectangle<float> area)
{
    if (visible.isEmpty())
        return {};

    // Rounded outward, then cut to the area, so the reach never leaves the area the picture
    // covers.
    return mapped (visible.expanded (1), picture, area)
        .getSmallestIntegerContainer()
        .getIntersection (area.getSmallestIntegerContainer());
}

// A picture that lands pixel for pixel needs no resampling at all.
bool landsPixelForPixel (const juce::Image& picture, juce::Rectangle<float> deviceArea)
{
    // Equal size alone is not enough: a fractional origin would still resample.
    return deviceArea.getWidth() == static_cast<float> (picture.getWidth()) &&
           deviceArea.getHeight() == static_cast<float> (picture.getHeight()) &&
           deviceArea.getX() == std::floor (deviceArea.getX()) && deviceArea.getY() == std::floor (deviceArea.getY());
}
} // namespace

// At least one copy is kept, so the frame just scaled is never dropped at once.
ScaledFrames::ScaledFrames (int kept) : framesKept (juce::jmax (1, kept)) {}

void ScaledFrames::draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index,
                         juce::Rectangle<float> area)
{
    if (!juce::isPositiveAndBelow (index, frames.size()) || !frames.getReference (index).isValid() || area.isEmpty() ||
        g.isClipEmpty())
        return;

    // Copies are made in device pixels. For example, a 100 x 50 area at scale 2 gives a 200 x 100
    // copy.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto deviceArea = area * pixelScale;

    // Entries keep their frame and visible part, which do not depend on the area; only the copies
    // go.
    if (area != scaledArea || pixelScale != scaledFor)
    {
        for (auto& entry : entries)
            entry.scaled = {};
        copiesHeld = 0;
        scaledArea = area;
        scaledFor = pixelScale;
    }

    auto& entry = *entryFor (frames, index);
    if (!entry.scaled.isValid())
        scale (entry, deviceArea);
    if (!entry.scaled.isValid())
        return;
    // The draw counter orders the entries by recency for dropOldestCopy.
    entry.lastShown = ++draws;

    // Only the part inside the clip: the framework prepares a whole image's
    // area for a draw, which for a window-sized background under a small
    // repaint costs more than the copying itself.
    const auto copied =
        juce::Rectangle<int> (entry.position, entry.position + entry.scaled.getBounds().getBottomRight());
    // The clip is turned into device pixels and cut to the copy's extent.
    const auto needed =
        copied.getIntersection ((g.getClipBounds().toFloat() * pixelScale).getSmallestIntegerContainer());
    if (needed.isEmpty())
        return;

    // The needed rectangle is shifted into the copy's own coordinates.
    const auto part = entry.scaled.getClippedImage (needed - entry.position);
    // At other scales the part is mapped back to component units, so each copied pixel lands on
    // one device pixel and is not resampled again.
    if (pixelScale == 1.0f)
        g.drawImageAt (part, needed.getX(), needed.getY());
    else
        g.drawImageTransformed (part, juce::AffineTransform::scale (1.0f / pixelScale)
                                          .translated (static_cast<float> (needed.getX()) / pixelScale,
                                                       static_cast<float> (needed.getY()) / pixelScale));
}

void ScaledFrames::draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    // Kept by reference in the one-frame list, so a changed picture is noticed.
    if (single.size() != 1 || single.getReference (0) != picture)
    {
        single.clearQuick();
        single.add (picture);
    }
    draw (g, single, 0, area);
}

// Works in component units, whereas scale works in device units. It may create or refresh an entry
// but never makes a copy.
juce::Rectangle<int> ScaledFrames::reach (const juce::Array<juce::Image>& frames, int index,
                                          juce::Rectangle<float> area)
{
    if (!juce::isPositiveAndBelow (index, frames.size()) || !frames.getReference (index).isValid())
        return {};

    const auto& entry = *entryFor (frames, index);
    return pixelsTouched (entry.visible, entry.source.getBounds(), area);
}

// Shared parts of a frame count nothing. Owned copies count 4 bytes per ARGB pixel.
size_t ScaledFrames::scaledBytes() const
{
    size_t bytes = 0;
    for (const auto& entry : entries)
        if (entry.scaled.isValid() && entry.ownPixels)
            bytes += static_cast<size_t> (entry.scaled.getWidth() * entry.scaled.getHeight() * 4);
    return bytes;
}

ScaledFrames::Entry* ScaledFrames::entryFor (const juce::Array<juce::Image>& frames, int index)
{
    // Entries are indexed by the frame's position in the list, so the vector grows to reach the
    // index.
    if (static_cast<size_t> (index) >= entries.size())
        entries.resize (static_cast<size_t> (index) + 1);

    // The entry holds its frame, so a frame cut anew can never share its
    // pixel data with the old one.
    auto& entry = entries[static_cast<size_t> (index)];
    const auto& frame = frames.getReference (index);
    if (entry.source != frame)
    {
        // Replacing an entry that held a copy keeps copiesHeld equal to the number of valid
        // copies.
        copiesHeld -= entry.scaled.isValid() ? 1 : 0;
        // The visible part is found once per frame, not at each draw.
        entry = {frame, visiblePart (frame), {}, {}, false, 0};
    }
    return &entry;
}

// A linear scan for the valid copy with the smallest lastShown; entries without a copy are
// skipped.
void ScaledFrames::dropOldestCopy()
{
    Entry* oldest = nullptr;
    for (auto& entry : entries)
        if (entry.scaled.isValid() && (oldest == nullptr || entry.lastShown < oldest->lastShown))
            oldest = &entry;

    if (oldest != nullptr)
    {
        oldest->scaled = {};
        --copiesHeld;
    }
}

void ScaledFrames::scale (Entry& entry, juce::Rectangle<float> deviceArea)
{
    const auto picture = entry.source.getBounds();
    // An empty part, as for a fully transparent frame, makes no copy and takes no count.
    const auto part = pixelsTouched (entry.visible, picture, deviceArea);
    if (part.isEmpty())
        return;

    // The oldest copy goes before the new one is counted, so copiesHeld never exceeds framesKept.
    if (copiesHeld >= framesKept)
        dropOldestCopy();
    ++copiesHeld;
    entry.position = part.getPosition();

    // Pixel for pixel: the visible part itself, sharing the frame's pixels.
    if (landsPixelForPixel (entry.source, deviceArea))
    {
        const auto origin = deviceArea.getPosition().toInt();
        // Back in the picture's pixels. The intersection trims the one-pixel margin that
        // pixelsTouched added beyond the picture.
        const auto inPicture = (part - origin).getIntersection (picture);
        entry.scaled = entry.source.getClippedImage (inPicture);
        entry.position = origin + inPicture.getPosition();
        entry.ownPixels = false;
        return;
    }

    // A cleared copy the size of the touched pixels. The picture is drawn with the stretch-to-fit
    // transform for the device area, shifted so the part's corner lands at 0,0.
    juce::Image copy (juce::Image::ARGB, part.getWidth(), part.getHeight(), true);
    {
        juce::Graphics g (copy);
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit (picture.toFloat(), deviceArea);
        g.drawImageTransformed (entry.source,
                                fit.translated (static_cast<float> (-part.getX()), static_cast<float> (-part.getY())));
    }

    entry.scaled = copy;
    // The copy owns its pixels, so scaledBytes counts it.
    entry.ownPixels = true;
}
