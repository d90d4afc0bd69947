#pragma once

#include "controls/ButtonLAF.h"

// The confirm and cancel pills of the browser's inline boxes: the text pill
// of LAFs::ButtonLAF, with its check or cross mark drawn as a path instead of
// as the button's text. The editor's typeface has neither mark, and the
// framework falls back to no other font, so as text both pills would show the
// same missing-glyph box. A path also looks the same at every size.
class MarkPillLAF : public LAFs::ButtonLAF
{
public:
    enum class Mark
    {
        check,
        cross
    };

    explicit MarkPillLAF (Mark markToDraw);

protected:
    void drawPillContent (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<int> area) const override;

private:
    // The mark in a square of the given side centred in the area.
    static juce::Path markPath (Mark mark, juce::Rectangle<float> area, float side);

    const Mark mark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkPillLAF)
};
