#pragma once

#include "controls/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the browser's two inline boxes share: their background and their
// confirm/cancel pills.
namespace InlineBoxDrawing
{
// Black, then dark grey at opacity 0.3.
void fillBackground (juce::Graphics& g);

// Adds a visible pill drawn by its own look-and-feel.
void setUpPill (juce::Component& box, juce::ToggleButton& pill, LAFs::ButtonLAF& laf, const juce::String& text,
                const juce::String& tooltip);

// Places a pill 0.2 of the box wide and 0.25 high at 0.7 of the height, its
// left edge at xProportion of the width, and hands it to its look-and-feel.
void placePill (const juce::Component& box, juce::ToggleButton& pill, LAFs::ButtonLAF& laf, float xProportion);
} // namespace InlineBoxDrawing
