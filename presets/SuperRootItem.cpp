/*
 * Constructs the root over an empty file, so it names no folder.
 */
#include "presets/SuperRootItem.h"

SuperRootItem::SuperRootItem() : MTreeViewItem (juce::File(), {}) {}
