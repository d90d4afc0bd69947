/*
 * Paints the strips for the knob, the ratio and side-chain high-pass selectors, and the
 * oversampling type selector. sliderStrips() binds each painter to its size and frame count, and
 * PainterMain calls it once per frame with the frame index. The knob maps the index onto a 270
 * degree sweep. The selectors light the lamp and the label whose index equals the frame. Their
 * labels come from the Globals arrays and are paired by index with the fractional centres defined
 * here.
 */
#include "processor/Globals.h"
#include "resources/painter/KeyFaces.h"
#include "resources/painter/Lettering.h"
#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
// The knob's pointer sweeps 270 degrees, from seven to five o'clock.
constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;

// A round metal knob whose pointer turns with the frame, over a dim scale arc
// that is lit up to the pointer.
void paintKnob (juce::Graphics& g, int frame, juce::Rectangle<float> slice, int frames)
{
    // The caller must pass at least 2 frames. With 121 frames, frame 0 gives proportion 0
    // (sweepStart), frame 120 gives 1 (sweepEnd), and frame 60 gives 0.5, which is angle 0
    // (pointer straight up).
    const auto proportion = static_cast<float> (frame) / static_cast<float> (frames - 1);
    const auto angle = sweepStart + proportion * (sweepEnd - sweepStart);
    // The margin is 6% of the width on each side. A 124 pixel slice loses about 7.4 pixels per
    // side, which leaves an area about 109 wide, and the arc radius is about 51.
    const auto area = slice.reduced (slice.getWidth() * 0.06f);
    const auto centre = area.getCentre();
    const auto arcRadius = area.getWidth() * 0.47f;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, sweepEnd, true);
    g.setColour (Palette::lampOff);
    g.strokePath (track, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Frame 0 has no lit arc because its start and end angles would coincide.
    if (frame > 0)
    {
        juce::Path lit;
        lit.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, angle, true);
        g.setColour (Palette::lampOn);
        g.strokePath (lit, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The knob body is inset a further 14% per side; from the 109 pixel area this leaves about 79
    // pixels across.
    const auto body = area.reduced (area.getWidth() * 0.14f);
    g.setColour (Palette::metalDark);
    g.fillEllipse (body);
    g.setGradientFill (
        juce::ColourGradient (Palette::metal, body.getTopLeft(), Palette::metalDark, body.getBottomRight(), false));
    g.fillEllipse (body.reduced (3.0f));

    const auto radius = body.getWidth() * 0.5f;
    // sin for x and minus cos for y put angle 0 at the top and turn clockwise, matching the angles
    // addCentredArc used for the arcs. The pointer runs from 25% to 80% of the body radius.
    const juce::Point<float> tip (centre.x + std::sin (angle) * radius * 0.8f,
                                  centre.y - std::cos (angle) * radius * 0.8f);
    const juce::Point<float> base (centre.x + std::sin (angle) * radius * 0.25f,
                                   centre.y - std::cos (angle) * radius * 0.25f);
    g.setColour (Palette::panel);
    g.drawLine ({base, tip}, 5.0f);
}

// One lamp per position in a row; the lamp of the frame's own position is lit.
void paintLampRow (juce::Graphics& g, int frame, juce::Rectangle<float> row, const juce::Array<float>& centres)
{
    // The lamp size is whichever is smaller: 60% of the row height or 5% of the row width.
    const auto lampSize = juce::jmin (row.getHeight() * 0.6f, row.getWidth() * 0.05f);

    g.setColour (Palette::panelEdge);
    g.fillRoundedRectangle (row.withSizeKeepingCentre (row.getWidth() * 0.96f, lampSize * 0.4f), 2.0f);

    for (int i = 0; i < centres.size(); ++i)
    {
        // Centres are fractions of the row's width. Because the lamp row is only trimmed
        // vertically from the slice, these line up with the label boxes below.
        const juce::Point<float> centre (row.getX() + centres[i] * row.getWidth(), row.getCentreY());
        g.setColour (i == frame ? Palette::lampOn : Palette::lampOff);
        g.fillEllipse (juce::Rectangle<float> (lampSize, lampSize).withCentre (centre));
    }
}

// A stepped selector: a row of lamps over a row of step labels. The labels sit
// where the panel lays its click areas, and the lamp and label of the frame's
// step are lit.
void paintStepSelector (juce::Graphics& g, int frame, juce::Rectangle<float> slice, const juce::StringArray& labels,
                        const juce::Array<float>& centres, float labelTop, float labelScale)
{
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (slice.reduced (1.0f), 6.0f);

    // Lamps take the top labelTop share of the slice, minus 8% of its height at the top and at the
    // bottom. For a ratio frame (423 x 87, labelTop 0.6) that is 52.2 rows minus 2 x 7, about 38
    // rows.
    const auto lamps = slice.withHeight (slice.getHeight() * labelTop).reduced (0.0f, slice.getHeight() * 0.08f);
    paintLampRow (g, frame, lamps, centres);

    // Labels fill the rest of the slice down to 5% above its bottom. For a ratio frame that is
    // about 30 rows, so the font is 0.6 x 30, about 18.
    const auto labelRow =
        slice.withTrimmedTop (slice.getHeight() * labelTop).withTrimmedBottom (slice.getHeight() * 0.05f);
    g.setFont (labelRow.getHeight() * labelScale);

    for (int i = 0; i < labels.size(); ++i)
    {
        // Each label box is 9% of the slice width, centred on the same fraction as its lamp.
        const auto width = slice.getWidth() * 0.09f;
        const auto box = juce::Rectangle<float> (width, labelRow.getHeight())
                             .withCentre ({slice.getX() + centres[i] * slice.getWidth(), labelRow.getCentreY()});
        g.setColour (i == frame ? Palette::ink : Palette::inkDim);
        g.drawText (labels[i], box, juce::Justification::centred, false);
    }
}

// Centres of the step click areas, as fractions of the selector's width.
const juce::Array<float> ratioCentres{0.127f, 0.247f, 0.377f, 0.507f, 0.627f, 0.757f, 0.882f};
// Ten centres for the ten frames of the high-pass strip; the seven ratio centres match the ratio
// strip's seven frames.
const juce::Array<float> highPassCentres{0.117f, 0.205f, 0.291f, 0.376f, 0.466f,
                                         0.551f, 0.636f, 0.718f, 0.806f, 0.899f};

juce::StringArray ratioLabels()
{
    juce::StringArray labels;
    for (const auto& ratio : Globals::ratioLabelPointsArray)
        labels.add (ratio);
    return labels;
}

juce::StringArray highPassLabels()
{
    juce::StringArray labels;
    for (const auto hertz : Globals::sideChainHpfLabelPointsArray)
        labels.add (juce::String (hertz));
    return labels;
}

// The three oversampling types by the numbers the host shows for them, the
// frame's own on a lit pill.
void paintOversamplingSelector (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    // The body and its unlit look are painted first, so the lit pill of the frame's type sits on
    // top of them.
    const auto area = KeyFaces::body (slice);
    KeyFaces::paintBody (g, area, KeyFaces::look (false));

    auto digits = area.reduced (3.0f);
    // removeFromLeft consumes the reduced area, so type 0, 1 and 2 take equal thirds from left to
    // right.
    const auto width = digits.getWidth() / 3.0f;
    for (int type = 0; type < 3; ++type)
    {
        const auto cell = digits.removeFromLeft (width);
        const auto lit = KeyFaces::look (type == frame);
        if (type == frame)
        {
            g.setColour (lit.face);
            g.fillRoundedRectangle (cell, cell.getHeight() * 0.2f);
        }
        g.setColour (lit.ink);
        Lettering::draw (g, juce::String (type), cell, KeyFaces::capHeight);
    }
}
} // namespace

std::vector<StripDrawing> sliderStrips()
{
    // The 121 frames passed here must match the strip's frame count below; 15004 / 121 gives
    // square 124 x 124 frames.
    const auto knob = [] (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
    { paintKnob (g, frame, slice, 121); };

    // The labels are built once, when the lambda is created, and are reused for every frame.
    const auto ratio = [labels = ratioLabels()] (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
    { paintStepSelector (g, frame, slice, labels, ratioCentres, 0.6f, 0.6f); };

    const auto highPass = [labels = highPassLabels()] (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
    { paintStepSelector (g, frame, slice, labels, highPassCentres, 0.55f, 0.46f); };

    // Frame heights are height divided by frames: 114 / 3 = 38 rows, 609 / 7 = 87, and 870 / 10 =
    // 87.
    return {
        {"ostype_selector.png", 56, 114, 3, paintOversamplingSelector},
        {"knob.png", 124, 15004, 121, knob},
        {"ratio_selector.png", 423, 609, 7, ratio},
        {"schpf_selector.png", 423, 870, 10, highPass},
    };
}
