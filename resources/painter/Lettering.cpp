/*
 * Sets labels as filled outlines in one typeface loaded from the build's font file. rawOutline
 * lays text out at a fixed 100-unit height. outline rescales it so the capital H becomes the
 * requested cap height. draw narrows or shrinks the result to fit its box, then centres it there.
 */
#include "resources/painter/Lettering.h"

namespace Lettering
{
namespace
{
// Outlines are made large and scaled down, so small labels keep their shape.
constexpr float outlineHeight = 100.0f;

juce::Font face()
{
#if JUCE_MAJOR_VERSION >= 8
    // Font is built from FontOptions on JUCE 8 and from a typeface before that.
    return juce::Font (juce::FontOptions (typeface()).withHeight (outlineHeight));
#else
    return juce::Font (typeface()).withHeight (outlineHeight);
#endif
}

juce::Path rawOutline (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (face(), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

float capitalHeight()
{
    // The height of H is measured once and cached, and every scale is relative to it: if H
    // measured 72 units, a cap height of 17 would scale by 17/72.
    static const auto height = rawOutline ("H").getBounds().getHeight();
    return height;
}
} // namespace

juce::Typeface::Ptr typeface()
{
    static const auto loaded = []
    {
        // The font bytes are kept in a static block for the life of the process.
        static juce::MemoryBlock data;
        // An unreadable or empty file gives a null typeface. Since loaded is a static, the file is
        // never tried again.
        if (!juce::File (MORVANE_LABEL_FONT_FILE).loadFileAsData (data) || data.isEmpty())
            return juce::Typeface::Ptr();
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();
    return loaded;
}

juce::Path outline (const juce::String& text, float capHeight)
{
    auto path = rawOutline (text);
    path.applyTransform (juce::AffineTransform::scale (capHeight / capitalHeight()));
    return path;
}

void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float capHeight)
{
    draw (g, outline (text, capHeight), box, capHeight);
}

void draw (juce::Graphics& g, juce::Path shape, juce::Rectangle<float> box, float capHeight)
{
    // A text too wide for its box is first set a little narrower, then smaller.
    constexpr float narrowest = 0.85f;
    auto ink = shape.getBounds();
    if (ink.getWidth() > box.getWidth())
    {
        // The squeeze is never below 0.85. With a box 80 wide and ink 100 wide, the squeeze is
        // 0.85, giving 85. That is still too wide, so the next step shrinks by 80/85 uniformly.
        const auto squeeze = juce::jmax (narrowest, box.getWidth() / ink.getWidth());
        shape.applyTransform (juce::AffineTransform::scale (squeeze, 1.0f));
        ink = shape.getBounds();
    }
    if (ink.getWidth() > box.getWidth())
    {
        const auto shrink = box.getWidth() / ink.getWidth();
        shape.applyTransform (juce::AffineTransform::scale (shrink));
        // The cap height shrinks with the shape, so the vertical centring below stays correct.
        capHeight *= shrink;
        ink = shape.getBounds();
    }

    shape.applyTransform (
        juce::AffineTransform::translation (box.getCentreX() - ink.getCentreX(), box.getCentreY() + capHeight / 2.0f));
    g.fillPath (shape);
}
} // namespace Lettering
