#pragma once

#include "presets/MarkPillLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A one-line name field over the browser with a confirm and a cancel pill.
// Return and the confirm pill hand the text as typed to onSave; Escape and the
// cancel pill call onCancel, or hide the box when there is none.
class SaveAsInlinePanel : public juce::Component, public juce::TextEditor::Listener
{
public:
    SaveAsInlinePanel();
    ~SaveAsInlinePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor nameEditor;
    MarkPillLAF okLAF{MarkPillLAF::Mark::check};
    MarkPillLAF cancelLAF{MarkPillLAF::Mark::cross};
    juce::ToggleButton okButton;
    juce::ToggleButton cancelButton;
    std::function<void (juce::String)> onSave;
    std::function<void()> onCancel;

private:
    void confirm();
    void cancel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsInlinePanel)
};
