#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Background of the name fields in the preset browser's name-entry boxes.
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
