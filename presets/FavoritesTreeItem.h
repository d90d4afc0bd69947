#pragma once

#include "presets/MTreeViewItem.h"

// The virtual "Favorites" entry. Its folder (Presets/FAV) is a name only; it
// is never created, so the item never has children.
class FavoritesTreeItem : public MTreeViewItem
{
public:
    explicit FavoritesTreeItem (FolderHandler handler);

    static juce::File favoritesFolder();

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return "virtual:FAVORITES"; }
    void paintItem (juce::Graphics& g, int width, int height) override;

protected:
    // Its folder is always the presets folder's "FAV": a drop into a user's
    // own folder of that name changes the presets folder, so takes its lock.
    juce::File folderToLock() const override { return folder.getParentDirectory(); }
};
