/*
 * A preset browser drawn over the plugin's editor: a folder tree on the left, the listed presets
 * or favourites on the right, a row of buttons below, and above them the current preset's name
 * between previous and next arrows, which stay visible when the browser is closed. A selection in
 * the tree reaches folderSelected, which lists the folder; the list model keeps the rows and the
 * favourites. The current preset is the name stored in the processor's extra state, mirrored in
 * currentPresetFile and the name box. Every rename, delete, new folder and save first takes the
 * advisory lock on the presets folder. An item found gone sends the user through
 * showChangedElsewhere, which reads tree and list again before the alert. gestureListed remembers
 * which tree gesture last listed a folder, so that one gesture lists it once.
 */
#include "presets/MPresetManager.h"

#include "files/FileRename.h"
#include "files/FolderListing.h"
#include "platform/SystemFolders.h"
#include "presets/PresetListWiring.h"
#include "presets/PresetNaming.h"
#include "processor/Globals.h"
#include "processor/PMUtils.h"
#include "processor/PluginProcessor.h"

#include <utility>

#include <sys/stat.h>

namespace
{
// Alpha of the black wash that paint() lays under the children while the browser is open; closed,
// setPMVisibility sets 0, so nothing shows.
constexpr float openDimAlpha = 0.7f;

const juce::String loadTitle{"Load Preset"};
const juce::String fileGoneMessage{"File does not exist!"};
const juce::String folderGoneMessage{"Folder does not exist!"};
const juce::String destinationGoneMessage{"Destination folder is invalid."};

// The default of showAlert, installed by the constructor: it opens the box asynchronously and
// returns at once, before the user presses OK.
void showAsyncAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}

// Counts the parent links up to the top. The hidden root gives 0, its children 1; a folder item
// two levels below the presets item gives 3. layOutTree widens each item by this depth.
int depthOf (const MTreeViewItem& item)
{
    int depth = 0;
    for (auto* parent = item.parentItem; parent != nullptr; parent = parent->parentItem)
        ++depth;
    return depth;
}

// Renames whole or not at all, by the system's rename, never replacing what is
// there. When the target already names the item itself (a change of letter
// case on a file system that ignores case), the rename would refuse the item
// as its own target: go through a free name.
bool renameItem (const juce::File& from, const juce::File& to)
{
    // Only a result of done counts as moved; every other result of FileRename is a failure.
    const auto move = [] (const juce::File& source, const juce::File& destination)
    { return FileRename::withoutReplacing (source, destination) == FileRename::Result::done; };

    // A free target takes a single rename.
    if (!to.exists())
        return move (from, to);

    // The free name sits in the item's own folder, so both steps stay within one folder. Example
    // on a case-ignoring system: "Mix" to "MIX" goes Mix, then .rename, then MIX.
    const auto step = from.getParentDirectory().getNonexistentChildFile (".rename", {}, false);
    if (!move (from, step))
        return false;
    // If the second step fails, the item is moved back to its old name and false is returned,
    // whether or not the move back succeeds.
    if (move (step, to))
        return true;

    move (step, from);
    return false;
}
} // namespace

//==============================================================================
void MPresetManager::ListHost::selectFavoritesItem()
{
    // favoritesItem is null between rebuildTree's delete and the next buildTree.
    if (owner.favoritesItem != nullptr)
        owner.favoritesItem->setSelected (true, true);
}

//==============================================================================
MPresetManager::MPresetManager (PluginProcessor& processorToUse) : processor (processorToUse)
{
    // Set before anything below can raise an alert.
    showAlert = showAsyncAlert;

    // favoritesFolder is only a path under the presets folder used to mark the favourites view; it
    // is not created here. The presets folder is, and the result of createDirectory is not
    // checked.
    presetsFolder = PMUtils::standardPresetsFolder();
    favoritesFolder = presetsFolder.getChildFile ("FAV");
    if (!presetsFolder.exists())
        presetsFolder.createDirectory();

    presetTree.setDefaultOpenness (true);
    presetTree.setLookAndFeel (&treeLookAndFeel);
    // Set before buildTree, which hands it to the new items; rebuildTree keeps it.
    onFolderSelected = [this] (const juce::File& folder) { folderSelected (folder); };
    buildTree();
    presetListModel.setDirectory (presetsFolder);
    presetList.updateContent();

    PresetListWiring::connect (presetListModel, presetList, listHost);
    // Needs the model to exist: it gives it the properties file and reads the favourites from
    // their file.
    createSettingsFile();

    // A black of alpha 0xE6 under both tree and list.
    const auto wash = juce::Colours::black.withAlpha ((juce::uint8)0xE6);
    addAndMakeVisible (presetTree);
    addAndMakeVisible (presetList);
    presetList.setModel (&presetListModel);
    // Lets the model refresh the list box itself, as setFavoritesMode does.
    presetListModel.listBox = &presetList;
    presetTree.setColour (MTreeView::backgroundColourId, wash);
    presetList.setColour (juce::ListBox::backgroundColourId, wash);

    // treeKeyPressed returns whether it took the key.
    presetTree.onKeyPress = [this] (const juce::KeyPress& key) { return treeKeyPressed (key); };
    // Later: the drop that found something gone is still running on the tree's items.
    presetTree.onChangedElsewhere = [safeThis = juce::Component::SafePointer<MPresetManager> (this)] (
                                        const juce::String& title, const juce::String& message)
    {
        // The call waits for the message loop; the SafePointer is checked there because the
        // manager may be gone by then.
        juce::MessageManager::callAsync (
            [safeThis, title, message]
            {
                if (safeThis != nullptr)
                    safeThis->showChangedElsewhere (title, message);
            });
    };

    wireButtons();
    // The manager takes no clicks itself, its children do, so clicks on the bare area reach what
    // lies behind it.
    setInterceptsMouseClicks (false, true);

    // Starts closed: only the name box and the arrows show.
    startTimer (redDotRepaintTimer, 500);
    setPMVisibility (false);

    // restoresShown is the baseline, so followRestores reacts only to restores after this point.
    processor.redDotVisible = processor.markerEntrySaysModified();
    restoresShown = processor.restoresSoFar();
    updatePresetNameBox();
}

// Order matters: the timer stops first so its callback no longer runs; the list drops its model
// and the tree its root before the items are deleted.
MPresetManager::~MPresetManager()
{
    stopTimer (redDotRepaintTimer);

    presetList.setModel (nullptr);
    presetListModel.onPresetDoubleClicked = nullptr;
    presetTree.setLookAndFeel (nullptr);
    presetTree.setRootItem (nullptr);
    delete treeRoot;
    treeRoot = nullptr;

    // A star or an un-star that could not be stored yet gets its last chance.
    presetListModel.storeUnstoredFavoriteChanges();

    // Saved under the properties file's own lock. The model's pointer is cleared before the file
    // goes so it points at nothing freed.
    if (settingsFile != nullptr && settingsFile->needsToBeSaved())
    {
        const juce::ScopedLock lock (settingsFile->getLock());
        settingsFile->save();
    }
    presetListModel.settings = nullptr;
    settingsFile.reset();
}

// Builds the properties file that mirrors the favourites and points the list model at the file
// where they are stored.
void MPresetManager::createSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = Globals::PluginFolderName + "_Presets";
    options.filenameSuffix = "settings";
    options.folderName = Globals::CompanyFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes are written no sooner than 200 ms after being made, so several close together are
    // saved once.
    options.millisecondsBeforeSaving = 200;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // The application-support folder of every system, not only the one the
    // framework picks for macOS.
    const auto file = SystemFolders::applicationSupport()
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + "." + options.filenameSuffix);
    // The properties file is never given the file: its constructor would
    // parse it at once with the framework's parser, which is not made for
    // what a damaged or hostile file holds. The favourites read it through
    // our own reader and keep it themselves.
    settingsFile = std::make_unique<juce::PropertiesFile> (juce::File(), options);
    // settings is given before useFavoritesFile, which reads the stored favourites and may mirror
    // them there.
    presetListModel.settings = settingsFile.get();
    presetListModel.useFavoritesFile (file);
}

// Clicking toggles the button's state; the manager also listens, so buttonClicked hears every one
// of these buttons besides its onClick.
void MPresetManager::setUpButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf, const juce::String& text)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&laf);
    addAndMakeVisible (button);
    button.addListener (this);
}

// Added hidden; showWarning and openNameBox show it when needed.
void MPresetManager::addInlineBox (juce::Component& box)
{
    addAndMakeVisible (box);
    box.setVisible (false);
}

void MPresetManager::wireButtons()
{
    setUpButton (saveButton, saveLAF, "Save");
    saveButton.onClick = [this] { saveButtonClicked(); };
    addInlineBox (overwritePanel);
    // saveCurrentPreset reads the selected row again, so a confirm after the selection changed
    // writes over the newly selected preset.
    overwritePanel.onConfirm = [this] { saveCurrentPreset(); };
    overwritePanel.onCancel = [this] { hideBoxAndLayOut (overwritePanel); };

    setUpButton (newFolderButton, newFolderLAF, "New Folder");
    newFolderButton.onClick = [this] { newFolderButtonClicked(); };
    setUpButton (deleteButton, deleteLAF, "Delete");
    deleteButton.onClick = [this] { deleteButtonClicked(); };
    addInlineBox (deletePanel);
    deletePanel.onConfirm = [this] { deleteConfirmed(); };
    deletePanel.onCancel = [this] { hideBoxAndLayOut (deletePanel); };

    presetList.setMultipleSelectionEnabled (false);
    presetList.setRowSelectedOnMouseDown (true);
    presetList.setMouseMoveSelectsRows (false);
    setWantsKeyboardFocus (true);

    addInlineBox (renameWarningPanel);
    // Both buttons of the rename warning close the rename box and the warning itself.
    renameWarningPanel.onConfirm = [this]
    {
        renamePanel.setVisible (false);
        renameWarningPanel.setVisible (false);
    };
    renameWarningPanel.onCancel = renameWarningPanel.onConfirm;
    setUpButton (renameButton, renameLAF, "Rename");
    renameButton.onClick = [this] { renameButtonClicked(); };

    setUpButton (closeButton, closeLAF, "Close");
    closeButton.onClick = [this] { setPMVisibility (false); };

    addInlineBox (renamePanel);
    renamePanel.nameEditor.setLookAndFeel (&nameEditorLookAndFeel);
    renamePanel.onSave = [this] (const juce::String& typed) { renameConfirmed (typed); };
    renamePanel.onCancel = [this] { hideBoxAndLayOut (renamePanel); };

    setUpButton (saveAsButton, saveAsLAF, "Save as");
    saveAsButton.onClick = [this] { saveAsButtonClicked(); };
    addInlineBox (saveAsPanel);
    saveAsPanel.nameEditor.setLookAndFeel (&nameEditorLookAndFeel);
    saveAsPanel.onSave = [this] (const juce::String& typed) { saveAsConfirmed (typed); };
    // A disabled box stays visible.
    saveAsPanel.onCancel = [this]
    {
        if (saveAsPanel.isEnabled())
            saveAsPanel.setVisible (false);
        repaint();
    };

    // The two-argument keyPressed returns false, so this listener takes no keys.
    addKeyListener (this);

    // The arrows get no onClick: buttonClicked steps through the presets for them.
    setUpButton (presetNameBox, presetNameLAF, {});
    presetNameBox.onClick = [this] { presetNameBoxClicked(); };
    setUpButton (previousPresetButton, previousPresetLAF, {});
    setUpButton (nextPresetButton, nextPresetLAF, {});
}

//==============================================================================
void MPresetManager::buildTree()
{
    // buildTree makes the hidden root with the favourites item first and the presets item second;
    // rebuildTree deletes only treeRoot and then clears the other two pointers.
    treeRoot = new SuperRootItem();
    favoritesItem = new FavoritesTreeItem (onFolderSelected);
    presetsRootItem = new MTreeViewItem (presetsFolder, onFolderSelected);
    // A folder or preset moved inside the tree reports here, so favourites and the stored preset
    // name follow it.
    presetsRootItem->onItemMoved = [this] (const juce::File& from, const juce::File& to) { followMove (from, to); };

    treeRoot->addSubItem (favoritesItem, 0);
    treeRoot->addSubItem (presetsRootItem, 1);
    presetTree.setRootItem (treeRoot);
    presetTree.setRootItemVisible (false);

    // Called directly so the root and the presets item read their children now, not only when
    // opened by the user.
    treeRoot->itemOpennessChanged (true);
    treeRoot->setSelected (true, true);
    presetsRootItem->itemOpennessChanged (true);
}

// The tree lets go of the root before it is deleted, so it never holds a freed item.
void MPresetManager::rebuildTree (const juce::File& folderToSelect)
{
    if (presetTree.getRootItem() != nullptr)
        presetTree.setRootItem (nullptr);
    delete treeRoot;
    treeRoot = nullptr;
    favoritesItem = nullptr;
    presetsRootItem = nullptr;

    // The handler installed by the constructor, or one that wraps it.
    if (!onFolderSelected)
        onFolderSelected = [this] (const juce::File& folder) { folderSelected (folder); };
    buildTree();

    // An empty path leaves the fresh tree with its own selection from buildTree.
    if (folderToSelect.getFullPathName().isEmpty() || treeRoot == nullptr)
        return;

    // A folder with no item in the new tree is neither opened nor selected.
    if (auto* item = findItemForDir (treeRoot, folderToSelect))
    {
        item->setOpen (true);
        item->setSelected (true, true);
        presetTree.scrollToKeepItemVisible (item);
    }
}

void MPresetManager::folderSelected (const juce::File& folder)
{
    // The first report of a gesture lists the folder; the others find it listed.
    const auto gesture = presetTree.getCurrentGesture();
    // A nonzero gesture that already listed a folder is passed on as listed, so a selection inside
    // one gesture does not list twice. The New Folder and Delete buttons follow what showFolder
    // returns.
    const bool realFolder = PresetListWiring::showFolder (presetListModel, presetList, favoritesFolder, folder,
                                                          gesture != 0 && gesture == gestureListed);
    gestureListed = gesture;
    newFolderButton.setEnabled (realFolder);
    deleteButton.setEnabled (realFolder);
    resized();
    repaint();
}

// Lists the folder unless this gesture already listed the same folder in folder mode. Example:
// renameFolder lists the new folder, then rebuildTree selects it under the same gesture, and
// folderSelected finds it listed.
void MPresetManager::listFolderOnce (const juce::File& folder)
{
    const auto gesture = presetTree.getCurrentGesture();
    const bool listed = gesture != 0 && gesture == gestureListed && !presetListModel.favoritesMode &&
                        presetListModel.currentFolder == folder;
    if (!listed)
        presetListModel.setDirectory (folder);
    gestureListed = gesture;
    // Always updated, so the list box knows the row count even when nothing was listed anew.
    presetList.updateContent();
}

// Depth first: the item itself, then each child's whole subtree in order.
void MPresetManager::forEachSubtree (MTreeViewItem& item, const std::function<void (MTreeViewItem&)>& function)
{
    function (item);
    for (auto* child : item.subItems)
        forEachSubtree (*child, function);
}

MTreeViewItem* MPresetManager::findItemForDir (MTreeViewItem* start, const juce::File& folder)
{
    return MTreeViewItem::findItemForFolder (start, folder);
}

//==============================================================================
void MPresetManager::setPMVisibility (bool show)
{
    // The name box and the arrows are not in this list: they stay visible while the browser is
    // closed.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &presetTree, &presetList, &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton,
             &closeButton, &overwritePanel, &deletePanel, &renameWarningPanel, &saveAsPanel, &renamePanel})
        child->setVisible (show);

    dimAlpha = show ? openDimAlpha : 0.0f;
    repaint();
    resized();
}

void MPresetManager::clearRedDot()
{
    processor.clearModifiedMarker();
}

// An empty stored name changes nothing: the box and currentPresetFile keep what they had.
void MPresetManager::updatePresetNameBox()
{
    const auto file = storedPresetFile();
    const auto name = file.getFileNameWithoutExtension();

    if (name.isEmpty())
        return;

    showInNameBox (name);
    currentPresetFile = file;
}

// Repaints only on a change, since the timer calls this through followRestores.
void MPresetManager::showInNameBox (const juce::String& name)
{
    if (presetNameBox.getButtonText() != name)
    {
        presetNameBox.setButtonText (name);
        presetNameBox.repaint();
    }
}

//==============================================================================
void MPresetManager::presetNameBoxClicked()
{
    updatePresetNameBox();
    // A visible Close button marks the browser as open.
    const bool opening = !closeButton.isVisible();
    // Other browsers, instances and file managers may have changed the
    // folders since: an opening browser reads them again.
    if (opening)
        rereadTreeAndList (currentPresetFile);
    else
        revealPreset (currentPresetFile);

    setPMVisibility (opening);

    // Every inline box is closed whether the browser opens or closes.
    for (juce::Component* box : std::initializer_list<juce::Component*>{&saveAsPanel, &overwritePanel, &renamePanel,
                                                                        &deletePanel, &renameWarningPanel})
        box->setVisible (false);
    resized();

    if (presetList.isVisible())
        presetList.grabKeyboardFocus();
}

// Only an existing item inside the presets folder is shown: a folder itself, a file in its parent
// folder with its row selected. One gesture keeps the folder from being listed twice.
bool MPresetManager::revealPreset (const juce::File& file)
{
    if (!file.exists() || !isInPresets (file))
        return false;

    MTreeView::ScopedGesture gesture (&presetTree);
    showFolderInTree (file.isDirectory() ? file : file.getParentDirectory());
    showRowOf (file);
    return true;
}

// A file not listed leaves the selection as it is.
void MPresetManager::showRowOf (const juce::File& file)
{
    const int row = presetListModel.indexOfFile (file);
    if (row >= 0)
    {
        presetList.selectRow (row, true, true);
        presetList.scrollToEnsureRowIsOnscreen (row);
    }
}

//==============================================================================
void MPresetManager::showChangedElsewhere (const juce::String& title, const juce::String& message)
{
    rereadTreeAndList();
    showAlert (title, message);
}

// Captures the selected file, the view mode, the openness and the scroll position before the tree
// is rebuilt, then brings them back over what is read now.
void MPresetManager::rereadTreeAndList (const juce::File& presetToReveal)
{
    MTreeView::ScopedGesture gesture (&presetTree);
    gestureListed = 0; // read again, also what this gesture listed before

    const auto selectedFile = fileAtRow (firstSelectedRow());
    const bool showingFavorites = presetListModel.favoritesMode;
    // No presets item gives no openness to restore.
    const auto openness = presetsRootItem != nullptr ? presetsRootItem->getOpennessState (true) : nullptr;
    const auto viewPosition = presetTree.getViewport()->getViewPosition();

    presetListModel.reloadFavorites();
    rebuildTree ({});
    if (openness != nullptr && presetsRootItem != nullptr)
        presetsRootItem->restoreOpennessState (*openness);

    // The view stays where it was; revealing scrolls only when it must.
    layOutTree();
    presetTree.updateLayoutNow();
    presetTree.getViewport()->setViewPosition (viewPosition);

    // Without a preset to reveal, the previous view returns: the favourites, or the listed folder
    // or its nearest ancestor that still exists, with the row of the file that was selected.
    if (!revealPreset (presetToReveal))
    {
        if (showingFavorites)
            showFavoritesInTree();
        else
            showFolderInTree (nearestExistingFolder (presetListModel.currentFolder));
        showRowOf (selectedFile);
    }

    // The Delete button follows the favourite row still selected after the reread.
    if (presetListModel.favoritesMode)
        enableDeleteForSelectedFavourite();
}

void MPresetManager::showFolderInTree (const juce::File& folder, bool openPath)
{
    // No item is found when the folder is outside the presets folder or a folder on its path has
    // no item.
    if (auto* item = itemOnPathTo (folder, openPath))
    {
        item->setSelected (true, true);
        // The items just read have no height or width until layOutTree sets them, and scrolling
        // needs them.
        layOutTree(); // items just read have no size yet
        presetTree.scrollToKeepItemVisible (item);
    }
    // Listed also where no item stands for it or it was selected already.
    folderSelected (folder);
}

void MPresetManager::showFavoritesInTree()
{
    if (favoritesItem != nullptr)
        favoritesItem->setSelected (true, true);
    folderSelected (favoritesFolder);
}

// Returns the item of the folder, or null. Example: for presets/A/B the walk goes from the presets
// item to A, since B lies below A, then to B, which matches.
MTreeViewItem* MPresetManager::itemOnPathTo (const juce::File& folder, bool openPath)
{
    // Down the folder's own path, so that the folders beside it keep their
    // openness (opening an item reads its folder again, with new items).
    auto* item = presetsRootItem;
    while (item != nullptr && item->folder != folder)
    {
        if (openPath && !item->isOpen())
            item->setOpen (true);

        MTreeViewItem* next = nullptr;
        for (auto* child : item->subItems)
            if (child->folder == folder || folder.isAChildOf (child->folder))
            {
                next = child;
                break;
            }
        item = next;
    }

    if (openPath && item != nullptr && !item->isOpen())
        item->setOpen (true);
    return item;
}

// Climbs while inside the presets folder and not a directory. Example: with presets/A/B deleted
// and A still there, gives presets/A. The presets folder itself is not a child of itself, so it
// and any folder outside give the presets folder.
juce::File MPresetManager::nearestExistingFolder (juce::File folder) const
{
    while (folder.isAChildOf (presetsFolder) && !folder.isDirectory())
        folder = folder.getParentDirectory();
    return folder.isAChildOf (presetsFolder) ? folder : presetsFolder;
}

// The presets folder compares ignoring case, its children by isAChildOf.
bool MPresetManager::isInPresets (const juce::File& file) const
{
    return isPresetsFolder (file) || file.isAChildOf (presetsFolder);
}

// Only the arrows are handled here; the other buttons act through their onClick.
void MPresetManager::buttonClicked (juce::Button* button)
{
    if (button == &previousPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (1);
}

void MPresetManager::stepPreset (int offset)
{
    followRestores(); // from the preset a host's restore named, even one this instant
    const auto folder = currentPresetFile.getParentDirectory();
    // A gone folder inside the presets folder is read again and reported; one outside it is not
    // checked here.
    if (isInPresets (folder) && !folder.isDirectory())
    {
        showChangedElsewhere (loadTitle, fileGoneMessage);
        return;
    }

    MTreeView::ScopedGesture gesture (&presetTree);
    // The tree is rebuilt with the current preset's folder selected, the folder listed, and its
    // row selected. A current file not listed leaves no row selected, so next loads row 0 (-1 + 1)
    // and previous (-2) loads nothing.
    rebuildTree (folder);
    // The list box knows a new row count only after updating its content.
    listFolderOnce (folder);
    selectRowOfFile (currentPresetFile);
    presetList.updateContent();

    loadPresetWithOffset (offset);
    resized();
}

bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    // ORing in 0x20 turns an ASCII capital into its small letter, so Cmd+S and Cmd+Shift+S both
    // match. This writes over the selected row without the overwrite box.
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() | 0x20) == 's')
    {
        saveCurrentPreset();
        return true;
    }
    return false;
}

bool MPresetManager::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

// The timer runs only the red dot timer; any other ID is ignored.
void MPresetManager::timerCallback (int timerID)
{
    if (timerID != redDotRepaintTimer)
        return;

    // Twice as often as the processor's own watch: a change or a restore
    // shows within half a second while the editor is open.
    processor.updateModifiedMarker();
    // Repaints just the corner of the dot, not the whole manager.
    followRestores();

    const auto area = redDotRepaintArea();
    if (!area.isEmpty())
        repaint (area);
}

void MPresetManager::followRestores()
{
    // restoresSoFar changes on each restore by the host; only then is the name box read again from
    // the stored name.
    const int restores = processor.restoresSoFar();
    if (restores == restoresShown)
        return;

    restoresShown = restores;
    updatePresetNameBox();
}

juce::Rectangle<int> MPresetManager::redDotRepaintArea() const
{
    // Example: a name box 19 px high gives a side of 7 (19 / 2.5 = 7.6, truncated), clipped to the
    // manager's bounds.
    const int side = (int)((float)nameBoxHeight() / 2.5f);
    return juce::Rectangle<int> (presetNameBox.getX(), presetNameBox.getY(), side, side)
        .getIntersection (getLocalBounds());
}

//==============================================================================
void MPresetManager::paint (juce::Graphics& g)
{
    // The wash starts a tenth of the height down and reaches past the bottom; dimAlpha is clamped
    // to 0..1 first.
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, dimAlpha)));
    g.fillRect (juce::Rectangle<int> (0, (int)(0.1f * (float)getHeight()), getWidth(), getHeight()));
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    const int n = nameBoxHeight();

    // The outline is drawn only while the browser is open.
    if (closeButton.isVisible())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0xB2));
        g.drawRect (0, n, getWidth(), getHeight(), 1);
    }

    if (processor.redDotVisible)
    {
        // The dot sits in the name box's top left corner; its float side 7.6 for a 19 px box
        // matches the repaint area above.
        const float side = (float)n / 2.5f;
        g.setColour (juce::Colours::red);
        g.fillEllipse ((float)presetNameBox.getX(), (float)presetNameBox.getY(), side, side);
    }
}

void MPresetManager::resized()
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();

    // Sizes scale from a 552 by 285 layout. Example: at 552 wide and 285 high the name box starts
    // at x 76, is 400 wide and 19 high; at 1104 wide it starts at 152 and is 800 wide.
    presetNameBox.setBounds ((int)(76.0f * w / 552.0f), 0, (int)(400.0f * w / 552.0f), (int)(19.0f * h / 285.0f));
    const int n = nameBoxHeight();
    previousPresetButton.setBounds ((int)(44.0f * w / 552.0f), 0, (int)(30.0f * w / 552.0f), (int)(20.0f * h / 285.0f));
    nextPresetButton.setBounds ((int)(478.0f * w / 552.0f), 0, (int)(30.0f * w / 552.0f), (int)(20.0f * h / 285.0f));

    // Every inline box takes the same area: a tenth in from each side, starting 30% down, 40%
    // high.
    const juce::Rectangle<int> boxArea ((int)(0.1f * w), (int)(0.3 * (double)getHeight()), (int)(0.8f * w),
                                        (int)(0.4f * h));
    for (juce::Component* box : std::initializer_list<juce::Component*>{
             &overwritePanel, &deletePanel, &renameWarningPanel, &saveAsPanel, &renamePanel})
        box->setBounds (boxArea);

    // Tree and list each take half the width, between the name box row at the top and the button
    // row of the same height at the bottom.
    presetTree.setBounds (0, n, (int)(0.5f * w), getHeight() - 2 * n);
    presetList.setBounds ((int)(0.5f * w), n, (int)(0.5f * w), getHeight() - 2 * n);
    layOutTree();
    // At least 1 px high, so a tiny editor still gives rows a height.
    presetList.setRowHeight (juce::jmax (1, (int)(0.08f * h)));

    // Six equal columns. Example: at 600 wide each button is 100 wide, at x 0, 100, and so on up
    // to 500.
    const int buttonWidth = getWidth() / 6;
    const float step = w / 6.0f;
    int k = 0;
    for (auto* button : {&newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton})
        button->setBounds ((int)((float)k++ * step), getHeight() - n, buttonWidth, n);

    const std::pair<juce::ToggleButton*, LAFs::ButtonLAF*> placed[] = {{&presetNameBox, &presetNameLAF},
                                                                       {&previousPresetButton, &previousPresetLAF},
                                                                       {&nextPresetButton, &nextPresetLAF},
                                                                       {&newFolderButton, &newFolderLAF},
                                                                       {&saveButton, &saveLAF},
                                                                       {&saveAsButton, &saveAsLAF},
                                                                       {&renameButton, &renameLAF},
                                                                       {&deleteButton, &deleteLAF},
                                                                       {&closeButton, &closeLAF}};
    // Each button's look and feel is told the area it draws its image in, after every bounds
    // change.
    for (const auto& [button, laf] : placed)
        laf->setImageArea (*button);
}

void MPresetManager::layOutTree()
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();

    // The indent is 3% of the width, and set only when it changes.
    const int indent = (int)(0.03f * w);
    if (indent != presetTree.getIndentSize())
        presetTree.setIndentSize (indent);

    if (treeRoot == nullptr)
        return;

    // A negative indent is taken as 8 px.
    const int treeIndent = presetTree.getIndentSize() < 0 ? 8 : presetTree.getIndentSize();
    const int itemHeight = (int)(0.08f * h);
    // Example: 552 wide gives an indent of 16, so an item at depth 2 is 197 wide (165.6 + 32,
    // truncated).
    const auto widthAt = [&] (int depth) { return (int)(0.3f * w + (float)(depth * treeIndent)); };

    forEachSubtree (*treeRoot,
                    [&] (MTreeViewItem& item)
                    {
                        item.itemHeight = itemHeight;
                        item.itemWidth = widthAt (depthOf (item));
                    });

    // The favourites item is set to depth 1 sizes here, whether or not the walk above reached it.
    if (favoritesItem != nullptr)
    {
        favoritesItem->itemHeight = itemHeight;
        favoritesItem->itemWidth = widthAt (1);
    }
}

//==============================================================================
bool MPresetManager::treeKeyPressed (const juce::KeyPress& key)
{
    if (treeRoot == nullptr)
        return false;

    const auto modifiers = key.getModifiers();
    // Any modifier leaves the key to the tree itself.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        presetTree.toggleOpenSelectedItem();
        return true;
    }

    const std::pair<int, int> rowMoves[] = {{juce::KeyPress::upKey, -1},
                                            {juce::KeyPress::downKey, 1},
                                            {juce::KeyPress::homeKey, -0x3FFFFFFF},
                                            {juce::KeyPress::endKey, 0x3FFFFFFF}};
    for (const auto& [moveKey, delta] : rowMoves)
    {
        if (code == moveKey)
        {
            presetTree.moveSelectedRow (delta);
            return true;
        }
    }

    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        presetTree.moveByPages (code == juce::KeyPress::pageUpKey ? -1 : 1);
        return true;
    }

    // Right moves focus into the list and loads its preset, as moveIntoList does.
    if (code == juce::KeyPress::rightKey)
    {
        moveIntoList();
        return true;
    }

    return false;
}

// A favourite can be deleted only while one is selected: one gone meanwhile
// is no longer listed, and then nothing is.
void MPresetManager::enableDeleteForSelectedFavourite()
{
    deleteButton.setEnabled (firstSelectedRow() >= 0);
}

// Keeps the last selected row if it is still selected, else picks row 0. An empty list selects
// nothing, and the empty file it gives loads nothing.
void MPresetManager::moveIntoList()
{
    const int last = presetList.getLastRowSelected();
    const int row = presetList.isRowSelected (last) ? last : -1;
    presetList.selectRow (juce::jmax (row, 0));

    // Favourites load their row directly; a folder goes through loadPresetWithOffset (0), which
    // also relists the folder and reselects the row.
    if (presetListModel.favoritesMode)
    {
        loadPresetIntoProcessor (fileAtRow (firstSelectedRow()));
        enableDeleteForSelectedFavourite();
    }
    else
    {
        loadPresetWithOffset (0);
    }

    presetList.grabKeyboardFocus();
}

//==============================================================================
juce::String MPresetManager::makeLegalName (const juce::String& typed)
{
    return PresetNaming::makeLegalName (typed);
}

//==============================================================================
int MPresetManager::firstSelectedRow() const
{
    return presetList.getSelectedRow (0);
}

juce::File MPresetManager::fileAtRow (int row) const
{
    // Any row out of range, -1 included, gives an empty File.
    return juce::isPositiveAndBelow (row, presetListModel.presetFiles.size()) ? presetListModel.presetFiles[row]
                                                                              : juce::File();
}

// A file not listed clears the selection, so firstSelectedRow gives -1 afterwards.
void MPresetManager::selectRowOfFile (const juce::File& file)
{
    const int row = presetListModel.indexOfFile (file);
    if (row >= 0)
        presetList.selectRow (row);
    else
        presetList.deselectAllRows();
}

// Reads and parses before touching the processor: a file that cannot be read or parsed changes
// nothing and gives false.
bool MPresetManager::applyPresetBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!PMUtils::readPreset (file, bytes))
        return false;

    const auto state = processor.readState (bytes.getData(), (int)bytes.getSize());
    if (state == nullptr)
        return false;

    processor.setEXTRAState (0, Globals::pVersion, Globals::pEXTRATree);
    processor.restoreState (*state);
    return true;
}

MPresetManager::LoadResult MPresetManager::tryToLoad (const juce::File& file)
{
    if (applyPresetBytes (file))
        return LoadResult::loaded;
    // Tells a file that exists but failed from one that is gone, so the caller can read the tree
    // again only for the latter.
    return file.existsAsFile() ? LoadResult::unreadable : LoadResult::gone;
}

void MPresetManager::sayWhyNotLoaded (LoadResult result)
{
    // loaded says nothing. gone reads the tree and list again before its alert; unreadable only
    // alerts.
    if (result == LoadResult::unreadable)
        showAlert (loadTitle, "Couldn't read the preset file.");
    else if (result == LoadResult::gone)
        showChangedElsewhere (loadTitle, fileGoneMessage);
}

bool MPresetManager::loadOrSayWhy (const juce::File& file)
{
    const auto result = tryToLoad (file);
    sayWhyNotLoaded (result);
    return result == LoadResult::loaded;
}

AdvisoryLock MPresetManager::lockPresetsFolder() const
{
    // Waits up to lockWaitMilliseconds. Callers keep the lock in a local for the span of their
    // file work and check isHeld before writing.
    return AdvisoryLock (presetsFolder, lockWaitMilliseconds);
}

bool MPresetManager::writeCurrentState (const juce::File& file)
{
    // The file holds the state with the marker off; where it cannot be
    // written, the marker is put back, since no file holds these settings.
    const bool stateSaysModified = processor.markerEntrySaysModified();
    const bool markerShown = processor.redDotVisible;
    const bool changePending = processor.redDotPending;
    clearRedDot();

    juce::MemoryBlock bytes;
    // The state is taken after the marker is cleared, so the written file holds it off.
    processor.getStateInformation (bytes);
    if (PMUtils::writeWholeFile (file, bytes))
        return true;

    if (stateSaysModified)
        processor.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    processor.redDotVisible = markerShown;
    if (changePending)
        processor.redDotPending = true;
    return false;
}

bool MPresetManager::loadPresetIntoProcessor (const juce::File& file)
{
    // No file at all (a key press in an empty list): nothing to record.
    if (file.getFullPathName().isEmpty() || !loadOrSayWhy (file))
        return false;

    // Only a preset that loaded becomes the current one.
    saveToState (file);
    repaint();
    return true;
}

void MPresetManager::loadPresetWithOffset (int offset)
{
    // A step (the arrows) goes on past presets that cannot be loaded, in its
    // direction; the user hears of them once. Offset 0 loads only its row.
    const int step = offset < 0 ? -1 : 1;
    // notLoaded stays loaded while every try succeeds.
    auto notLoaded = LoadResult::loaded;
    juce::File file;

    // Example: five rows, row 2 selected, offset 1: row 3 is tried; if it cannot be read, row 4
    // is; if that loads, it becomes current and one alert tells of row 3. With no row selected and
    // offset 0 the loop never runs.
    for (int row = firstSelectedRow() + offset; juce::isPositiveAndBelow (row, presetListModel.presetFiles.size());
         row += step)
    {
        const auto result = tryToLoad (fileAtRow (row));
        if (result == LoadResult::loaded)
        {
            file = fileAtRow (row);
            break;
        }

        // Once gone, it stays gone, so a gone preset makes the tree and list be read again even if
        // a later one was only unreadable.
        notLoaded = notLoaded == LoadResult::gone ? notLoaded : result;
        if (offset == 0)
            break;
    }

    // Nothing loaded leaves the selection and the current preset as they were.
    if (file != juce::File())
    {
        listFolderOnce (presetListModel.currentFolder);
        selectRowOfFile (file);
        saveToState (file);
        repaint();
    }

    sayWhyNotLoaded (notLoaded);
}

void MPresetManager::saveToState (const juce::File& file)
{
    // The stored name is made relative to the standard presets folder, taken anew from its path.
    const auto folder = juce::File (PMUtils::standardPresetsFolder().getFullPathName());
    processor.setEXTRAState (PresetNaming::storedNameFor (file, folder), Globals::pPresetName, Globals::pEXTRATree);
    presetApplied = 1;
    clearRedDot();
    currentPresetFile = file;
    showInNameBox (file.getFileNameWithoutExtension());
}

// Like saveToState but leaves the modified marker as it is.
void MPresetManager::showRestoredPreset (const juce::File& file)
{
    keepAsCurrentPreset (file);
    presetApplied = 1;
}

void MPresetManager::finishSave (const juce::File& file)
{
    // The tree and the list show the same: a Save over a favourite while the
    // favourites are shown keeps them shown; otherwise the folder saved into
    // is listed and selected in the tree.
    if (presetListModel.favoritesMode && presetListModel.indexOfFile (file) >= 0)
    {
        // Lists the favourites again, now holding the written file.
        presetListModel.setFavoritesMode (true);
    }
    else
    {
        // Selected where the tree shows it: a save opens no folder.
        MTreeView::ScopedGesture gesture (&presetTree);
        // Zero makes the next listing read the folder again, so the new file shows.
        gestureListed = 0; // the folder holds a new file
        showFolderInTree (presetListModel.currentFolder, false);
    }

    selectRowOfFile (file);
    saveToState (file);
    setPMVisibility (false);
}

// The text is set without a change message and selected whole, so typing replaces it.
void MPresetManager::openNameBox (SaveAsInlinePanel& box, const juce::String& suggestedName)
{
    box.nameEditor.setText (suggestedName, false);
    box.nameEditor.selectAll();
    box.setVisible (true);
    box.grabKeyboardFocus();
    box.nameEditor.grabKeyboardFocus();
}

void MPresetManager::saveButtonClicked()
{
    const int row = firstSelectedRow();
    // No row selected gets a box with one button, so nothing can be confirmed.
    if (row < 0)
    {
        showWarning (overwritePanel, true, "Pick a preset to save!");
        return;
    }

    const auto file = fileAtRow (row);
    // A preset gone before the box opens reads the tree again and reports, without the box.
    if (!file.existsAsFile())
    {
        overwriteFailed (true);
        return;
    }
    showWarning (overwritePanel, false, "Overwrite the preset '" + file.getFileNameWithoutExtension() + "'?");
}

void MPresetManager::saveCurrentPreset()
{
    const int row = firstSelectedRow();
    // A confirm with no row left selected just closes the box.
    if (row < 0)
    {
        overwritePanel.setVisible (false);
        return;
    }

    // Nothing is written without the lock. A preset that another program
    // deleted meanwhile is not brought back, with the lock or without it: the
    // save failed, and the box has nothing left to overwrite.
    const auto file = fileAtRow (row);
    const auto lock = lockPresetsFolder();
    if (!file.existsAsFile())
    {
        hideBoxAndLayOut (overwritePanel);
        overwriteFailed (true);
        return;
    }

    // A lock not held writes nothing and reports a failure with the file still there.
    if (!lock.isHeld() || !writeCurrentState (file))
    {
        overwriteFailed (false);
        return;
    }

    finishSave (file);
}

void MPresetManager::overwriteFailed (bool presetGone)
{
    const auto title = TRANS ("Error whilst saving");
    const auto message = TRANS ("Couldn't overwrite the selected preset!");
    // A gone preset reads the tree and list again first; any other failure only alerts.
    if (presetGone)
        showChangedElsewhere (title, message);
    else
        showAlert (title, message);
}

void MPresetManager::saveAsButtonClicked()
{
    // The button toggles the box: a second press closes it.
    if (saveAsPanel.isVisible())
    {
        saveAsPanel.setVisible (false);
        resized();
        return;
    }

    openNameBox (saveAsPanel, "New Preset");
}

void MPresetManager::saveAsConfirmed (const juce::String& typed)
{
    const auto destination = presetListModel.currentFolder;
    // The listed folder is the destination; one gone by now reads the tree again and reports.
    if (!destination.isDirectory())
    {
        showChangedElsewhere ("Save Preset", destinationGoneMessage);
        return;
    }

    const auto legalName = makeLegalName (typed);
    // A name that makes an empty legal name saves nothing.
    if (legalName.isEmpty())
    {
        showAlert ("Save Preset", "Please enter a name.");
        return;
    }

    // The free name is chosen and taken under one lock: another process's
    // Save as may be choosing at the same time.
    const auto lock = lockPresetsFolder();
    // Checked again under the lock, since the folder may have gone while waiting for it.
    if (!destination.isDirectory())
    {
        showChangedElsewhere ("Save Preset", destinationGoneMessage);
        return;
    }

    // Chosen while holding the lock, so the name cannot be taken between choosing and writing.
    const auto file = PresetNaming::saveAsTarget (destination, legalName);
    if (!lock.isHeld() || !writeCurrentState (file))
    {
        showAlert ("Save Preset", "Couldn't write the preset file.");
        return;
    }

    finishSave (file);
    if (saveAsPanel.isEnabled())
        saveAsPanel.setVisible (false);
    resized();
}

//==============================================================================
bool MPresetManager::isPresetsFolder (const juce::File& folder) const
{
    // Compared ignoring case, whatever the file system does.
    return PresetNaming::sameFolderIgnoringCase (folder, presetsFolder);
}

bool MPresetManager::isRenamableFolder (const juce::File& folder) const
{
    // Only folders below the presets folder: the listed folder may come from a
    // stored preset name, which is outside input.
    return !isPresetsFolder (folder) && folder.getFullPathName().isNotEmpty() && folder.isDirectory() &&
           folder.isAChildOf (presetsFolder);
}

void MPresetManager::showWarning (WarningInlinePanel& box, bool singleButton, const juce::String& message)
{
    // Laid out for the new mode and message before it shows.
    box.singleButtonMode = singleButton;
    box.message = message;
    box.resized();
    box.repaint();
    box.setVisible (true);
}

void MPresetManager::hideBoxAndLayOut (juce::Component& box)
{
    // A disabled box stays visible; the layout runs either way.
    if (box.isEnabled())
        box.setVisible (false);
    resized();
}

// The selected row's file if a row is selected, else the listed folder; in the favourites with no
// selection, an empty item.
MPresetManager::ShownItem MPresetManager::shownItem() const
{
    const int row = firstSelectedRow();
    if (row >= 0)
        return {fileAtRow (row), false};

    // While the favourites are shown, no folder is.
    if (presetListModel.favoritesMode)
        return {};
    return {presetListModel.currentFolder, true};
}

bool MPresetManager::isGone (const ShownItem& shown) const
{
    // An empty file is never gone. A folder counts as gone only inside the presets folder, so the
    // presets folder itself never does.
    if (!shown.isFolder)
        return shown.item != juce::File() && !shown.item.existsAsFile();
    return shown.item.isAChildOf (presetsFolder) && !shown.item.isDirectory();
}

void MPresetManager::showGone (const ShownItem& shown, const juce::String& action)
{
    showChangedElsewhere (action + (shown.isFolder ? " Folder" : " Preset"),
                          shown.isFolder ? folderGoneMessage : fileGoneMessage);
}

void MPresetManager::renameButtonClicked()
{
    // No row selected renames the listed folder instead.
    const int row = firstSelectedRow();
    if (row < 0)
    {
        beginRenameSelectedFile();
        return;
    }

    const auto file = fileAtRow (row);
    if (isGone ({file, false}))
    {
        showGone ({file, false}, "Rename");
        return;
    }

    if (PresetNaming::isDefaultPreset (file))
    {
        showWarning (renameWarningPanel, true, "Cannot rename the Default Preset!");
        return;
    }

    // The warning box is put back to two buttons for later use; it is not shown here.
    renameWarningPanel.singleButtonMode = false;
    renameWarningPanel.resized();
    renameWarningPanel.repaint();
    beginRenameSelectedFile();
}

void MPresetManager::beginRenameSelectedFile()
{
    // Acts on what shownItem gives now, file or folder.
    const auto target = shownItem();
    if (isGone (target))
    {
        renamePanel.setVisible (false);
        showGone (target, "Rename");
        return;
    }

    // The presets folder and any folder outside it cannot be renamed; nothing opens for them.
    if (target.isFolder ? !isRenamableFolder (target.item) : !target.item.existsAsFile())
        return;

    // The button toggles the box; the target is taken only when the box opens.
    const bool wasVisible = renamePanel.isVisible();
    if (!wasVisible)
    {
        renameTarget = target;
        openNameBox (renamePanel,
                     target.isFolder ? target.item.getFileName() : target.item.getFileNameWithoutExtension());
    }

    renamePanel.setVisible (!wasVisible);
    resized();
}

void MPresetManager::renameConfirmed (const juce::String& typed)
{
    // Taking the target clears it, so a second confirm finds an empty item and does nothing.
    const auto target = std::exchange (renameTarget, ShownItem());

    // Everything is checked again: the item may have gone or changed while the box was open.
    if (isGone (target))
        showGone (target, "Rename");
    else if (target.isFolder && isRenamableFolder (target.item))
        renameFolder (target.item, typed);
    else if (!target.isFolder && target.item.existsAsFile() && !PresetNaming::isDefaultPreset (target.item))
        renamePreset (target.item, typed);

    renamePanel.setVisible (false);
}

juce::File MPresetManager::storedPresetFile() const
{
    // The stored name read back as a file under the standard presets folder.
    const auto storedName = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    return PresetNaming::fileForStoredName (storedName, PMUtils::standardPresetsFolder());
}

bool MPresetManager::isCurrentPreset (const juce::File& folder, const juce::String& name) const
{
    const auto current = storedPresetFile();
    // The folder compares by exact path, the name without extension.
    return current.getParentDirectory().getFullPathName() == folder.getFullPathName() &&
           current.getFileNameWithoutExtension() == name;
}

void MPresetManager::followMove (const juce::File& from, const juce::File& to)
{
    // The favourites follow first, whether or not the current preset is under the moved item.
    presetListModel.moveFavorites (from, to);

    // The current preset's stored name follows it; the modified marker stays
    // as it is, since the preset's content did not change.
    const auto current = storedPresetFile();
    // Only the moved item itself or something below it changes the stored name.
    if (current != from && !current.isAChildOf (from))
        return;

    // Example: moving presets/A to presets/B while presets/A/Sub/Mix is current makes
    // presets/B/Sub/Mix the current preset.
    keepAsCurrentPreset (current == from ? to
                                         : juce::File (juce::File::addTrailingSeparator (to.getFullPathName()) +
                                                       current.getRelativePathFrom (from)));
}

// Stores the name, sets currentPresetFile and shows it, without clearing the marker or setting
// presetApplied.
void MPresetManager::keepAsCurrentPreset (const juce::File& file)
{
    processor.setEXTRAState (PresetNaming::storedNameFor (file, PMUtils::standardPresetsFolder()),
                             Globals::pPresetName, Globals::pEXTRATree);
    currentPresetFile = file;
    showInNameBox (file.getFileNameWithoutExtension());
}

bool MPresetManager::moveOnRename (const ShownItem& shown, const juce::File& target, const juce::String& title,
                                   const juce::String& existsMessage, const juce::String& failedMessage)
{
    const auto& item = shown.item;
    // An empty target or the same path is no rename and silently does nothing; a change only of
    // letter case differs in path and goes on.
    if (target == juce::File() || target.getFullPathName() == item.getFullPathName())
        return false;

    const auto lock = lockPresetsFolder();
    if (!lock.isHeld())
    {
        showAlert (title, failedMessage);
        return false;
    }

    // Another program may have had the lock meanwhile.
    if (isGone (shown))
    {
        showGone (shown, "Rename");
        return false;
    }

    // The item itself is left out of the check, so a change only of letter case is not seen as a
    // clash with itself.
    if (PresetNaming::otherItemNamed (target.getParentDirectory(), target.getFileName(), item) != juce::File())
    {
        showAlert (title, existsMessage);
        return false;
    }

    // renameItem never replaces an item that is there.
    if (!renameItem (item, target))
    {
        showAlert (title, failedMessage);
        return false;
    }
    return true;
}

void MPresetManager::renamePreset (const juce::File& file, const juce::String& typed)
{
    const auto oldName = file.getFileNameWithoutExtension();
    const auto legalName = makeLegalName (typed);
    // A name that makes an empty legal name does nothing.
    if (legalName.isEmpty())
        return;

    const auto newFile = PresetNaming::childOf (file.getParentDirectory(), PresetNaming::presetFileName (legalName));
    if (!moveOnRename ({file, false}, newFile, "Rename Preset", "A file with that name already exists.",
                       "Could not rename preset."))
        return;

    // Moves the favourite entry to the new path before the list is rebuilt, so it keeps its star.
    presetListModel.moveFavorites (file, newFile);

    // The favourites are listed again in favourites mode, the folder otherwise.
    if (presetListModel.favoritesMode)
    {
        presetListModel.setFavoritesMode (true);
        const int row = presetListModel.indexOfFile (newFile);
        if (row >= 0)
            presetList.selectRow (row);
    }
    else
    {
        presetListModel.setDirectory (presetListModel.currentFolder);
        presetList.updateContent();
        repaint();
    }

    // Renaming moves the file and writes nothing: the modified marker stays.
    if (isCurrentPreset (newFile.getParentDirectory(), oldName))
        keepAsCurrentPreset (newFile);

    // Selected again after the list was rebuilt.
    const int row = presetListModel.indexOfFile (newFile);
    if (row >= 0)
        presetList.selectRow (row);
}

void MPresetManager::renameFolder (const juce::File& folder, const juce::String& typed)
{
    // One gesture over the whole rename, so the folder is listed once.
    MTreeView::ScopedGesture gesture (&presetTree);
    const auto legalName = makeLegalName (typed);
    if (legalName.isEmpty())
        return;

    const auto newFolder = PresetNaming::childOf (folder.getParentDirectory(), legalName);
    if (!moveOnRename ({folder, true}, newFolder, "Rename Folder", "A folder with that name already exists.",
                       "Could not rename folder."))
        return;

    // followMove carries favourites and the current preset's name to the new path before the tree
    // is rebuilt.
    followMove (folder, newFolder);
    listFolderOnce (newFolder);
    rebuildTree (newFolder);
    resized();
}

void MPresetManager::deleteButtonClicked()
{
    // Cleared first, so a target from an earlier press is never deleted.
    deleteTarget = {};
    const auto target = shownItem();
    if (isGone (target))
    {
        showGone (target, "Delete");
        return;
    }

    if (!target.isFolder)
    {
        const auto& file = target.item;
        if (!file.existsAsFile())
            return;

        deleteTarget = target;
        // The default preset gets a box with one button; deletePreset refuses it even if
        // confirmed.
        if (PresetNaming::isDefaultPreset (file))
            showWarning (deletePanel, true, "Cannot delete the Default Preset!");
        else
            showWarning (deletePanel, false, "Delete preset '" + file.getFileNameWithoutExtension() + "'?");
        return;
    }

    // Only folders that could be renamed can be deleted, so never the presets folder itself.
    if (isRenamableFolder (target.item))
    {
        deleteTarget = target;
        showWarning (deletePanel, false, "Delete folder '" + target.item.getFileName() + "'?");
    }
}

void MPresetManager::deleteConfirmed()
{
    // Taken and cleared at once, so a second confirm does nothing.
    const auto target = std::exchange (deleteTarget, ShownItem());

    deletePanel.setVisible (false);
    if (isGone (target))
        showGone (target, "Delete");
    else if (target.isFolder && isRenamableFolder (target.item))
        deleteFolder (target.item);
    else if (!target.isFolder && target.item.existsAsFile())
        deletePreset (target.item);
}

void MPresetManager::deletePreset (const juce::File& file)
{
    // The default preset is never removed.
    if (PresetNaming::isDefaultPreset (file))
        return;

    if (!removeItem (file))
    {
        showAlert ("Delete Preset", "Could not delete preset.");
        return;
    }

    // The view stays what it was: the favourites are listed again without
    // the deleted one (which stays a favourite), or the folder is.
    if (presetListModel.favoritesMode)
    {
        // Lists the favourites again; no row stays selected, so Delete is off.
        presetListModel.setFavoritesMode (true);
        deleteButton.setEnabled (false);
    }
    else
    {
        presetListModel.setDirectory (presetListModel.currentFolder);
    }
    presetList.updateContent();
    presetList.deselectAllRows();
}

void MPresetManager::deleteFolder (const juce::File& folder)
{
    // One gesture: the parent is listed once, though rebuildTree selects it again.
    MTreeView::ScopedGesture gesture (&presetTree);
    if (!removeItem (folder))
    {
        showAlert ("Delete Folder", "Could not delete folder.");
        return;
    }

    const auto parent = folder.getParentDirectory();
    listFolderOnce (parent);
    rebuildTree (parent);
    resized();
}

bool MPresetManager::removeItem (const juce::File& item) const
{
    // Nothing is removed without the lock.
    const auto lock = lockPresetsFolder();
    if (!lock.isHeld())
        return false;

    // A folder's content goes whatever its names: the framework's own delete
    // lists them, which names that are not UTF-8 make it misread.
    return item.isDirectory() ? item.moveToTrash() || FolderListing::deleteRecursively (item)
                              : item.moveToTrash() || item.deleteFile();
}

juce::File MPresetManager::makeNewFolder (const juce::File& parent) const
{
    // Nothing is made without the lock, or in a parent that is not a directory.
    const auto lock = lockPresetsFolder();
    if (!lock.isHeld() || !parent.isDirectory())
        return {};

    // Only the new folder itself is made: a parent that is gone by now is not
    // made again.
    const auto candidate = PresetNaming::freeNewFolderName (parent);
    // mkdir fails on a name that exists, so a folder made meanwhile under that name gives an empty
    // result; the process umask trims the 0777 mode.
    return ::mkdir (candidate.getFullPathName().toRawUTF8(), 0777) == 0 ? candidate : juce::File();
}

void MPresetManager::newFolderButtonClicked()
{
    // While the favourites are shown, no folder is.
    if (presetListModel.favoritesMode)
        return;

    const auto parent = presetListModel.currentFolder;
    MTreeView::ScopedGesture gesture (&presetTree);

    // New folders go below the presets folder only. Without a new folder the
    // rename box is not offered: it would rename what is selected or listed.
    const bool inPresets = isInPresets (parent);
    // A parent outside the presets folder gets no folder.
    const auto created = inPresets ? makeNewFolder (parent) : juce::File();
    if (created == juce::File())
    {
        // A parent in the presets folder that is gone reads the tree again; any other failure only
        // alerts.
        if (inPresets && !parent.isDirectory())
            showChangedElsewhere ("New Folder", destinationGoneMessage);
        else
            showAlert ("New Folder", "Could not create folder.");
        return;
    }

    // The new folder is listed, then selected by the rebuilt tree under the same gesture.
    listFolderOnce (created);
    rebuildTree (created);
    resized();
    if (onFolderSelected)
        onFolderSelected (created);

    // The new folder lists no rows, so shownItem gives the folder and the rename box opens for it.
    beginRenameSelectedFile();
}
