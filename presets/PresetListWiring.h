#pragma once

#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/PresetListHost.h"

// Connects the preset list to the browser panel that owns it: the model's
// click, double-click and star callbacks and the list's key handler.
class PresetListWiring
{
public:
    // The list, the model and the host must outlive the callbacks installed.
    static void connect (MListBoxModel& model, MListBox& list, PresetListHost& host);

    // Steps of the tree's folder handler that concern the list: lists the
    // folder (or the favourites when it is favoritesFolder, ignoring case),
    // refreshes the list and deselects every row. Returns true for a real
    // folder, which is when "New Folder" and "Delete" are enabled. With
    // keepShownRows, a list that shows that folder (or the favourites)
    // already keeps its rows: the caller knows they are current.
    static bool showFolder (MListBoxModel& model, juce::ListBox& list, const juce::File& favoritesFolder,
                            const juce::File& folder, bool keepShownRows = false);

    // The list's key handler: Return closes the browser, Left gives the focus
    // to the tree, Up and Down move the selection and load the row.
    static bool handleKey (MListBoxModel& model, juce::ListBox& list, PresetListHost& host, const juce::KeyPress& key);

private:
    static void moveSelection (MListBoxModel& model, juce::ListBox& list, PresetListHost& host, int step);
    static void favoriteToggled (MListBoxModel& model, juce::ListBox& list, PresetListHost& host);
};
