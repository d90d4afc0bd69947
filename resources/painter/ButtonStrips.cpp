#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

namespace
{
using Glyph = void (*) (juce::Graphics&, juce::Rectangle<float> area);

// A rounded metal key with a lamp above its glyph; the lamp and the glyph light
// up in the on frame.
void paintKey (juce::Graphics& g, juce::Rectangle<float> slice, bool lit, Glyph glyph)
{
    const auto body = slice.reduced (slice.getWidth() * 0.1f, slice.getHeight() * 0.1f);
    const auto corner = juce::jmin (body.getWidth(), body.getHeight()) * 0.18f;
    g.setColour (Palette::metalDark);
    g.fillRoundedRectangle (body, corner);
    g.setColour (Palette::metal);
    g.fillRoundedRectangle (body.reduced (1.5f), corner * 0.8f);

    auto inner = body.reduced (body.getWidth() * 0.15f, body.getHeight() * 0.12f);
    const auto lampSize = juce::jmin (inner.getWidth(), inner.getHeight()) * 0.3f;
    const auto lampRow = inner.removeFromTop (lampSize * 1.4f);
    g.setColour (lit ? Palette::lampOn : Palette::lampOff);
    g.fillEllipse (juce::Rectangle<float> (lampSize, lampSize).withCentre (lampRow.getCentre()));

    g.setColour (lit ? Palette::panel : Palette::metalDark);
    glyph (g, inner);
}

juce::Rectangle<float> square (juce::Rectangle<float> area)
{
    const auto side = juce::jmin (area.getWidth(), area.getHeight()) * 0.8f;
    return juce::Rectangle<float> (side, side).withCentre (area.getCentre());
}

void strokePath (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> box)
{
    g.strokePath (path, juce::PathStrokeType (juce::jmax (1.0f, box.getWidth() * 0.1f)));
}

void powerGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    juce::Path path;
    path.addCentredArc (box.getCentreX(), box.getCentreY(), box.getWidth() * 0.4f, box.getHeight() * 0.4f, 0.0f, 0.7f,
                        juce::MathConstants<float>::twoPi - 0.7f, true);
    path.startNewSubPath (box.getCentreX(), box.getY());
    path.lineTo (box.getCentreX(), box.getCentreY());
    strokePath (g, path, box);
}

void phaseGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    juce::Path path;
    path.addEllipse (box.reduced (box.getWidth() * 0.15f));
    path.startNewSubPath (box.getBottomLeft());
    path.lineTo (box.getTopRight());
    strokePath (g, path, box);
}

void stepsGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    const auto bar = box.getWidth() / 5.0f;
    for (int i = 0; i < 3; ++i)
    {
        const auto height = box.getHeight() * (0.4f + 0.3f * static_cast<float> (i));
        g.fillRect (box.getX() + bar * static_cast<float> (2 * i), box.getBottom() - height, bar, height);
    }
}

void keyInGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    juce::Path path;
    path.addArrow ({box.getX(), box.getCentreY(), box.getRight(), box.getCentreY()}, box.getHeight() * 0.12f,
                   box.getHeight() * 0.5f, box.getWidth() * 0.4f);
    g.fillPath (path);
}

void copyGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    const auto sheet = box.withSizeKeepingCentre (box.getWidth() * 0.6f, box.getHeight() * 0.7f);
    const auto thickness = juce::jmax (1.0f, box.getWidth() * 0.08f);
    g.drawRect (sheet.translated (-box.getWidth() * 0.12f, -box.getHeight() * 0.1f), thickness);
    g.fillRect (sheet.translated (box.getWidth() * 0.12f, box.getHeight() * 0.1f));
}

void menuGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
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
    path.addArrow ({box.getX(), box.getBottom(), box.getRight(), box.getY()}, box.getWidth() * 0.1f,
                   box.getWidth() * 0.4f, box.getWidth() * 0.35f);
    g.fillPath (path);
}

void lowWaveGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    juce::Path path;
    path.startNewSubPath (box.getX(), box.getCentreY());
    path.quadraticTo (box.getX() + box.getWidth() * 0.25f, box.getY(), box.getCentreX(), box.getCentreY());
    path.quadraticTo (box.getX() + box.getWidth() * 0.75f, box.getBottom(), box.getRight(), box.getCentreY());
    strokePath (g, path, box);
}

void halfMoonGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    g.drawEllipse (box.reduced (1.0f), juce::jmax (1.0f, box.getWidth() * 0.08f));
    juce::Path half;
    half.addPieSegment (box.reduced (1.0f), 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}

void hammerGlyph (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = square (area);
    g.fillRect (box.getX(), box.getY(), box.getWidth(), box.getHeight() * 0.3f);
    g.fillRect (box.getCentreX() - box.getWidth() * 0.1f, box.getY(), box.getWidth() * 0.2f, box.getHeight());
}

// A two-frame strip: frame 0 off, frame 1 on.
StripDrawing twoFrameKey (const char* fileName, int width, int height, Glyph glyph)
{
    return {fileName, width, height, 2, [glyph] (juce::Graphics& g, int frame, juce::Rectangle<float> slice) {
                paintKey (g, slice, frame == 1, glyph);
            }};
}

// A/B switch: the lamp moves from the A side (off) to the B side (on).
void paintAbSwitch (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    const auto body = slice.reduced (slice.getWidth() * 0.08f, slice.getHeight() * 0.1f);
    g.setColour (Palette::metalDark);
    g.fillRoundedRectangle (body, 6.0f);

    auto inner = body.reduced (4.0f);
    const auto left = inner.removeFromLeft (inner.getWidth() / 2.0f).reduced (2.0f);
    const auto right = inner.reduced (2.0f);
    for (const auto& [half, lit] : {std::pair{left, frame == 0}, std::pair{right, frame == 1}})
    {
        g.setColour (Palette::metal);
        g.fillRoundedRectangle (half, 4.0f);
        const auto lampSize = juce::jmin (half.getWidth(), half.getHeight()) * 0.4f;
        g.setColour (lit ? Palette::lampOn : Palette::lampOff);
        g.fillEllipse (juce::Rectangle<float> (lampSize, lampSize).withCentre (half.getCentre()));
    }
}

// A/B copy: frames 0 and 1 belong to slot A (marker on the left), frames 2
// and 3 to slot B (marker on the right); odd frames are lit.
void paintAbCopy (juce::Graphics& g, int frame, juce::Rectangle<float> slice)
{
    paintKey (g, slice, frame % 2 == 1, copyGlyph);

    const auto marker = slice.reduced (slice.getWidth() * 0.2f, 0.0f).removeFromBottom (slice.getHeight() * 0.08f);
    const auto side = frame < 2 ? marker.withTrimmedRight (marker.getWidth() * 0.6f)
                                : marker.withTrimmedLeft (marker.getWidth() * 0.6f);
    g.setColour (Palette::ink);
    g.fillRect (side);
}
} // namespace

std::vector<StripDrawing> buttonStrips()
{
    return {
        twoFrameKey ("btn_bypass.png", 49, 84, powerGlyph),
        twoFrameKey ("btn_phaseflip.png", 45, 76, phaseGlyph),
        twoFrameKey ("btn_oversampling.png", 45, 76, stepsGlyph),
        twoFrameKey ("btn_sidechain.png", 48, 76, keyInGlyph),
        {"btn_ab.png", 80, 76, 2, paintAbSwitch},
        {"btn_abcopy.png", 56, 152, 4, paintAbCopy},
        twoFrameKey ("btn_menu.png", 46, 76, menuGlyph),
        twoFrameKey ("btn_presetprev.png", 22, 76, previousGlyph),
        twoFrameKey ("btn_presetnext.png", 22, 76, nextGlyph),
        twoFrameKey ("btn_sizesave.png", 50, 48, resizeGlyph),
        twoFrameKey ("btn_sub.png", 65, 76, lowWaveGlyph),
        twoFrameKey ("btn_theme.png", 50, 100, halfMoonGlyph),
        twoFrameKey ("btn_hammer.png", 45, 76, hammerGlyph),
    };
}
