#include "controls/MeterScales.h"
#include "resources/painter/Lettering.h"
#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
// The input/output meter's pictures are drawn on its 482 x 256 grid.
constexpr float gridWidth = 482.0f;
constexpr float gridHeight = 256.0f;
const juce::Rectangle<float> needleArea (73.0f, 57.0f, 329.0f, 168.0f);

// The dial face runs past both RMS read-outs (67..122 and 361..416 across)
// with a margin, and stays clear of the peak-bar wells beside it.
const juce::Rectangle<float> face (60.0f, 50.0f, 362.0f, 180.0f);
const juce::Rectangle<float> peakBarWells[] = {{27.0f, 45.0f, 26.0f, 180.0f}, {429.0f, 45.0f, 26.0f, 180.0f}};

// Short ticks between the figures. From -3 dB up the read-outs turn red, and
// so do the marks.
const float dialTicksDb[] = {-40.0f, -25.0f, -8.0f, -5.0f, -4.0f, -2.0f, -1.0f};
constexpr float loudDb = -3.0f;
constexpr float dialFigureCap = 14.0f;

float framePosition (int frame, int frames)
{
    return frames > 1 ? static_cast<float> (frame) / static_cast<float> (frames - 1) : 0.0f;
}

// Where the needles point at a level, at a distance from their pivot.
juce::Point<float> onDial (float levelDb, float radius)
{
    const auto angle = MeterScales::needleAngle (MeterScales::levelPosition (levelDb));
    return juce::Point<float> (MeterScales::pivotX, MeterScales::pivotY).getPointOnCircumference (radius, angle);
}

void useMarkColour (juce::Graphics& g, float levelDb, bool bypassed)
{
    g.setColour (bypassed ? Palette::metalDark : (levelDb >= loudDb ? Palette::needle : Palette::panel));
}

void paintDialScale (juce::Graphics& g, bool bypassed)
{
    const auto tickMiddle = (MeterScales::tickInnerRadius + MeterScales::tickOuterRadius) / 2.0f;

    for (const auto levelDb : dialTicksDb)
    {
        useMarkColour (g, levelDb, bypassed);
        g.drawLine ({onDial (levelDb, tickMiddle), onDial (levelDb, MeterScales::tickOuterRadius)}, 1.2f);
    }

    for (const auto levelDb : MeterScales::dialFiguresDb)
    {
        useMarkColour (g, levelDb, bypassed);
        g.drawLine ({onDial (levelDb, MeterScales::tickInnerRadius), onDial (levelDb, MeterScales::tickOuterRadius)},
                    2.5f);
        const auto box = juce::Rectangle<float> (44.0f, dialFigureCap * 1.5f)
                             .withCentre (onDial (levelDb, MeterScales::figureRadius));
        Lettering::draw (g, juce::String (juce::roundToInt (levelDb)), box, dialFigureCap);
    }
}

// Dial face with its calibrated scale and the two peak-bar wells; the
// bypassed version is the same panel with its face dimmed.
void paintBackground (juce::Graphics& g, juce::Rectangle<float> slice, bool bypassed)
{
    g.setColour (Palette::panel);
    g.fillRect (slice);
    g.setColour (Palette::panelEdge);
    g.drawRect (slice, 2.0f);

    g.addTransform (juce::AffineTransform::scale (slice.getWidth() / gridWidth, slice.getHeight() / gridHeight));
    g.setColour (bypassed ? Palette::inkDim.darker (0.6f) : Palette::ink.withAlpha (0.85f));
    g.fillRoundedRectangle (face, 8.0f);
    paintDialScale (g, bypassed);

    g.setColour (Palette::panelEdge.darker (0.5f));
    for (const auto& well : peakBarWells)
        g.fillRect (well.expanded (2.0f));
}

// One needle frame; the frame covers the needle area of the grid pixel for
// grid unit.
void paintNeedle (juce::Graphics& g, int frame, juce::Rectangle<float>, juce::Colour colour)
{
    const auto angle = MeterScales::needleAngle (framePosition (frame, 140));
    const juce::Point<float> pivot (MeterScales::pivotX - needleArea.getX(), MeterScales::pivotY - needleArea.getY());
    const auto tip = pivot.getPointOnCircumference (needleArea.getHeight() * 1.1f, angle);
    const auto visibleStart = pivot.getPointOnCircumference (needleArea.getHeight() * 0.3f, angle);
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

// Ten lamps in a row, lit from the left by the amount of gain reduction, over
// their scale; the right of the meter is left to its number.
void paintReduction (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    g.setColour (Palette::panel);
    g.fillRect (slice);

    const auto height = slice.getHeight();
    const auto row = slice.withTrimmedRight (slice.getWidth() * 0.16f).reduced (6.0f, 0.0f);
    const auto lampRow = row.withTrimmedTop (height * 0.1f).withHeight (height * 0.42f);
    const auto scaleRow = row.withTrimmedTop (height * 0.6f).withTrimmedBottom (height * 0.04f);

    const int lamps = 10;
    const auto lampWidth = lampRow.getWidth() / static_cast<float> (lamps);
    for (int i = 0; i < lamps; ++i)
    {
        const auto lamp = juce::Rectangle<float> (lampRow.getX() + static_cast<float> (i) * lampWidth, lampRow.getY(),
                                                  lampWidth, lampRow.getHeight())
                              .reduced (2.0f, 0.0f);
        g.setColour (i < frame ? Palette::lampOn : Palette::lampOff);
        g.fillRoundedRectangle (lamp, 3.0f);
    }

    // Each figure where the lamps show its reduction.
    g.setColour (Palette::inkDim);
    for (const auto reduction : MeterScales::reductionFiguresDb)
    {
        const auto x = row.getX() + row.getWidth() * MeterScales::reductionPosition (reduction);
        g.drawLine (x, lampRow.getBottom() + 2.0f, x, scaleRow.getY(), 1.5f);
        const auto box = juce::Rectangle<float> (28.0f, scaleRow.getHeight()).withCentre ({x, scaleRow.getCentreY()});
        Lettering::draw (g, juce::String (juce::roundToInt (reduction)), box, scaleRow.getHeight() * 0.62f);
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
