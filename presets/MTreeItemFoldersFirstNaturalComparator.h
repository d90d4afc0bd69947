#pragma once

class MTreeViewItem;
namespace juce
{
class String;
}

// Orders tree items: existing folders before anything else, then by file name
// in natural order (digit runs compare as numbers, letters without case).
struct MTreeItemFoldersFirstNaturalComparator
{
    static int compareElements (const MTreeViewItem* a, const MTreeViewItem* b);
    static int compareNames (const juce::String& a, const juce::String& b);
};
