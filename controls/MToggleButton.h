#pragma once

#include "controls/HitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A switch that answers the mouse only inside its hit area (the whole
// component unless the owner narrows it).
class MToggleButton : public juce::ToggleButton
{
public:
    ~MToggleButton() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    HitArea hitArea;
};
