/*
 * Paints the bottom-row keys. look picks a state's colours, body insets the slice, and paintBody
 * fills the key and draws its rim. paintKey combines these and lets a label callback draw in the
 * look's ink.
 */
#include "resources/painter/KeyFaces.h"

#include "resources/painter/Lettering.h"
#include "resources/painter/Palette.h"

namespace KeyFaces
{
Look look (bool lit)
{
    if (lit)
        return {Palette::lampOn, Palette::lampOn.darker (0.5f), Palette::panel};
    return {Palette::panelEdge, Palette::metalDark, Palette::ink};
}

juce::Rectangle<float> body (juce::Rectangle<float> slice)
{
    // The horizontal inset is 5 % of the width but never below 2 px; an 80-wide slice loses 4 px
    // per side. The vertical inset is always 2 px.
    return slice.reduced (juce::jmax (2.0f, slice.getWidth() * 0.05f), 2.0f);
}

void paintBody (juce::Graphics& g, juce::Rectangle<float> area, const Look& look)
{
    const auto corner = area.getHeight() * 0.2f;
    g.setColour (look.face);
    g.fillRoundedRectangle (area, corner);
    g.setColour (look.rim);
    // The 1.5 px rim is drawn 0.75 px inside, so the stroke stays within the body.
    g.drawRoundedRectangle (area.reduced (0.75f), corner, 1.5f);
}

void paintKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit,
               const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& label)
{
    const auto area = body (slice);
    const auto keyLook = look (lit);
    paintBody (g, area, keyLook);
    g.setColour (keyLook.ink);
    // The label box loses 8 % of the body height on each side and keeps the full height.
    label (g, area.reduced (area.getHeight() * 0.08f, 0.0f));
}

void paintTextKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit, const juce::String& text)
{
    paintKey (g, slice, lit,
              [&text] (juce::Graphics& gc, juce::Rectangle<float> box) { Lettering::draw (gc, text, box, capHeight); });
}
} // namespace KeyFaces
