#pragma once

#include <juce_core/juce_core.h>

#include "processor/PMUtils.h"

// Stores a window size in the Default preset file(s) at the top of the
// presets folder, leaving every other setting and parameter as it is.
class DefaultPresetSize
{
public:
    // Rewrites every top-level file named "Default" with the preset extension
    // (any letter case) with the last such file's state, its width and height
    // entries set. Nothing is written when there is no such file or its bytes
    // are not a state; each file is replaced whole or not at all.
    static void write (const PMUtils& presets, float width, float height);

    // The size step on one parsed state: sets the width and height entries
    // (first attribute the key, attribute "value" the size), appending each
    // one that is missing. A root that is not ours is left unchanged.
    static void setIn (juce::XmlElement& root, float width, float height);
};
