#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The star of a preset row as a click target of its own. It lies over the
// whole row but answers hits on the star only: a press on the star then never
// reaches the list's row, which would select that row on the press.
class StarHitArea : public juce::Component
{
public:
    StarHitArea();

    bool hitTest (int x, int y) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The row the star belongs to; the list reuses the area for other rows.
    int row = -1;
    // Called with the row when the star is clicked.
    std::function<void (int row)> onStarClicked;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StarHitArea)
};
