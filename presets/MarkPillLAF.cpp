#include "presets/MarkPillLAF.h"

MarkPillLAF::MarkPillLAF (Mark markToDraw) : LAFs::ButtonLAF (textBtn, false), mark (markToDraw) {}

void MarkPillLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The pill as LAFs::ButtonLAF draws it: light grey, rounded, black frame.
    const auto pill = button.getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xe6d3d3d3));
    g.fillRoundedRectangle (pill, 0.3f * pill.getHeight());

    // Where the pill's text would go, as high as the text's font.
    const auto textArea = pill.reduced (0.025f * pill.getWidth(), 0.0f);
    const auto side = 0.6f * juce::jmin (textArea.getWidth(), textArea.getHeight());
    g.setColour (button.isEnabled() ? juce::Colours::black : juce::Colours::black.withAlpha (juce::uint8 (0x66)));
    g.strokePath (markPath (mark, textArea, side),
                  juce::PathStrokeType (juce::jmax (1.5f, 0.14f * side), juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::black);
    g.drawRect (button.getLocalBounds(), 1);
}

juce::Path MarkPillLAF::markPath (Mark markToDraw, juce::Rectangle<float> area, float side)
{
    const auto square = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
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
