#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/MTreeViewItem.h"

#include <functional>
#include <memory>

// The preset browser's folder tree: a scrolling column of MTreeViewItem rows
// with open/close marks, mouse selection, row drags and drop targets.
//
// Keys go to onKeyPress (installed by the owner) and are always consumed, so
// neither the view nor its viewport navigate by themselves; the owner drives
// the view through moveSelectedRow, moveByPages and toggleOpenSelectedItem.
class MTreeView : public juce::Component,
                  public juce::SettableTooltipClient,
                  public juce::FileDragAndDropTarget,
                  public juce::DragAndDropTarget
{
public:
    explicit MTreeView (const juce::String& componentName = {});
    ~MTreeView() override;

    std::function<bool (const juce::KeyPress&)> onKeyPress;

    // Told, with a title and a message for the user, when a drop found its
    // target folder or what it carries gone: the tree was out of date. Items
    // may be deleted by the time it returns, so it is called last. Without
    // it the message goes to MTreeViewItem::showDropAlert.
    std::function<void (const juce::String& title, const juce::String& message)> onChangedElsewhere;

    enum ColourIds
    {
        backgroundColourId = 0x1000500,
        linesColourId = 0x1000501,
        dragAndDropIndicatorColourId = 0x1000502,
        selectedItemBackgroundColourId = 0x1000503,
        oddItemsColourId = 0x1000504,
        evenItemsColourId = 0x1000505
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                               juce::Colour background, bool isOpen, bool isMouseOver) = 0;
        virtual bool areLinesDrawnForMTreeView (MTreeView&) = 0;
        virtual int getMTreeViewIndentSize (MTreeView&) = 0;
    };

    //==============================================================================
    void setRootItem (MTreeViewItem* newRootItem);
    MTreeViewItem* getRootItem() const noexcept { return rootItem; }
    void setRootItemVisible (bool shouldBeVisible);
    bool isRootItemVisible() const noexcept { return rootItemVisible; }
    void setDefaultOpenness (bool isOpenByDefault);
    bool areItemsOpenByDefault() const noexcept { return defaultOpenness; }
    void setIndentSize (int newIndentSize);
    int getIndentSize() const noexcept;
    bool areOpenCloseButtonsVisible() const noexcept { return openCloseButtonsVisible; }
    bool isMultiSelectEnabled() const noexcept { return multiSelectEnabled; }

    int getNumRowsInTree() const;
    MTreeViewItem* getItemOnRow (int index) const;
    MTreeViewItem* getSelectedItem (int index) const;
    int getNumSelectedItems() const;
    MTreeViewItem* getItemAt (int yInView) const;

    void scrollToKeepItemVisible (const MTreeViewItem* item);
    void moveSelectedRow (int delta);
    void moveByPages (int numPages);
    void toggleOpenSelectedItem();

    juce::Viewport* getViewport() const noexcept;
    // The row component showing an item, when the item's row is on screen.
    juce::Component* getItemComponent (const MTreeViewItem* item) const;

    // Items report structural changes and their own deletion here.
    void itemsChanged();
    void itemBeingDeleted (const MTreeViewItem* item);
    // Lays the rows out at once instead of on the next message.
    void updateLayoutNow();

    // One action on the tree may report the same folder to the items' handler
    // more than once: a press selects the row and then clicks it, and a drop
    // reports its target at once and again when the rebuilt tree selects it.
    // The reports of one gesture share its serial (0 outside any), so that a
    // handler can skip work it has already done for the gesture.
    int getCurrentGesture() const noexcept { return currentGesture; }

    // Marks a gesture for its lifetime: a new one, or the one given (which
    // carries a gesture into a call posted for later). Inside another gesture
    // it changes nothing.
    class ScopedGesture
    {
    public:
        explicit ScopedGesture (MTreeView* view, int serial = 0);
        ~ScopedGesture();

    private:
        juce::Component::SafePointer<MTreeView> view;
        bool opened = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedGesture)
    };

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // Where a drop at a point in the view would go: into item at insertIndex.
    struct InsertPoint
    {
        InsertPoint (MTreeView& view, const juce::StringArray& files, const SourceDetails& details);

        juce::Point<int> pos;
        MTreeViewItem* item = nullptr;
        int insertIndex = 0;
    };

    class MTreeViewport;
    class ContentComponent;
    class ItemComponent;
    class InsertPointHighlight;
    class TargetGroupHighlight;

private:
    friend class MTreeViewItem;

    void showDragHighlight (const InsertPoint& insertPos);
    void hideDragHighlight() noexcept;
    juce::Rectangle<int> viewportArea() const;
    void handleDrag (const juce::StringArray& files, const SourceDetails& details);
    void handleDrop (const juce::StringArray& files, const SourceDetails& details);
    bool isRowOfAGoneFolder (int yInView) const;
    bool isDragInterested (MTreeViewItem* item, const juce::StringArray& files, const SourceDetails& details) const;

    std::unique_ptr<MTreeViewport> viewport;
    MTreeViewItem* rootItem = nullptr;
    std::unique_ptr<InsertPointHighlight> dragInsertPointHighlight;
    std::unique_ptr<TargetGroupHighlight> dragTargetGroupHighlight;
    int indentSize = -1;
    bool defaultOpenness = false;
    bool rootItemVisible = true;
    bool multiSelectEnabled = false;
    bool openCloseButtonsVisible = true;
    int currentGesture = 0;
    int lastGesture = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeView)
};
