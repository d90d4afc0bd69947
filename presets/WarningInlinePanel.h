#pragma once

#include "presets/MarkPillLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A one-line message over the browser with a confirm and a cancel pill (or
// the confirm pill alone). It only reports the choice; the owner shows and
// hides it, except that a cancel without onCancel hides the box itself.
class WarningInlinePanel : public juce::Component
{
public:
    WarningInlinePanel();
    ~WarningInlinePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    MarkPillLAF okLAF{MarkPillLAF::Mark::check};
    MarkPillLAF cancelLAF{MarkPillLAF::Mark::cross};
    juce::ToggleButton okButton;
    juce::ToggleButton cancelButton;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    juce::String message;
    bool singleButtonMode = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningInlinePanel)
};
