#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor window's size rules: the size a new window opens at, the largest
// size the displays allow, and the design grid its children are placed on.
class EditorSizing
{
public:
    static constexpr int baseWidth = 285;
    static constexpr double designHeight = 552.0;

    // Larger stored widths are damaged data, not a window anyone had: such a
    // window could not be drawn (and its height would not fit an int).
    static constexpr double largestStoredWidth = 32768.0;

    // The window size for a stored width entry (any var: missing entries read
    // as text, which counts as 0). The height follows from the width and the
    // fixed aspect; widths of 0 or less, or not a finite number up to
    // largestStoredWidth, give baseWidth by fallbackHeight.
    static juce::Point<int> initialSize (const juce::var& storedWidth, double fallbackHeight);

    // The largest window size for displays whose user areas span the given
    // width and height.
    static juce::Point<int> maximumSize (float totalWidth, float totalHeight, double baseHeight);

    // A rectangle of the design grid scaled to a window of width w and height
    // h: each value times the window side (single precision), divided by the
    // grid side (double precision), truncated.
    static juce::Rectangle<int> fromDesignGrid (juce::Rectangle<float> design, int w, int h, double baseHeight);

    // Whether the point lies strictly inside the rectangle (edges outside).
    static bool strictlyInside (juce::Rectangle<int> area, juce::Point<int> point);

    // A point with each coordinate taken to the nearest integer, ties to even.
    static juce::Point<int> nearestEven (juce::Point<float> point);
};
