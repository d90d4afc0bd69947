/*
 * Builds the plain font through whichever constructor the JUCE version offers, and loads the
 * embedded typeface once, sharing it across calls.
 */
#include "controls/Fonts.h"

#include <BinaryData.h>

namespace Fonts
{
juce::Font plain (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, juce::Font::plain));
#else
    return juce::Font (height, juce::Font::plain);
#endif
}

juce::Typeface::Ptr editorTypeface()
{
    static const auto typeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::InterMedium_otf, BinaryData::InterMedium_otfSize);
    return typeface;
}
} // namespace Fonts
