#pragma once

#include <juce_core/juce_core.h>

// What the preset list needs of the browser panel that owns it. The panel
// implements it (or hands an adapter) to PresetListWiring::connect.
class PresetListHost
{
public:
    virtual ~PresetListHost() = default;

    // False when nothing was loaded (the user has been told why).
    virtual bool loadPresetIntoProcessor (const juce::File& file) = 0;
    // 0 loads the list's selected row.
    virtual void loadPresetWithOffset (int offset) = 0;
    virtual void setPMVisibility (bool show) = 0;
    virtual void repaintBrowser() = 0;
    virtual void focusFolderTree() = 0;
    virtual void setDeleteEnabled (bool enabled) = 0;
    virtual void rebuildTree (const juce::File& folderToSelect) = 0;
    // Selects the tree's Favorites item, deselecting the others; its folder
    // handler lists the favourites again.
    virtual void selectFavoritesItem() = 0;
};
