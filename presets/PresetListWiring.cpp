/*
 * Installs the model's click, double-click and star callbacks and the list's key handler. Each
 * callback captures model, list and host by reference and forwards to the host. In favourites
 * mode, rows load from model.presetFiles directly; otherwise the host loads the selected row by
 * offset. The tree's folder handler calls showFolder separately.
 */
#include "presets/PresetListWiring.h"

void PresetListWiring::connect (MListBoxModel& model, MListBox& list, PresetListHost& host)
{
    model.listBox = &list;

    model.onPresetClicked = [&model, &list, &host] (juce::File file)
    {
        // The result is ignored: a single click keeps the browser open whether or not the load
        // worked.
        host.loadPresetIntoProcessor (file);
        // A favourite gone meanwhile is no longer listed: nothing to delete.
        if (model.favoritesMode)
            host.setDeleteEnabled (list.getSelectedRow (0) >= 0);
    };
    model.onPresetDoubleClicked = [&host] (juce::File file)
    {
        // A preset that could not be loaded keeps the browser open on the list as it is now.
        if (host.loadPresetIntoProcessor (file))
            host.setPMVisibility (false);
    };
    model.onFavoriteToggled = [&model, &list, &host] (juce::File) { favoriteToggled (model, list, host); };
    list.onKeyPress = [&model, &list, &host] (const juce::KeyPress& key) { return handleKey (model, list, host, key); };
}

bool PresetListWiring::showFolder (MListBoxModel& model, juce::ListBox& list, const juce::File& favoritesFolder,
                                   const juce::File& folder, bool keepShownRows)
{
    const auto isFavorites = folder.getFullPathName().equalsIgnoreCase (favoritesFolder.getFullPathName());
    // Favourites count as shown whenever the model is in favourites mode. A folder counts as shown
    // only outside that mode and when it is the current folder.
    const auto shown = isFavorites ? model.favoritesMode : !model.favoritesMode && model.currentFolder == folder;

    // Rows are reloaded unless the caller asked to keep them and they already show this folder.
    if (!(keepShownRows && shown))
    {
        if (isFavorites)
            model.setFavoritesMode (true);
        else
            model.setDirectory (folder); // which leaves the favourites
    }

    list.updateContent();
    // Rows are deselected even when they are kept.
    list.deselectAllRows();
    return !isFavorites;
}

void PresetListWiring::favoriteToggled (MListBoxModel& model, juce::ListBox& list, PresetListHost& host)
{
    // Only the favourites view changes its rows when a star is cleared.
    if (!model.favoritesMode)
        return;

    const auto last = list.getLastRowSelected();
    // Leaves only the last selected row selected before the tree is rebuilt.
    if (last >= 0)
        list.selectRow (last);

    list.repaint();
    // Choosing the Favorites item lists them again, without the cleared one.
    host.rebuildTree ({});
    // The tree is rebuilt before its Favorites item is selected, so the selection is made in the
    // new tree.
    host.selectFavoritesItem();
}

bool PresetListWiring::handleKey (MListBoxModel& model, juce::ListBox& list, PresetListHost& host,
                                  const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        host.setPMVisibility (false);
        host.repaintBrowser();
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        host.focusFolderTree();
        list.deselectAllRows();
        if (model.favoritesMode)
            host.setDeleteEnabled (false);
        // Unlike Return, Left reports the key as not consumed.
        return false;
    }

    if (code == juce::KeyPress::upKey)
        moveSelection (model, list, host, -1);
    else if (code == juce::KeyPress::downKey)
        moveSelection (model, list, host, 1);

    return false;
}

void PresetListWiring::moveSelection (MListBoxModel& model, juce::ListBox& list, PresetListHost& host, int step)
{
    const auto last = list.getLastRowSelected();
    // The target is clamped to the list. With 5 rows, Down from row 4 stays at 4 and Up from row 0
    // stays at 0. With nothing selected (-1), both Up and Down go to row 0.
    const auto target = step < 0 ? juce::jmax (last - 1, 0) : juce::jmin (last + 1, model.getNumRows() - 1);
    list.selectRow (target);

    if (model.favoritesMode)
    {
        const auto first = list.getSelectedRow (0);
        // An out-of-range first row loads juce::File() instead of indexing past the array.
        host.loadPresetIntoProcessor (juce::isPositiveAndBelow (first, model.presetFiles.size())
                                          ? model.presetFiles.getReference (first)
                                          : juce::File());
    }
    else
    {
        // Offset 0 loads the selected row, which was just set above.
        host.loadPresetWithOffset (0);
    }
}
