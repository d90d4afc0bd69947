#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "controls/ButtonLAF.h"
#include "files/AdvisoryLock.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/KeysStayInside.h"
#include "presets/LookAndFeel_MTree.h"
#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/MTreeView.h"
#include "presets/MTreeViewItem.h"
#include "presets/PresetListHost.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/SuperRootItem.h"
#include "presets/TreeEditorLAF.h"
#include "presets/WarningInlinePanel.h"

class PluginProcessor;

// The preset browser: a transparent panel over the editor's upper half. Its
// top bar (name box between two arrows, with the modified marker) is always
// shown; the name box opens the folder tree, the preset list and the file
// buttons below it. Preset files hold exactly the processor's state bytes;
// the panel never looks inside one. Message thread only.
class MPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
public:
    using WarningInlinePanel = ::WarningInlinePanel;
    using SaveAsInlinePanel = ::SaveAsInlinePanel;
    using AlertHandler = std::function<void (const juce::String& title, const juce::String& message)>;

    explicit MPresetManager (PluginProcessor& processor);
    ~MPresetManager() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    // Opens (true) or closes the browser; the top bar stays.
    void setPMVisibility (bool show);
    // Clears the modified marker: the sound is the named preset's again.
    void clearRedDot();
    // Builds a new folder tree; a non-empty folder is opened and selected.
    void rebuildTree (const juce::File& folderToSelect);
    // Shows the stored preset name in the name box.
    void updatePresetNameBox();

    // Calls the function on the item, then on its whole subtree (parents first).
    static void forEachSubtree (MTreeViewItem& item, const std::function<void (MTreeViewItem&)>& function);
    // Depth-first search for the folder's item, opening every item it passes.
    static MTreeViewItem* findItemForDir (MTreeViewItem* start, const juce::File& folder);

    // Loading and saving. A load that cannot read the file, or whose bytes
    // the processor does not take, changes nothing and says so (false).
    void saveToState (const juce::File& file);
    // A restored state (an A/B switch) names the file: it becomes the current
    // preset, with the marker the state brought, and the editor refreshes.
    void showRestoredPreset (const juce::File& file);
    bool loadPresetIntoProcessor (const juce::File& file);
    void loadPresetWithOffset (int offset);
    void saveCurrentPreset();

    // Renaming.
    void beginRenameSelectedFile();
    static juce::String makeLegalName (const juce::String& typed);

    //==========================================================================
    int presetApplied = 0; // set by every load and save; the editor's paint resets it
    juce::File currentPresetFile;

    // How file errors reach the user: an asynchronous alert with one "OK".
    AlertHandler showAlert;

    // How long a file action waits for another process that holds the
    // presets folder; then it writes nothing and says so.
    int lockWaitMilliseconds = AdvisoryLock::waitMilliseconds;

private:
    std::unique_ptr<juce::PropertiesFile> settingsFile;

public:
    std::function<void (const juce::File&)> onFolderSelected;

    LookAndFeel_MTree treeLookAndFeel;
    juce::File presetsFolder;
    juce::File favoritesFolder;
    MTreeView presetTree;
    MTreeViewItem* presetsRootItem = nullptr;
    FavoritesTreeItem* favoritesItem = nullptr;
    SuperRootItem* treeRoot = nullptr; // owned: deleting it deletes every item

    MListBoxModel presetListModel;
    MListBox presetList;

    LAFs::ButtonLAF newFolderLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton newFolderButton;
    LAFs::ButtonLAF deleteLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton deleteButton;
    LAFs::ButtonLAF renameLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton renameButton;
    LAFs::ButtonLAF closeLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton closeButton; // visible exactly while the browser is open
    LAFs::ButtonLAF previousPresetLAF{LAFs::ButtonLAF::prevPresetBtn, false};
    juce::ToggleButton previousPresetButton;
    LAFs::ButtonLAF nextPresetLAF{LAFs::ButtonLAF::nextPresetBtn, false};
    juce::ToggleButton nextPresetButton;

    PluginProcessor& processor;

    LAFs::ButtonLAF presetNameLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton presetNameBox;

    float dimAlpha = 0.0f; // the wash: 0.7 while open

    LAFs::ButtonLAF saveLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton saveButton;

    WarningInlinePanel overwritePanel;
    WarningInlinePanel deletePanel;
    WarningInlinePanel renameWarningPanel;

    LAFs::ButtonLAF saveAsLAF{LAFs::ButtonLAF::textBtn, false};
    juce::ToggleButton saveAsButton;

    TreeEditorLAF nameEditorLookAndFeel;
    SaveAsInlinePanel saveAsPanel;
    SaveAsInlinePanel renamePanel;

    static constexpr int redDotRepaintTimer = 0;

private:
    // What the list's handlers call back into.
    struct ListHost : PresetListHost
    {
        explicit ListHost (MPresetManager& panel) : owner (panel) {}
        bool loadPresetIntoProcessor (const juce::File& file) override { return owner.loadPresetIntoProcessor (file); }
        void loadPresetWithOffset (int offset) override { owner.loadPresetWithOffset (offset); }
        void setPMVisibility (bool show) override { owner.setPMVisibility (show); }
        void repaintBrowser() override { owner.repaint(); }
        void focusFolderTree() override { owner.presetTree.grabKeyboardFocus(); }
        void setDeleteEnabled (bool enabled) override { owner.deleteButton.setEnabled (enabled); }
        void rebuildTree (const juce::File& folder) override { owner.rebuildTree (folder); }
        void selectFavoritesItem() override;
        MPresetManager& owner;
    };
    ListHost listHost{*this};

    KeysStayInside keysStayInside{*this, presetList, [this] { return closeButton.isVisible(); }};

    // What Rename and Delete act on: the selected preset, or without a
    // selection the listed folder (none while the favourites are listed).
    struct ShownItem
    {
        juce::File item;
        bool isFolder = false;
    };

    // What the delete and rename boxes named when they were shown: confirming
    // acts on that, whatever the list and the tree show by then.
    ShownItem deleteTarget;
    ShownItem renameTarget;

    // The tree gesture the list was last listed in (see MTreeView::ScopedGesture).
    int gestureListed = 0;

    // The processor's restores the name box has seen: a host's restore
    // names another preset, on whatever thread it came.
    int restoresShown = 0;
    void followRestores();

    void buildTree();
    void folderSelected (const juce::File& folder);
    // Lists a folder and refreshes the list, unless the tree's current gesture
    // has listed it already (one action lists a folder once).
    void listFolderOnce (const juce::File& folder);
    void createSettingsFile();
    void wireList();
    void wireButtons();
    void setUpButton (juce::ToggleButton& button, LAFs::ButtonLAF& laf, const juce::String& text);
    void addInlineBox (juce::Component& box);

    // Another browser, instance or program changed what is shown: the tree and
    // the list are read again and the user is told.
    void showChangedElsewhere (const juce::String& title, const juce::String& message);
    // Reads the favourites, the folder tree and the list again, keeping the
    // folders' openness, the listed folder (or its nearest existing parent)
    // or the favourites, and the selected row where they still exist. A
    // preset to reveal that exists is shown instead, selected in its folder.
    void rereadTreeAndList (const juce::File& presetToReveal = {});
    // Selects the folder's item, opening the items down to it, and lists it.
    void showFolderInTree (const juce::File& folder, bool openPath = true);
    void showFavoritesInTree();
    // The folder's item, found down its own path and opened there when asked.
    MTreeViewItem* itemOnPathTo (const juce::File& folder, bool openPath);
    juce::File nearestExistingFolder (juce::File folder) const;
    bool isInPresets (const juce::File& file) const;

    // Top bar.
    void presetNameBoxClicked();
    // Shows an existing preset (or folder) of the presets folder: its folder
    // selected in the tree and listed, its row selected. False for anything else.
    bool revealPreset (const juce::File& file);
    void showRowOf (const juce::File& file);
    void stepPreset (int offset);
    int nameBoxHeight() const { return presetNameBox.getHeight(); }
    juce::Rectangle<int> redDotRepaintArea() const;
    void layOutTree();

    // Tree keys.
    bool treeKeyPressed (const juce::KeyPress& key);
    void moveIntoList();
    void enableDeleteForSelectedFavourite();

    // Loading and saving.
    int firstSelectedRow() const;
    juce::File fileAtRow (int row) const;
    void selectRowOfFile (const juce::File& file);
    // False, changing nothing, when the file cannot be read or the processor
    // does not take its bytes as its state.
    bool applyPresetBytes (const juce::File& file);
    enum class LoadResult
    {
        loaded,
        unreadable,
        gone
    };
    LoadResult tryToLoad (const juce::File& file);
    void sayWhyNotLoaded (LoadResult result);
    // As applyPresetBytes, telling the user why when it fails.
    bool loadOrSayWhy (const juce::File& file);
    void showInNameBox (const juce::String& name);
    AdvisoryLock lockPresetsFolder() const;
    // Writes the current state with the modified marker cleared; on failure
    // the marker is as it was. The caller holds the presets folder's lock.
    bool writeCurrentState (const juce::File& file);
    // After a successful write: list the folder again, select and record the file, close.
    void finishSave (const juce::File& file);
    // Shows a name box with the suggestion selected, so typing replaces it.
    void openNameBox (SaveAsInlinePanel& box, const juce::String& suggestedName);
    void saveButtonClicked();
    // "Couldn't overwrite the selected preset!"; where the preset is gone, the
    // tree and the list are read again too.
    void overwriteFailed (bool presetGone);
    void saveAsButtonClicked();
    void saveAsConfirmed (const juce::String& typed);

    // Renaming, deleting, new folders.
    bool isPresetsFolder (const juce::File& folder) const;
    bool isRenamableFolder (const juce::File& folder) const;
    void renameButtonClicked();
    void renameConfirmed (const juce::String& typed);
    // Moves the item to the target unless that is the same path or its name is
    // taken by another item (letter case ignored); false when nothing moved
    // (an alert says why, if needed).
    bool moveOnRename (const ShownItem& shown, const juce::File& target, const juce::String& title,
                       const juce::String& existsMessage, const juce::String& failedMessage);
    void renamePreset (const juce::File& file, const juce::String& typed);
    void renameFolder (const juce::File& folder, const juce::String& typed);
    juce::File storedPresetFile() const;
    bool isCurrentPreset (const juce::File& folder, const juce::String& name) const;
    // Favourites and the current preset's stored name follow a preset or a
    // folder that was moved or renamed.
    void followMove (const juce::File& from, const juce::File& to);
    // The current preset under a new name or place: its sound did not
    // change, so the modified marker stays as it is.
    void keepAsCurrentPreset (const juce::File& file);
    ShownItem shownItem() const;
    // A shown preset or folder below the presets folder that is no longer there.
    bool isGone (const ShownItem& shown) const;
    void showGone (const ShownItem& shown, const juce::String& action);
    void deleteButtonClicked();
    void deleteConfirmed();
    void deletePreset (const juce::File& file);
    void deleteFolder (const juce::File& folder);
    // To the trash, or deleted where that fails; under the presets folder's lock.
    bool removeItem (const juce::File& item) const;
    // The first free "New Folder" in the parent, made under the lock; none on failure.
    juce::File makeNewFolder (const juce::File& parent) const;
    void newFolderButtonClicked();
    void showWarning (WarningInlinePanel& box, bool singleButton, const juce::String& message);
    void hideBoxAndLayOut (juce::Component& box);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPresetManager)
};
