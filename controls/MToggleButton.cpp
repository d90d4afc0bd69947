/*
 * The toggle answers the mouse only where its hit area holds the point; painting is unchanged.
 */
#include "controls/MToggleButton.h"

MToggleButton::~MToggleButton() = default;

bool MToggleButton::hitTest (int x, int y)
{
    return hitArea.contains (x, y, getWidth(), getHeight());
}

void MToggleButton::paint (juce::Graphics& g)
{
    juce::ToggleButton::paint (g);
}
