/*
 * Checks that the embedded resources load: every PNG decodes and the editor typeface measures
 * text.
 */
#include "controls/Fonts.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// Every embedded picture is a PNG the framework can decode.
TEST (Resources, EveryEmbeddedPictureDecodes)
{
    int pictures = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        // Resource names carry the extension as a _png suffix; other resources are skipped.
        if (!name.endsWith ("_png"))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));

        EXPECT_TRUE (image.isValid()) << name;
        ++pictures;
    }

    // Fails if no picture was found, so a list without PNGs cannot pass unchecked.
    EXPECT_GT (pictures, 0);
}

TEST (Resources, EditorTypefaceLoadsAndMeasuresText)
{
    const auto typeface = Fonts::editorTypeface();
    ASSERT_NE (typeface, nullptr);
    // A positive width shows the typeface actually supplies glyphs.
    EXPECT_GT (juce::Font (typeface).withHeight (20.0f).getStringWidthFloat ("Morvane"), 0.0f);
}
} // namespace
