/*
 * Draws the tree's open/close mark as a rounded white chevron centred in its area: pointing down
 * when open, right when closed.
 */
#include "presets/LookAndFeel_MTree.h"

void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                  bool isOpen, bool isMouseOver)
{
    const float cx = area.getX() + 0.5f * area.getWidth();
    const float cy = area.getY() + 0.5f * area.getHeight();
    // s is 0.35 of the shorter side, so the chevron fits an area that is not square; a 20 by 16
    // area gives s = 5.6.
    const float s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    juce::Path chevron;
    if (isOpen)
    {
        chevron.startNewSubPath (cx - s, cy - 0.5f * s);
        chevron.lineTo (cx, cy + 0.6f * s);
        chevron.lineTo (cx + s, cy - 0.5f * s);
    }
    else
    {
        chevron.startNewSubPath (cx - 0.4f * s, cy - s);
        chevron.lineTo (cx + 0.6f * s, cy);
        chevron.lineTo (cx - 0.4f * s, cy + s);
    }

    // Full white under the mouse and 0.9 otherwise; the background colour passed in is not used.
    g.setColour (juce::Colours::white.withAlpha (isMouseOver ? 1.0f : 0.9f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
