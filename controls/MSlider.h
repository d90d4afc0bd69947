#pragma once

#include "controls/HitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A knob or selector whose mouse-sensitive part can be narrowed, so that the
// lower part of a stepped selector is left to the step areas beneath it.
class MSlider : public juce::Slider
{
public:
    ~MSlider() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // 0: the whole component answers the mouse; 1: only hitArea does.
    int hitMode = 0;
    HitArea hitArea;
};
