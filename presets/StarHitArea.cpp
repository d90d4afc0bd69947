#include "presets/StarHitArea.h"

#include "presets/MListBoxModel.h"

StarHitArea::StarHitArea()
{
    // The row itself speaks for the preset; the star adds no element.
    setAccessible (false);
}

bool StarHitArea::hitTest (int x, int y)
{
    const auto layout = MListBoxModel::rowLayout (getHeight());
    return x >= layout.pad && x < layout.pad + layout.star && y >= layout.pad && y < layout.pad + layout.star;
}

void StarHitArea::mouseUp (const juce::MouseEvent& event)
{
    if (!contains (event.getPosition()))
        return;

    // Toggling refreshes the list, which may delete this area: keep what the
    // call needs outside it.
    const auto clickedRow = row;
    if (const auto callback = onStarClicked)
        callback (clickedRow);
}
