/*
 * Lists the button pictures as StripDrawing entries, each with a file name, a size, a frame count
 * and a painter called once per frame with that frame's slice. Text keys, the A/B switch, the A/B
 * copy key and the hammer key paint through KeyFaces, whose lit look recolours the whole key. The
 * other glyph keys use the local paintKey: a metal body whose lamp and glyph change colour
 * instead. Each glyph painter draws into the box it is handed, usually through square, so its
 * shape keeps its proportions whatever the slice's aspect.
 */
#include "resources/painter/KeyFaces.h"
#include "resources/painter/Lettering.h"
#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
using Glyph = void (*) (juce::Graphics&, juce::Rectangle<float> area);

// A rounded metal key with a lamp above its glyph; the lamp and the glyph light
// up in the on frame.
void paintKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit, Glyph glyph)
{
    // The body is inset by 10 % on every side, and its corner radius is 18 % of its shorter side.
    const auto body = slice.reduced (slice.getWidth() * 0.1f, slice.getHeight() * 0.1f);
    const auto corner = juce::jmin (body.getWidth(), body.getHeight()) * 0.18f;
    g.setColour (Palette::metalDark);
    g.fillRoundedRectangle (body, corner);
    g.setColour (Palette::metal);
    // The lighter fill sits 1.5 px inside the dark one, which leaves a dark rim.
    g.fillRoundedRectangle (body.reduced (1.5f), corner * 0.8f);

    auto inner = body.reduced (body.getWidth() * 0.15f, body.getHeight() * 0.12f);
    // The lamp is 30 % of the inner area's shorter side. Its row is 1.4 lamp sizes tall, so the
    // lamp has clearance, and the glyph gets everything below that row.
    const auto lampSize = juce::jmin (inner.getWidth(), inner.getHeight()) * 0.3f;
    const auto lampRow = inner.removeFromTop (lampSize * 1.4f);
    g.setColour (lit ? Palette::lampOn : Palette::lampOff);
    g.fillEllipse (juce::Rectangle<float> (lampSize, lampSize).withCentre (lampRow.getCentre()));

    // The glyph painters only fill shapes, so they draw in the colour set here.
    g.setColour (lit ? Palette::panel : Palette::metalDark);
    glyph (g, inner);
}

juce::Rectangle<float> square (juce::Rectangle<float> area)
{
    // A square of 80 % of the shorter side, centred: a 30 x 50 area gives a 24 x 24 square.
    const auto side = juce::jmin (area.getWidth(), area.getHeight()) * 0.8f;
    return juce::Rectangle<float> (side, side).withCentre (area.getCentre());
}

void menuGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    // Each bar is 14 % of the box height, at 1, 3 and 5 bar heights down. In a 20-high box the
    // bars are 2.8 thick and start at 2.8, 8.4 and 14.0.
    const auto line = box.getHeight() * 0.14f;
    for (int i = 0; i < 3; ++i)
        g.fillRect (box.getX(), box.getY() + line * static_cast<float> (1 + 2 * i), box.getWidth(), line);
}

void arrowGlyph (juce::Graphics& g, juce::Rectangle<float> area, bool pointsLeft)
{
    const auto box = square (area);
    juce::Path path;
    const auto tipX = pointsLeft ? box.getX() : box.getRight();
    const auto baseX = pointsLeft ? box.getRight() : box.getX();
    // The tip sits mid-height on the side the arrow points to. The base is the opposite edge, at
    // full height.
    path.addTriangle (tipX, box.getCentreY(), baseX, box.getY(), baseX, box.getBottom());
    g.fillPath (path);
}

void previousGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    arrowGlyph (g, area, true);
}

void nextGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    arrowGlyph (g, area, false);
}

void resizeGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    juce::Path path;
    // The arrow runs from bottom-left to top-right. Its shaft is 10 %, its head 40 % wide and 35 %
    // long, all relative to the box width.
    path.addArrow ({box.getX(), box.getBottom(), box.getRight(), box.getY()}, box.getWidth() * 0.1f,
                   box.getWidth() * 0.4f, box.getWidth() * 0.35f);
    g.fillPath (path);
}

void halfMoonGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    // The ring is at least 1 px thick. The pie segment from 0 to pi fills the half of the disc to
    // the right of its vertical diameter.
    g.drawEllipse (box.reduced (1.0f), juce::jmax (1.0f, box.getWidth() * 0.08f));
    juce::Path half;
    half.addPieSegment (box.reduced (1.0f), 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}

// A two-frame strip: frame 0 off, frame 1 on.
StripDrawing twoFrameKey (const char* fileName, int width, int height, Glyph glyph)
{
    // The glyph pointer is captured by value. Frame 1 is the lit one.
    return {fileName, width, height, 2, [glyph] (juce::Graphics& g, int frame, juce::Rectangle<float> slice) {
                paintKey (g, slice, frame == 1, glyph);
            }};
}

// A hammer, head up and to the left.
void hammerIcon (juce::Graphics& g, juce::Rectangle<float> box)
{
    juce::Path hammer;
    // The handle and head are built in a unit frame around the origin and rotated. They are then
    // scaled, proportions kept, into a square 1.45 cap heights wide, so the icon matches the size
    // of the label lettering rather than the size of the key.
    hammer.addRoundedRectangle (-0.08f, -0.3f, 0.16f, 0.8f, 0.05f);
    hammer.addRoundedRectangle (-0.36f, -0.5f, 0.72f, 0.26f, 0.06f);
    hammer.applyTransform (juce::AffineTransform::rotation (-0.7f));
    const auto size = KeyFaces::capHeight * 1.45f;
    g.fillPath (hammer, hammer.getTransformToScaleToFit (
                            juce::Rectangle<float> (size, size).withCentre (box.getCentre()), true));
}

// A labelled two-frame key: frame 0 off, frame 1 lit.
StripDrawing labelledKey (const char* fileName, int width, int height, const juce::String& label)
{
    // label is copied into the lambda, because the drawing outlives this call and the reference
    // parameter.
    return {fileName, width, height, 2, [label] (juce::Graphics& g, int frame, juce::Rectangle<float> slice) {
                KeyFaces::paintTextKey (g, slice, frame == 1, label);
            }};
}

// "A" and "B" side by side; the active slot's half is lit: A in frame 0 (the
// switch off), B in frame 1.
void paintAbSwitch (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    auto keys = slice;
    // removeFromLeft cuts off the left half for A and leaves the right half in keys for B.
    const auto left = keys.removeFromLeft (slice.getWidth() / 2.0f);
    // Frame 0 lights only A and frame 1 lights only B, so each frame has exactly one half lit.
    KeyFaces::paintTextKey (g, left, frame == 0, "A");
    KeyFaces::paintTextKey (g, keys, frame == 1, "B");
}

// "A", a pointer and "B": where the copy goes.
void paintCopyLabel (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& from, const juce::String& to)
{
    const auto cap = KeyFaces::capHeight;
    auto label = Lettering::outline (from, cap);
    const auto gap = cap * 0.15f;
    // The pointer starts 0.15 cap heights after the first letter's ink.
    const auto left = label.getBounds().getRight() + gap;
    const auto pointerLength = cap * 0.55f;
    juce::Path pointer;
    // The pointer spans 0.15 to 0.85 cap heights above the baseline, so it points right at the
    // middle of the capitals.
    pointer.addTriangle (left, -cap * 0.85f, left, -cap * 0.15f, left + pointerLength, -cap * 0.5f);
    label.addPath (pointer);
    auto second = Lettering::outline (to, cap);
    // The second letter is shifted past the pointer and one more gap. The whole label is then
    // drawn as one shape and centred as a unit.
    second.applyTransform (juce::AffineTransform::translation (left + pointerLength + gap, 0.0f));
    label.addPath (second);
    Lettering::draw (g, label, box, cap);
}

// A/B copy: frames 0 and 1 copy slot A into B, frames 2 and 3 slot B into A;
// odd frames are lit.
void paintAbCopy (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    // Frames 0 and 1 copy A to B, frames 2 and 3 copy B to A, and frame % 2 picks the lit look.
    const bool slotA = frame < 2;
    KeyFaces::paintKey (g, slice, frame % 2 == 1,
                        [slotA] (juce::Graphics& gc, juce::Rectangle<float> box)
                        { paintCopyLabel (gc, box, slotA ? "A" : "B", slotA ? "B" : "A"); });
}
} // namespace

std::vector<StripDrawing> buttonStrips()
{
    return {
        labelledKey ("btn_bypass.png", 49, 84, "BYP"),
        labelledKey ("btn_phaseflip.png", 45, 76, juce::String::fromUTF8 ("\xc3\x98")),
        labelledKey ("btn_oversampling.png", 45, 76, "OS"),
        labelledKey ("btn_sidechain.png", 48, 76, "SC"),
        {"btn_ab.png", 80, 76, 2, paintAbSwitch},
        {"btn_abcopy.png", 56, 152, 4, paintAbCopy},
        twoFrameKey ("btn_menu.png", 46, 76, menuGlyph),
        twoFrameKey ("btn_presetprev.png", 22, 76, previousGlyph),
        twoFrameKey ("btn_presetnext.png", 22, 76, nextGlyph),
        twoFrameKey ("btn_sizesave.png", 50, 48, resizeGlyph),
        labelledKey ("btn_sub.png", 65, 76, "SUB"),
        twoFrameKey ("btn_theme.png", 50, 100, halfMoonGlyph),
        {"btn_hammer.png", 45, 76, 2,
         [] (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
         { KeyFaces::paintKey (g, slice, frame == 1, hammerIcon); }},
    };
}
