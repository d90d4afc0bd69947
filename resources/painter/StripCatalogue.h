#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// A picture the painter draws: a strip of equal vertical frames (one frame
// for a plain picture). Each frame is painted into its own slice, with the
// origin at the slice's top-left corner.
struct StripDrawing
{
    juce::String fileName;
    int width = 0;
    int height = 0;
    int frames = 1;
    std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> slice)> paintFrame;
};

// The pictures of each kind of control, one function per source file.
std::vector<StripDrawing> buttonStrips();
std::vector<StripDrawing> sliderStrips();
std::vector<StripDrawing> meterStrips();
std::vector<StripDrawing> panelStrips();
std::vector<StripDrawing> editorStrips();
