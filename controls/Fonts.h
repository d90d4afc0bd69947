#pragma once

#include <juce_graphics/juce_graphics.h>

// Font construction in one place: JUCE 8 builds fonts from FontOptions, the
// JUCE 7 in Debian only from the older constructors.
namespace Fonts
{
// The framework's default sans-serif typeface at the given height.
juce::Font plain (float height);

// The editor's own typeface, read from the embedded font file.
juce::Typeface::Ptr editorTypeface();
} // namespace Fonts
