/*
 * An inline name-entry box: the constructor wires Return and the confirm pill to confirm(), Escape
 * and the cancel pill to cancel(), and leaves the box hidden for its owner to show. confirm()
 * passes the editor's text untouched to onSave, so trimming and name rules belong to the receiver.
 */
#include "presets/SaveAsInlinePanel.h"

#include "controls/Fonts.h"
#include "presets/InlineBoxDrawing.h"

SaveAsInlinePanel::SaveAsInlinePanel()
{
    nameEditor.setMultiLine (false);
    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    nameEditor.onReturnKey = [this] { confirm(); };
    nameEditor.onEscapeKey = [this] { cancel(); };
    addAndMakeVisible (nameEditor);

    InlineBoxDrawing::setUpPill (*this, okButton, okLAF, juce::CharPointer_UTF8 ("\xe2\x9c\x94"), "Save");
    InlineBoxDrawing::setUpPill (*this, cancelButton, cancelLAF, juce::CharPointer_UTF8 ("\xe2\x9c\x98"), "Cancel");
    okButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };

    setVisible (false);
}

// Clears both callbacks and detaches each pill from its look-and-feel member before any member is
// destroyed.
SaveAsInlinePanel::~SaveAsInlinePanel()
{
    onCancel = nullptr;
    onSave = nullptr;
    cancelButton.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
}

void SaveAsInlinePanel::confirm()
{
    // Without onSave a confirm does nothing and the box stays open.
    if (onSave)
        onSave (nameEditor.getText());
}

void SaveAsInlinePanel::cancel()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    InlineBoxDrawing::fillBackground (g);
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void SaveAsInlinePanel::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Font and field scale with the box: at 200 by 100 the field sits at (40, 20), 120 by 20, with
    // a font 15 high.
    nameEditor.applyFontToAllText (Fonts::plain (0.15f * h));
    nameEditor.setBounds (static_cast<int> (0.2f * w), static_cast<int> (0.2f * h), static_cast<int> (0.6f * w),
                          static_cast<int> (0.2f * h));
    InlineBoxDrawing::placePill (*this, cancelButton, cancelLAF, 0.3f);
    InlineBoxDrawing::placePill (*this, okButton, okLAF, 0.5f);
}
