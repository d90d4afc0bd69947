#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

#include <cmath>

namespace
{
// The needles swing about a pivot below the dial; frame 0 rests at the left.
constexpr float needleRestAngle = -0.8f;
constexpr float needleSweep = 1.6f;

float framePosition (int frame, int frames)
{
    return frames > 1 ? static_cast<float> (frame) / static_cast<float> (frames - 1) : 0.0f;
}

// Dial face, scale ticks and the two peak-bar wells; the bypassed version is
// the same panel with its face dimmed.
void paintBackground (juce::Graphics& g, juce::Rectangle<float> slice, bool bypassed)
{
    g.setColour (Palette::panel);
    g.fillRect (slice);
    g.setColour (Palette::panelEdge);
    g.drawRect (slice, 2.0f);

    const auto sx = slice.getWidth() / 482.0f;
    const auto sy = slice.getHeight() / 256.0f;
    const juce::Rectangle<float> face (73.0f * sx, 50.0f * sy, 329.0f * sx, 180.0f * sy);
    g.setColour (bypassed ? Palette::inkDim.darker (0.6f) : Palette::ink.withAlpha (0.85f));
    g.fillRoundedRectangle (face, 8.0f);

    const juce::Point<float> pivot (face.getCentreX(), 57.0f * sy + 168.0f * sy * 1.25f);
    const auto radius = 168.0f * sy * 1.05f;
    g.setColour (bypassed ? Palette::metalDark : Palette::panel);
    for (int tick = 0; tick <= 12; ++tick)
    {
        const auto angle = needleRestAngle + needleSweep * static_cast<float> (tick) / 12.0f;
        const auto inner = pivot.getPointOnCircumference (radius * 0.9f, angle);
        const auto outer = pivot.getPointOnCircumference (radius, angle);
        g.drawLine ({inner, outer}, tick % 3 == 0 ? 2.5f : 1.2f);
    }

    g.setColour (Palette::panelEdge.darker (0.5f));
    g.fillRect (juce::Rectangle<float> (27.0f * sx, 45.0f * sy, 26.0f * sx, 180.0f * sy).expanded (2.0f));
    g.fillRect (juce::Rectangle<float> (429.0f * sx, 45.0f * sy, 26.0f * sx, 180.0f * sy).expanded (2.0f));
}

void paintNeedle (juce::Graphics& g, int frame, juce::Rectangle<float> slice, juce::Colour colour)
{
    const auto angle = needleRestAngle + needleSweep * framePosition (frame, 140);
    const juce::Point<float> pivot (slice.getCentreX(), slice.getBottom() * 1.25f);
    const auto tip = pivot.getPointOnCircumference (slice.getHeight() * 1.1f, angle);
    const auto visibleStart = pivot.getPointOnCircumference (slice.getHeight() * 0.3f, angle);
    g.setColour (colour);
    g.drawLine ({visibleStart, tip}, 2.5f);
}

// A band along the dial that grows with the level.
void paintArc (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    if (frame == 0)
        return;

    const juce::Point<float> pivot (slice.getCentreX(), slice.getBottom() + slice.getHeight() * 1.6f);
    const auto radius = slice.getHeight() * 2.3f;
    juce::Path band;
    band.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, -0.55f, -0.55f + 1.1f * framePosition (frame, 140),
                        true);
    g.setColour (Palette::lampOn.withAlpha (0.8f));
    g.strokePath (band, juce::PathStrokeType (slice.getHeight() * 0.18f));
}

// A column of segments lit from the bottom.
void paintPeakBar (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    const int segments = 34;
    const auto segmentHeight = slice.getHeight() / static_cast<float> (segments);
    for (int i = 0; i < segments; ++i)
    {
        const auto top = slice.getBottom() - static_cast<float> (i + 1) * segmentHeight;
        const auto segment =
            juce::Rectangle<float> (slice.getX(), top, slice.getWidth(), segmentHeight).reduced (3.0f, 1.0f);
        const bool lit = i < frame;
        const auto colour = i >= segments - 4 ? Palette::needle : Palette::lampOn;
        g.setColour (lit ? colour : Palette::lampOff.withAlpha (0.6f));
        g.fillRect (segment);
    }
}

// Ten lamps in a row, lit from the left by the amount of gain reduction.
void paintReduction (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    g.setColour (Palette::panel);
    g.fillRect (slice);

    const int lamps = 10;
    const auto row = slice.withTrimmedRight (slice.getWidth() * 0.16f).reduced (6.0f, slice.getHeight() * 0.25f);
    const auto lampWidth = row.getWidth() / static_cast<float> (lamps);
    for (int i = 0; i < lamps; ++i)
    {
        const auto lamp = juce::Rectangle<float> (row.getX() + static_cast<float> (i) * lampWidth, row.getY(),
                                                  lampWidth, row.getHeight())
                              .reduced (2.0f, 0.0f);
        g.setColour (i < frame ? Palette::lampOn : Palette::lampOff);
        g.fillRoundedRectangle (lamp, 3.0f);
    }
}
} // namespace

std::vector<StripDrawing> meterStrips()
{
    return {
        {"io_meter_background.png", 494, 271, 1,
         [] (juce::Graphics& g, int, juce::Rectangle<float> s) { paintBackground (g, s, false); }},
        {"io_meter_background_bypassed.png", 494, 271, 1,
         [] (juce::Graphics& g, int, juce::Rectangle<float> s) { paintBackground (g, s, true); }},
        {"io_needle_in.png", 329, 23520, 140,
         [] (juce::Graphics& g, int f, juce::Rectangle<float> s) { paintNeedle (g, f, s, Palette::needle); }},
        {"io_needle_out.png", 329, 23520, 140,
         [] (juce::Graphics& g, int f, juce::Rectangle<float> s) { paintNeedle (g, f, s, Palette::panel); }},
        {"io_arc_in.png", 298, 11480, 140, paintArc},
        {"io_peak_bar.png", 26, 6300, 35, paintPeakBar},
        {"gr_meter.png", 500, 627, 11, paintReduction},
    };
}
