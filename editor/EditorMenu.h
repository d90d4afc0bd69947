#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's popup menu: its items and what the labels option means for it.
class EditorMenu
{
public:
    // Item identifiers: hosts never see them, but results are matched by them.
    enum MenuItemId
    {
        none = 0,
        about = 1,
        printEnglish = 4,
        printGerman = 6,
        printJapanese = 8,
        darkEnglish = 11,
        darkGerman = 13,
        darkJapanese = 15,
        setDefaultSize = 19,
        showLabels = 24
    };

    // The whole menu, the labels item showing the given option.
    static juce::PopupMenu build (const juce::var& labelsOption);

    // The option as the menu reads it: its integer value minus one (text reads
    // as 0), so 0 means labels hidden and anything else labels shown.
    static int labelsOffset (const juce::var& labelsOption);
    static bool labelsShown (const juce::var& labelsOption);

    // The option's value after the labels item is chosen: 2 (shown) when they
    // were hidden, 1 (hidden) otherwise.
    static int toggledLabelsValue (const juce::var& labelsOption);

    // The user guide an item opens: its index among UserGuides' paths, or -1.
    static int guideIndexFor (int itemId);
};
