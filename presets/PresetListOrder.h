#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The order of the preset list's rows. The list always had a full bubble sort:
// n - 1 passes over all adjacent pairs, swapping each pair unless the first
// name is less than the second ignoring case, so names equal ignoring case
// swap at every pass and end in an order that depends on their positions and
// on n. Users see that order; this gives exactly the same one in n log n.
namespace PresetListOrder
{
// Indices of `names` in row order.
std::vector<int> orderOf (const juce::StringArray& names);
} // namespace PresetListOrder
