/*
 * Paints the inline boxes' layered background and lays out their toggle pills in proportion to the
 * box's size.
 */
#include "presets/InlineBoxDrawing.h"

namespace InlineBoxDrawing
{
void fillBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // 76 of 255 gives an opacity of about 0.3, layered over the black.
    g.fillAll (juce::Colours::darkgrey.withAlpha (static_cast<juce::uint8> (76)));
}

void setUpPill (juce::Component& box, juce::ToggleButton& pill, LAFs::ButtonLAF& laf, const juce::String& text,
                const juce::String& tooltip)
{
    pill.setButtonText (text);
    pill.setTooltip (tooltip);
    // A click flips the pill's own toggle state.
    pill.setClickingTogglesState (true);
    pill.setLookAndFeel (&laf);
    box.addAndMakeVisible (pill);
}

void placePill (const juce::Component& box, juce::ToggleButton& pill, LAFs::ButtonLAF& laf, float xProportion)
{
    const auto w = static_cast<float> (box.getWidth());
    const auto h = static_cast<float> (box.getHeight());
    pill.setBounds (static_cast<int> (xProportion * w), static_cast<int> (0.7f * h), static_cast<int> (0.2f * w),
                    static_cast<int> (0.25f * h));
    // For a 200 by 100 box and xProportion 0.1, the pill sits at (20, 70) and is 40 by 25. The
    // look-and-feel is given the pill only after its bounds are set, so this must run again when
    // the box is resized.
    laf.setImageArea (pill);
}
} // namespace InlineBoxDrawing
