#pragma once

#include <juce_graphics/juce_graphics.h>

// The brightest green value inside an area of a drawn meter: read-outs and
// lit segments show up there, dimmed ones do not.
inline juce::uint8 brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::uint8 most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = juce::jmax (most, image.getPixelAt (x, y).getGreen());
    return most;
}
