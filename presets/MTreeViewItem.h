#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MTreeView;

// One folder of the preset browser's tree. An item lists its own sub-folders
// whenever it opens, so the tree always reflects the file system of that
// moment. The component base is never shown; the tree view paints items
// through paintItem.
//
// onFolderSelected is the panel's folder-selection handler; every child an
// item creates gets a copy. One click may call it two or three times with the
// same folder, so it must be idempotent.
class MTreeViewItem : private juce::Component
{
public:
    using FolderHandler = std::function<void (const juce::File&)>;
    using MoveHandler = std::function<void (const juce::File& from, const juce::File& to)>;

    MTreeViewItem (const juce::File& folderToShow, FolderHandler handler);
    ~MTreeViewItem() override;

    juce::File folder;
    FolderHandler onFolderSelected;
    // Told of every preset or folder a drop moved (not copied), so that what
    // refers to it by path can follow; every child an item creates gets a copy.
    MoveHandler onItemMoved;
    MTreeView* ownerView = nullptr;
    MTreeViewItem* parentItem = nullptr;
    juce::OwnedArray<MTreeViewItem> subItems;
    int openness = opennessDefault;
    int y = 0;
    int itemHeight = 20; // written by the panel at every layout
    int totalHeight = 0;
    int itemWidth = 50; // written by the panel; negative reaches the view's right edge
    int totalWidth = 0;
    bool selected = false;
    bool drawLinesInside = false;
    bool drawLinesSet = false;

    enum Openness
    {
        opennessDefault = 0,
        opennessClosed = 1,
        opennessOpen = 2
    };

    //==============================================================================
    virtual bool mightContainSubItems();
    virtual juce::String getUniqueName() const;
    virtual void itemOpennessChanged (bool isNowOpen);
    virtual int getItemWidth() const;
    virtual bool canBeSelected() const;
    virtual std::unique_ptr<juce::Component> createItemComponent();
    virtual void paintItem (juce::Graphics& g, int width, int height);
    virtual void paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour background,
                                       bool isMouseOver);
    virtual void paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line);
    virtual void paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line);
    virtual bool customComponentUsesMTreeViewMouseHandler() const;
    virtual void itemClicked (const juce::MouseEvent& e);
    virtual void itemDoubleClicked (const juce::MouseEvent& e);
    virtual void itemSelectionChanged (bool isNowSelected);
    virtual void ownerViewChanged (MTreeView* newOwner);
    virtual juce::String getTooltip();
    virtual juce::String getAccessibilityName();
    // Drag and drop. Dragging moves, Shift copies; files from outside are
    // always copied in. Only folders and presets inside the tree's presets
    // folder (the folder of the root's top-level item) are moved or copied,
    // and only into folders inside it.
    virtual juce::var getDragSourceDescription();
    virtual bool isInterestedInFileDrag (const juce::StringArray& files);
    virtual void filesDropped (const juce::StringArray& files, int insertIndex);
    virtual bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details);
    virtual void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex);

    //==============================================================================
    int getNumSubItems() const noexcept { return subItems.size(); }
    MTreeViewItem* getSubItem (int index) const noexcept { return subItems[index]; }
    MTreeViewItem* getParentItem() const noexcept { return parentItem; }
    MTreeView* getOwnerView() const noexcept { return ownerView; }
    int getIndexInParent() const;

    void addSubItem (MTreeViewItem* newItem, int insertPosition = -1);
    void removeSubItem (int index);
    void removeAllSubItemsFromList();

    bool isOpen() const noexcept;
    void setOpen (bool shouldBeOpen);
    void setOpenness (int newOpenness);

    bool isSelected() const noexcept { return selected; }
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst,
                      juce::NotificationType notify = juce::sendNotification);
    void deselectAllRecursively (MTreeViewItem* itemToIgnore);

    std::unique_ptr<juce::XmlElement> getOpennessState (bool canReturnNull) const;
    void restoreOpennessState (const juce::XmlElement& e);
    bool isFullyOpen() const noexcept;

    // Layout and queries for the tree view.
    void updatePositions (int newY);
    juce::Rectangle<int> getItemPosition (bool relativeToTreeViewTopLeft) const;
    int getRowNumberInTree() const;
    int getNumRows() const;
    MTreeViewItem* getItemOnRow (int index);
    MTreeViewItem* getSelectedItemWithIndex (int index);
    int countSelectedItemsRecursively (int depth) const;
    void setOwnerView (MTreeView* newOwner);
    int getIndentX() const;
    int getNumAncestors() const;
    MTreeViewItem* getTopLevelItem();
    void treeHasChanged() const;
    void repaintItem() const;

    // Reads a folder description {"kind": "dir", "path": ...}; false for
    // anything else, leaving the folder untouched.
    static bool parseDirDrag (const juce::var& description, juce::File& folder);
    // Reads a presets description {"kind": "files", "paths": [...]}; true when
    // it names at least one file. A path that is not absolute or holds "." or
    // ".." parts is read as an empty file, which no drop accepts.
    static bool parseFilesDrag (const juce::var& description, juce::Array<juce::File>& files);
    // An existing file with the preset extension that is not the default preset.
    static bool isPresetFile (const juce::File& file);

    // The item stands for a folder that is no longer there (renamed, moved or
    // deleted elsewhere); never the Favorites item, whose folder never exists.
    bool isFolderGone() const;
    // Tells the user that what a drop was aimed at or carried is gone, through
    // the tree's onChangedElsewhere, which reads the tree again. Call it last:
    // this item may be deleted by then.
    void reportChangedElsewhere (const juce::String& title, const juce::String& message) const;
    // A drag the item refused: reported as above when it was refused because
    // its target or what it carries is gone, ignored otherwise.
    void reportGoneFromDrag (const juce::DragAndDropTarget::SourceDetails& details) const;
    // The alert title of an internal drop: the kind of what is dragged, moved
    // or copied by the Shift key.
    static juce::String dropTitle (const juce::DragAndDropTarget::SourceDetails& details);

    // Where drop failures are reported: the framework's asynchronous warning
    // box unless replaced (tests watch it).
    using AlertHandler = std::function<void (const juce::String& title, const juce::String& message)>;
    static AlertHandler showDropAlert;

    // Rebuilds the tree after a drop and selects the folder, on the next message.
    void refreshEntireTreeAsyncSelect (const juce::File& folderToSelect);
    // Rebuilds this item's subtree at once and selects this item.
    void refreshWholeTreeAndSelect (const juce::File& folderToSelect);

    // Depth-first search for the item of a folder, opening (and so scanning)
    // every item it passes; null when none stands for the folder.
    static MTreeViewItem* findItemForFolder (MTreeViewItem* start, const juce::File& folderToFind);

    // The folder's sub-folders that get an item: not dot-named, not hidden and
    // not a link back to a folder on the way down from the root (links are
    // otherwise followed, so a cycle of links cannot grow the tree without end).
    juce::Array<juce::File> visibleSubFolders (bool stopAtFirst) const;

protected:
    // The folder whose lock guards changes below this item when it is a
    // top-level item: its own.
    virtual juce::File folderToLock() const { return folder; }

private:
    void rescan();
    const MTreeViewItem& topLevelItemBelowRoot() const;
    juce::File presetsFolderOfTree() const;
    juce::File lockFolderOfTree() const;
    bool isInsidePresets (const juce::File& f) const;
    bool acceptsFolder (const juce::File& dragged) const;
    bool acceptsPresets (const juce::Array<juce::File>& files) const;
    void dropFolder (const juce::File& dragged, bool copy);
    void dropPresets (const juce::Array<juce::File>& files, bool copy);
    // Under the lock, before a drop acts: true when the target folder and
    // every dragged item are still there; otherwise nothing is done and the
    // user is told.
    bool stillThereForDrop (const juce::Array<juce::File>& dragged, bool folders, const juce::String& title) const;
    void showTargetAfterDrop (const juce::File& target);
    void reportMove (const juce::File& from, const juce::File& to) const;
    std::vector<std::string> realFoldersOnTheWay() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};
