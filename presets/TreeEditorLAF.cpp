/*
 * Paints the name fields of the preset browser over a translucent black fill.
 */
#include "presets/TreeEditorLAF.h"

void TreeEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x4C));
    g.fillRect (0, 0, width, height);
}
