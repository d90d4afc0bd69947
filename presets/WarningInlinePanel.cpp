/*
 * A message box with confirm and cancel pills. Each pill's click goes to its callback, and the box
 * hides itself only when cancel has no onCancel. singleButtonMode is read only in resized(), so a
 * change to it shows after the next layout.
 */
#include "presets/WarningInlinePanel.h"

#include "controls/Fonts.h"
#include "presets/InlineBoxDrawing.h"

WarningInlinePanel::WarningInlinePanel()
{
    InlineBoxDrawing::setUpPill (*this, okButton, okLAF, juce::CharPointer_UTF8 ("\xe2\x9c\x94"), "Save");
    InlineBoxDrawing::setUpPill (*this, cancelButton, cancelLAF, juce::CharPointer_UTF8 ("\xe2\x9c\x98"), "Cancel");

    okButton.onClick = [this]
    {
        if (onConfirm)
            onConfirm();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };

    setVisible (false);
}

WarningInlinePanel::~WarningInlinePanel()
{
    onCancel = nullptr;
    onConfirm = nullptr;
    cancelButton.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setFont (Fonts::plain (0.18f * static_cast<float> (h)));
    InlineBoxDrawing::fillBackground (g);
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, w, h, 1);

    g.setColour (juce::Colours::white);
    // The message fits one line in a band from 30% to 50% of the height: at a height of 100, text
    // 18 high between y 30 and 50.
    g.drawFittedText (message, 0, static_cast<int> (0.3f * static_cast<float> (h)), w,
                      static_cast<int> (0.2f * static_cast<float> (h)), juce::Justification::centred, 1);

    g.setColour (juce::Colours::lightgrey);
    g.drawRect (0, 0, w, h, 1);
}

void WarningInlinePanel::resized()
{
    auto x = 0.5f;
    if (singleButtonMode)
    {
        cancelButton.setVisible (false);
        // With cancel hidden, the confirm pill moves from 0.5 to 0.4.
        x = 0.4f;
    }
    else
    {
        cancelButton.setVisible (true);
        InlineBoxDrawing::placePill (*this, cancelButton, cancelLAF, 0.3f);
    }

    InlineBoxDrawing::placePill (*this, okButton, okLAF, x);
}
