/*
 * Names the virtual Favorites entry's folder, Presets/FAV below the company and plug-in folders in
 * the shared documents folder, and paints the entry as yellow text over a grey band when selected.
 */
#include "presets/FavoritesTreeItem.h"

#include "controls/Fonts.h"
#include "platform/SystemFolders.h"
#include "presets/MTreeView.h"
#include "processor/Globals.h"

FavoritesTreeItem::FavoritesTreeItem (FolderHandler handler) : MTreeViewItem (favoritesFolder(), std::move (handler)) {}

juce::File FavoritesTreeItem::favoritesFolder()
{
    // Read from the environment afresh on each call, so the folder follows a changed
    // XDG_DATA_HOME.
    return SystemFolders::sharedDocuments().getChildFile (Globals::CompanyFolderName + "/" + Globals::PluginFolderName +
                                                          "/Presets/FAV");
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // The selection band is drawn only while the item is in a view.
    if (ownerView != nullptr && isSelected())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0x80));
        g.fillRect (0, 0, width, height);
    }

    g.setFont (Fonts::plain (0.9f * (float)height));
    g.setColour (juce::Colours::yellow);
    // The text starts 0.12 of the width in, and its width is clamped to at least 0.
    g.drawText ("Favorites", (int)(0.12 * width), 0, juce::jmax (0, width), height, juce::Justification::centredLeft,
                true);
}
