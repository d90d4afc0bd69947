#pragma once

#include <juce_graphics/juce_graphics.h>

// The labels and figures on the pictures, set in the bold cut of the editor's
// font (the file the build names), so they look alike on every machine.
namespace Lettering
{
// The label face, or null when its file cannot be read.
juce::Typeface::Ptr typeface();

// The outline of a text with its baseline at y = 0 from x = 0, its capitals
// capHeight tall.
juce::Path outline (const juce::String& text, float capHeight);

// Fills a text centred in a box, the middle of its capitals on the box's
// middle: capitals capHeight tall; a text wider than the box is set up to 15 %
// narrower and, if that is not enough, smaller.
void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float capHeight);

// The same for an outline made by outline() with the given cap height.
void draw (juce::Graphics& g, juce::Path shape, juce::Rectangle<float> box, float capHeight);
} // namespace Lettering
