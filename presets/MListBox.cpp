/*
 * Paints the preset list's layered background and a frame whose right edge stays open, and passes
 * each key to onKeyPress, consuming it whether or not a handler is set.
 */
#include "presets/MListBox.h"

MListBox::MListBox (const juce::String& componentName) : juce::ListBox (componentName, nullptr) {}

MListBox::~MListBox() = default;

void MListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha (static_cast<juce::uint8> (76)));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    // Wider than the list, so the right edge (shared with the tree) stays open.
    g.setColour (juce::Colours::lightgrey.withAlpha (0.5f));
    // At 1.1 times the width, the rectangle's right side falls outside the component and is
    // clipped away.
    g.drawRect (
        juce::Rectangle<float> (0.0f, 0.0f, 1.1f * static_cast<float> (getWidth()), static_cast<float> (getHeight())),
        1.0f);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);

    // The handler's result is ignored.
    return true;
}
