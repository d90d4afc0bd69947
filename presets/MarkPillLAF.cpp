/*
 * Draws the pill's check or cross as a stroked path. drawPillContent sizes a square from the
 * content area, and markPath places the mark's points at fixed fractions of that square.
 */
#include "presets/MarkPillLAF.h"

MarkPillLAF::MarkPillLAF (Mark markToDraw) : LAFs::ButtonLAF (textBtn, false), mark (markToDraw) {}

void MarkPillLAF::drawPillContent (juce::Graphics& g, juce::ToggleButton&, juce::Rectangle<int> area) const
{
    const auto textArea = area.toFloat();
    // The square is 60% of the shorter side: a 40 by 20 area gives 12. The stroke is 0.14 of that
    // side but never under 1.5, so here it is 1.68.
    const auto side = 0.6f * juce::jmin (textArea.getWidth(), textArea.getHeight());
    g.strokePath (markPath (mark, textArea, side),
                  juce::PathStrokeType (juce::jmax (1.5f, 0.14f * side), juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));
}

juce::Path MarkPillLAF::markPath (Mark markToDraw, juce::Rectangle<float> area, float side)
{
    const auto square = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    // getRelativePoint takes proportions, so (0, 0) is the square's top-left and (1, 1) its
    // bottom-right.
    const auto at = [&square] (float x, float y) { return square.getRelativePoint (x, y); };

    juce::Path path;
    if (markToDraw == Mark::check)
    {
        path.startNewSubPath (at (0.1f, 0.55f));
        path.lineTo (at (0.38f, 0.85f));
        path.lineTo (at (0.9f, 0.15f));
    }
    else
    {
        path.addLineSegment ({at (0.15f, 0.15f), at (0.85f, 0.85f)}, 0.0f);
        path.addLineSegment ({at (0.85f, 0.15f), at (0.15f, 0.85f)}, 0.0f);
    }
    return path;
}
