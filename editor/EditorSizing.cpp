/*
 * Stateless size arithmetic for the editor: the opening size from a stored width, the largest size
 * the displays allow, design-grid scaling, a strict hit test and rounding.
 */
#include "editor/EditorSizing.h"

#include <cmath>

juce::Point<int> EditorSizing::initialSize (const juce::var& storedWidth, double fallbackHeight)
{
    const auto width = static_cast<double> (storedWidth);

    // NaN fails the finiteness test; a stored 570 passes and opens at 570 by 570 / 285 × 552 =
    // 1104.
    if (!std::isfinite (width) || width <= 0.0 || width > largestStoredWidth)
        return {baseWidth, static_cast<int> (fallbackHeight)};

    return {static_cast<int> (width), static_cast<int> (width / baseWidth * designHeight)};
}

juce::Point<int> EditorSizing::maximumSize (float totalWidth, float totalHeight, double baseHeight)
{
    // Displays tall enough for the base aspect get their whole span, and wider ones get 90% of
    // each side. With baseHeight 552, 1000 by 600 passes (600 ≥ 516.3) and is kept whole, while
    // 1000 by 400 gives 900 by 360.
    if (static_cast<double> (totalHeight) >= static_cast<double> (totalWidth) * baseWidth / baseHeight)
        return {static_cast<int> (totalWidth), static_cast<int> (totalHeight)};

    return {static_cast<int> (totalWidth * 0.9f), static_cast<int> (totalHeight * 0.9f)};
}

juce::Rectangle<int> EditorSizing::fromDesignGrid (juce::Rectangle<float> design, int w, int h, double baseHeight)
{
    // The product is formed in single precision before widening; for example, x 142.5 in a
    // 570-wide window gives 81225 / 285 = 285.
    const auto across = [w] (float value)
    { return static_cast<int> (static_cast<double> (value * static_cast<float> (w)) / baseWidth); };
    const auto down = [h, baseHeight] (float value)
    { return static_cast<int> (static_cast<double> (value * static_cast<float> (h)) / baseHeight); };

    return {across (design.getX()), down (design.getY()), across (design.getWidth()), down (design.getHeight())};
}

bool EditorSizing::strictlyInside (juce::Rectangle<int> area, juce::Point<int> point)
{
    return point.x > area.getX() && point.x < area.getX() + area.getWidth() && point.y > area.getY() &&
           point.y < area.getY() + area.getHeight();
}

juce::Point<int> EditorSizing::nearestEven (juce::Point<float> point)
{
    // nearbyint follows the current rounding mode, whose default is ties-to-even: 2.5 becomes 2
    // and 3.5 becomes 4.
    return {static_cast<int> (std::nearbyint (point.x)), static_cast<int> (std::nearbyint (point.y))};
}
