/*
 * Narrows the slider's mouse target to its hit area when hitMode is 1; painting is the slider's
 * own.
 */
#include "controls/MSlider.h"

MSlider::~MSlider() = default;

bool MSlider::hitTest (int x, int y)
{
    if (hitMode != 1)
        return true;

    return hitArea.contains (x, y, getWidth(), getHeight());
}

void MSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
}
