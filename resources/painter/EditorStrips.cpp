/*
 * Paints the single-frame about-overlay logo: a lit ring on the panel colour, a framed plot inside
 * it and a compressor curve whose knee is marked by a dot.
 */
#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
// The maker's mark for the about overlay: a lamp-lit ring around a
// compressor's transfer curve (straight, then bending over at the knee).
void paintAboutLogo (juce::Graphics& g, int, juce::Rectangle<float> slice)
{
    const auto ring = slice.reduced (slice.getWidth() * 0.06f);
    // The stroke is 4.5 % of the width, about 23 px at 512.
    const auto stroke = slice.getWidth() * 0.045f;

    g.setColour (Palette::panel);
    g.fillEllipse (ring);
    g.setColour (Palette::lampOn);
    // Reducing by half the stroke keeps the whole ring stroke inside the filled disc.
    g.drawEllipse (ring.reduced (stroke * 0.5f), stroke);

    const auto plot = ring.reduced (ring.getWidth() * 0.24f);
    g.setColour (Palette::inkDim);
    g.drawRect (plot, stroke * 0.25f);

    juce::Path curve;
    // The knee sits at 55 % across and 45 % down. From there the curve bends to end at the right
    // edge, 25 % down.
    const auto knee = plot.getRelativePoint (0.55f, 0.45f);
    curve.startNewSubPath (plot.getBottomLeft());
    curve.lineTo (knee);
    curve.quadraticTo (plot.getRelativePoint (0.7f, 0.3f), plot.getRelativePoint (1.0f, 0.25f));
    g.setColour (Palette::ink);
    g.strokePath (curve, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (Palette::needle);
    g.fillEllipse (juce::Rectangle<float> (stroke * 1.6f, stroke * 1.6f).withCentre (knee));
}
} // namespace

std::vector<StripDrawing> editorStrips()
{
    return {{"aboutlogo.png", 512, 512, 1, paintAboutLogo}};
}
