#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

// The frames of a strip (or one picture) as they show stretched over one area
// of a component. Stretching a picture at every paint resamples every pixel
// of it; here each frame is resampled once, the first time it shows at the
// area's size and the display's pixel scale, and later paints copy that
// result. Only the frame's visible part is kept, and at most the copies of
// the frames shown last, so a long strip on a large window stays small in
// memory. A new area or scale drops the copies; frames cut anew from a strip
// are noticed and scaled again.
//
// The copy is made by the same resampling the framework uses at paint time
// (its default quality, which the editor never changes), at the same
// sub-pixel position, so what shows is the same picture.
class ScaledFrames
{
public:
    // Keeps the copies of at most that many frames, dropping the one shown
    // longest ago.
    explicit ScaledFrames (int framesKept = std::numeric_limits<int>::max());

    // Draws frame `index` stretched over `area` (component coordinates), as
    // g.drawImage (frames[index], area) would. Missing or null frames draw
    // nothing.
    void draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index, juce::Rectangle<float> area);
    void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area);

    // The component pixels that drawing frame `index` over `area` can change:
    // the frame's visible part with the reach of the resampling. Empty for a
    // missing or fully transparent frame.
    juce::Rectangle<int> reach (const juce::Array<juce::Image>& frames, int index, juce::Rectangle<float> area);

    // Bytes held by the scaled copies (for tests and benchmarks).
    size_t scaledBytes() const;

private:
    struct Entry
    {
        juce::Image source;           // the frame the entry belongs to
        juce::Rectangle<int> visible; // its non-transparent part, in its own pixels
        juce::Image scaled;           // that part resampled for the current area and scale
        juce::Point<int> position;    // where the copy goes, in device pixels
        bool ownPixels = false;       // false: a part of the frame itself
        juce::uint64 lastShown = 0;   // the draw that last showed it
    };

    Entry* entryFor (const juce::Array<juce::Image>& frames, int index);
    void scale (Entry& entry, juce::Rectangle<float> deviceArea);
    void dropOldestCopy();

    const int framesKept;
    int copiesHeld = 0;
    juce::uint64 draws = 0;
    std::vector<Entry> entries;
    juce::Array<juce::Image> single; // the picture of the one-picture draw
    juce::Rectangle<float> scaledArea;
    float scaledFor = 0.0f;
};
