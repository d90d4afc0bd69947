/*
 * Paints the editor's background as one frame. The face (a top-to-bottom gradient with a 4 pixel
 * edge) is drawn in slice pixels first; then a scale transform maps the 570 x 1104 design grid
 * onto the slice, and the wells, knob rings and captions are drawn in grid units. panelStrips()
 * registers the picture at exactly the grid's size, so the scale is 1 in the built file.
 */
#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
// The background is drawn on the panel's doubled design grid (570 x 1104), so
// every position below is twice the panel's layout unit.
constexpr float panelWidth = 570.0f;
// Both sizes double as the picture's pixel size in panelStrips(), where they are cast to int.
constexpr float panelHeight = 1104.0f;

struct Caption
{
    const char* text;
    juce::Rectangle<float> area;
};

void paintFace (juce::Graphics& g, juce::Rectangle<float> slice)
{
    // The gradient runs over the slice's full height, from the panel colour lightened at the top
    // to the panel colour darkened at the bottom.
    g.setGradientFill (juce::ColourGradient (Palette::panel.brighter (0.15f), 0.0f, 0.0f, Palette::panel.darker (0.3f),
                                             0.0f, slice.getHeight(), false));
    g.fillRect (slice);
    g.setColour (Palette::panelEdge);
    g.drawRect (slice, 4.0f);
}

// Dark recesses behind the meters, the selectors and the switch row.
void paintWells (juce::Graphics& g)
{
    g.setColour (Palette::panel.darker (0.6f));
    for (auto well : {juce::Rectangle<float> (20.0f, 70.0f, 510.0f, 340.0f),
                      juce::Rectangle<float> (100.0f, 446.0f, 430.0f, 100.0f),
                      juce::Rectangle<float> (100.0f, 952.0f, 430.0f, 100.0f),
                      juce::Rectangle<float> (0.0f, 1054.0f, 570.0f, 50.0f)})
        g.fillRoundedRectangle (well, 10.0f);
}

// A ring under each knob, centred where the panel lays it out.
void paintKnobRings (juce::Graphics& g)
{
    g.setColour (Palette::metalDark);
    // Each ring is 120 grid units across around its centre; for example, the first spans x 49 to
    // 169 and y 596 to 716.
    for (auto centre :
         {juce::Point<float> (109.0f, 656.0f), juce::Point<float> (461.0f, 656.0f), juce::Point<float> (285.0f, 759.0f),
          juce::Point<float> (109.0f, 849.0f), juce::Point<float> (461.0f, 849.0f)})
        g.drawEllipse (juce::Rectangle<float> (120.0f, 120.0f).withCentre (centre), 3.0f);
}

void paintCaptions (juce::Graphics& g)
{
    const Caption captions[] = {
        {"ATTACK", {47.0f, 578.0f, 124.0f, 20.0f}},  {"RELEASE", {399.0f, 578.0f, 124.0f, 20.0f}},
        {"MIX", {223.0f, 681.0f, 124.0f, 20.0f}},    {"INPUT", {47.0f, 771.0f, 124.0f, 20.0f}},
        {"OUTPUT", {399.0f, 771.0f, 124.0f, 20.0f}}, {"RATIO", {20.0f, 476.0f, 80.0f, 20.0f}},
        {"SC HPF", {20.0f, 982.0f, 80.0f, 20.0f}}};

    // The font height is in grid units and is scaled by the transform along with the text areas.
    g.setFont (17.0f);
    g.setColour (Palette::ink);
    for (const auto& caption : captions)
        g.drawText (caption.text, caption.area, juce::Justification::centred, false);
}

void paintBackground (juce::Graphics& g, int, juce::Rectangle<float> slice)
{
    paintFace (g, slice);
    // This must come after paintFace and before the grid-based painters. With the catalogue's 570
    // x 1104 slice both factors are 1.0; a different size would stretch every well, ring and
    // caption alike. The transform is not undone here, because PainterMain's paint() restores the
    // graphics state after each frame.
    g.addTransform (juce::AffineTransform::scale (slice.getWidth() / panelWidth, slice.getHeight() / panelHeight));
    paintWells (g);
    paintKnobRings (g);
    paintCaptions (g);
}
} // namespace

std::vector<StripDrawing> panelStrips()
{
    return {
        {"panel_background.png", static_cast<int> (panelWidth), static_cast<int> (panelHeight), 1, paintBackground}};
}
