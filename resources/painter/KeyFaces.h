#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The keys along the panel's bottom edge. Each says what it does with a label
// as large as the row allows: light on a dark key while off, dark on a lit key
// while on, so both states read at the design size.
namespace KeyFaces
{
struct Look
{
    juce::Colour face, rim, ink;
};

Look look (bool lit);

// The key inside its frame, leaving a gap to its neighbours.
juce::Rectangle<float> body (juce::Rectangle<float> slice);

void paintBody (juce::Graphics& g, juce::Rectangle<float> body, const Look& look);

// The capitals of every label on the row: the same on every key, whatever
// its frame's height.
constexpr float capHeight = 17.0f;

// A whole key: its body in the look of its state and a label drawn by `label`
// in the look's ink, into the box given.
void paintKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit,
               const std::function<void (juce::Graphics&, juce::Rectangle<float> labelBox)>& label);

// A key whose label is a text.
void paintTextKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit, const juce::String& text);
} // namespace KeyFaces
