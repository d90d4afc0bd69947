#pragma once

#include "presets/MTreeView.h"

// The folder tree's look: chevrons for the open/close marks, no connecting lines.
class LookAndFeel_MTree : public juce::LookAndFeel_V4, public MTreeView::LookAndFeelMethods
{
public:
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour background,
                                   bool isOpen, bool isMouseOver) override;
    bool areLinesDrawnForMTreeView (MTreeView&) override { return false; }
    int getMTreeViewIndentSize (MTreeView&) override { return 18; }
};
