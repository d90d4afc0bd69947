/*
 * Shows a tree of MTreeViewItem objects in a scrolling viewport, creating an ItemComponent only
 * for rows that intersect the visible area. MTreeViewport lays the items out (updatePositions and
 * the content size), either at once or on the next message-loop pass.
 * ContentComponent::updateComponents then adds, moves and discards row components, which live in a
 * map keyed by item pointer. ContentComponent handles all mouse input for the rows: open/close
 * clicks, selection and starting drags. MTreeView takes file and item drops, works out an
 * InsertPoint and shows two highlight components; accessibility presents the tree as a one-column
 * table. ScopedGesture gives every call made during one user action a shared serial.
 */
#include "presets/MTreeView.h"

#include <map>
#include <set>

//==============================================================================
class MTreeView::ItemComponent : public juce::Component, public juce::TooltipClient
{
public:
    // Holds references to the view and the item, so the row must be destroyed before either of
    // them; updateComponents and itemBeingDeleted erase rows from the owning map.
    ItemComponent (MTreeView& ownerView, MTreeViewItem& itemToRepresent) : owner (ownerView), item (itemToRepresent)
    {
        // The content component does all mouse handling.
        setInterceptsMouseClicks (false, false);
        setTitle (item.getAccessibilityName());
    }

    MTreeViewItem& getRepresentedItem() const noexcept { return item; }

    // Repaints only when the hover state really changes, so repeated mouse moves over the same
    // button cause no extra painting.
    void setMouseIsOverButton (bool isOver)
    {
        if (mouseIsOverButton != isOver)
        {
            mouseIsOverButton = isOver;
            repaint();
        }
    }

    bool isMouseOverButton() const noexcept { return mouseIsOverButton; }

    void paint (juce::Graphics& g) override
    {
        const int indent = item.getIndentX();
        const int rowHeight = item.itemHeight;
        // A negative itemWidth means the item fills the rest of the row after its indent.
        const int itemW = item.itemWidth < 0 ? getWidth() - indent : item.itemWidth;

        {
            juce::Graphics::ScopedSaveState ss (g);
            // Moves the origin past the indent so paintItem draws in item-local coordinates
            // starting at the item's own left edge.
            g.setOrigin (indent, 0);

            if (g.reduceClipRegion (0, 0, getWidth(), getWidth()))
            {
                // Selected rows get the selection colour; the others alternate by row number, so
                // row 0 uses oddItemsColourId and row 1 uses evenItemsColourId.
                if (item.isSelected())
                    g.fillAll (owner.findColour (selectedItemBackgroundColourId));
                else
                    g.fillAll (
                        owner.findColour ((item.getRowNumberInTree() % 2 == 0) ? oddItemsColourId : evenItemsColourId));
                item.paintItem (g, itemW, rowHeight);
            }
        }

        // Depth counts visible ancestors. With the root hidden, its children have one ancestor but
        // depth 0, so their button sits in the first indent column; the hidden root itself gets -1
        // and no button.
        const int depth = item.getNumAncestors() - (owner.isRootItemVisible() ? 0 : 1);
        if (depth >= 0 && owner.areOpenCloseButtonsVisible() && item.mightContainSubItems())
        {
            const int indentSize = owner.getIndentSize();
            // A transparent view background is replaced by white, so the button always gets an
            // opaque colour to paint against.
            auto background = owner.findColour (backgroundColourId);
            if (background.isTransparent())
                background = juce::Colours::white;
            // The saved state has been restored, so x is measured from the row's left edge: depth
            // 2 with indent 8 gives a button at x 16, 8 wide, and the full row height.
            item.paintOpenCloseButton (
                g, juce::Rectangle<float> ((float)(depth * indentSize), 0.0f, (float)indentSize, (float)rowHeight),
                background, mouseIsOverButton);
        }
    }

    juce::String getTooltip() override { return item.getTooltip(); }

    class ItemAccessibilityHandler;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    MTreeView& owner;
    MTreeViewItem& item;
    bool mouseIsOverButton = false;
};

//==============================================================================
class MTreeView::ItemComponent::ItemAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Registers the row as a tree item with focus, press, showMenu and toggle actions, plus a cell
    // interface that reports its level and its disclosed children.
    explicit ItemAccessibilityHandler (ItemComponent& rowToWrap)
        : juce::AccessibilityHandler (rowToWrap, juce::AccessibilityRole::treeItem, actionsFor (rowToWrap),
                                      {std::make_unique<ItemCellInterface> (rowToWrap)}),
          row (rowToWrap)
    {
    }

    juce::String getTitle() const override { return row.item.getAccessibilityName(); }
    juce::String getHelp() const override { return row.item.getTooltip(); }

    juce::AccessibleState getCurrentState() const override
    {
        auto& item = row.item;
        // Each row starts from the base state marked offscreen, then adds selectable, selected,
        // and expanded or collapsed according to the item.
        auto state = juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();
        if (item.canBeSelected())
            state = state.withSelectable();
        if (item.isSelected())
            state = state.withSelected();
        if (item.mightContainSubItems())
        {
            state = state.withExpandable();
            state = item.isOpen() ? state.withExpanded() : state.withCollapsed();
        }
        return state;
    }

    class ItemCellInterface : public juce::AccessibilityCellInterface
    {
    public:
        explicit ItemCellInterface (ItemComponent& r) : row (r) {}

        int getDisclosureLevel() const override
        {
            // Uses the same depth rule as paint, so with the root hidden its children are at level
            // 0.
            return row.item.getNumAncestors() - (row.owner.isRootItemVisible() ? 0 : 1);
        }

        const juce::AccessibilityHandler* getTableHandler() const override
        {
            return row.owner.getAccessibilityHandler();
        }

        std::vector<const juce::AccessibilityHandler*> getDisclosedRows() const override
        {
            std::vector<const juce::AccessibilityHandler*> disclosed;
            // Only children that currently have a row component are listed; open children scrolled
            // out of view have none and are skipped.
            if (row.item.isOpen())
                for (auto* sub : row.item.subItems)
                    if (auto* c = row.owner.getItemComponent (sub))
                        if (auto* h = c->getAccessibilityHandler())
                            disclosed.push_back (h);
            return disclosed;
        }

    private:
        ItemComponent& row;
    };

private:
    // Builds a synthetic left-click-style event at the item's position, with the view as both
    // event and originator component and a click count of 0, so itemClicked can run without real
    // mouse input.
    static juce::MouseEvent eventFor (ItemComponent& r, juce::ModifierKeys mods)
    {
        const auto at = r.item.getItemPosition (false).getPosition().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &r.owner, &r.owner, now, at, now, 0, false);
    }

    static juce::AccessibilityActions actionsFor (ItemComponent& r)
    {
        // The lambdas hold a SafePointer because an action may be invoked after the row has been
        // erased; each one does nothing once the pointer is null.
        juce::Component::SafePointer<ItemComponent> safe (&r);
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::focus,
                        [safe]
                        {
                            if (safe != nullptr)
                                safe->owner.scrollToKeepItemVisible (&safe->item);
                        })
            .addAction (juce::AccessibilityActionType::press,
                        [safe]
                        {
                            if (safe == nullptr)
                                return;
                            // Wraps the click in a gesture so that everything it triggers shares
                            // one gesture serial.
                            ScopedGesture gesture (&safe->owner);
                            safe->item.itemClicked (eventFor (*safe, juce::ModifierKeys::leftButtonModifier));
                        })
            .addAction (juce::AccessibilityActionType::showMenu,
                        [safe]
                        {
                            if (safe == nullptr)
                                return;
                            ScopedGesture gesture (&safe->owner);
                            safe->item.itemClicked (eventFor (*safe, juce::ModifierKeys::popupMenuClickModifier));
                        })
            .addAction (juce::AccessibilityActionType::toggle,
                        [safe]
                        {
                            if (safe == nullptr)
                                return;
                            const bool select = !safe->item.isSelected();
                            auto& owner = safe->owner;
                            auto& item = safe->item;
                            // The second argument of setSelected is true only when multi-select is
                            // off; only an item that becomes selected is scrolled into view.
                            item.setSelected (select, !owner.isMultiSelectEnabled());
                            if (select)
                                owner.scrollToKeepItemVisible (&item);
                        });
    }

    ItemComponent& row;
};

std::unique_ptr<juce::AccessibilityHandler> MTreeView::ItemComponent::createAccessibilityHandler()
{
    return std::make_unique<ItemAccessibilityHandler> (*this);
}

//==============================================================================
class MTreeView::ContentComponent : public juce::Component, public juce::TooltipClient, public juce::AsyncUpdater
{
public:
    explicit ContentComponent (MTreeView& ownerView) : owner (ownerView) {}

    // Keeps the dragged row from scrolling the content with the drag gesture.
    class ScopedDisableViewportScroll
    {
    public:
        // Sets the row's viewport-ignore-drag flag for as long as the drag lasts; isDraggedRow
        // also reads this flag to tell which row is being dragged.
        explicit ScopedDisableViewportScroll (ItemComponent& c) : row (&c) { row->setViewportIgnoreDragFlag (true); }
        ~ScopedDisableViewportScroll()
        {
            // The SafePointer allows the row to be deleted first, in which case the flag is simply
            // not cleared.
            if (row != nullptr)
                row->setViewportIgnoreDragFlag (false);
        }

    private:
        juce::Component::SafePointer<ItemComponent> row;
    };

    // Recomputes which items have a row in the current view area and drops the row components of
    // all others; addVisibleRows creates or repositions the kept ones.
    void updateComponents()
    {
        std::set<const MTreeViewItem*> shown;
        if (auto* root = owner.getRootItem())
        {
            const auto visibleArea = owner.viewportArea();
            addVisibleRows (*root, owner.isRootItemVisible(), visibleArea, shown);
        }

        for (auto it = rows.begin(); it != rows.end();)
        {
            // The dragged row outlives scrolling, but never its item's time in this tree.
            const bool keepDragged =
                isDraggedRow (it->second.get()) && it->second->getRepresentedItem().getOwnerView() == &owner;
            // Erasing destroys the ItemComponent, because the map owns it.
            if (shown.count (it->first) == 0 && !keepDragged)
                it = rows.erase (it);
            else
                ++it;
        }
    }

    ItemComponent* getComponentForItem (const MTreeViewItem* item) const
    {
        const auto it = rows.find (item);
        // Returns null for an item without a row, which is the case for every item outside the
        // visible area.
        return it != rows.end() ? it->second.get() : nullptr;
    }

    void itemBeingDeleted (const MTreeViewItem* item)
    {
        // Removes the row of an item about to go away. The drag state and the hover pointer are
        // cleared first if they refer to that row.
        const auto it = rows.find (item);
        if (it == rows.end())
            return;
        if (isDraggedRow (it->second.get()))
        {
            // Ends the drag state: the highlight is removed and the scroll disabler is released
            // while its row still exists.
            owner.hideDragHighlight();
            scrollDisabler.reset();
        }
        if (itemUnderMouse == it->second.get())
            itemUnderMouse = nullptr;
        rows.erase (it);
    }

    ItemComponent* getItemComponentAt (juce::Point<int> p) const
    {
        // Linear search over the live rows; rows exist only for visible items, so a point outside
        // all of them yields null.
        for (const auto& [item, row] : rows)
            if (row->getBounds().contains (p))
                return row.get();
        return nullptr;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Hover, the drag flag and the scroll disabler are reset before the enabled check, so even
        // a press on a disabled view ends a previous drag state.
        updateItemUnderMouse (e);
        isDragging = false;
        scrollDisabler.reset();

        if (!isEnabled())
            return;

        auto* row = getItemComponentAt (e.getPosition());
        if (row == nullptr)
            return;

        ScopedGesture gesture (&owner);
        auto& item = row->getRepresentedItem();
        const auto pos = item.getItemPosition (false);

        // A press left of the item's content falls in the indent. Only the column one indent wide
        // just left of the item toggles openness, and any press in the indent returns without
        // selecting; for example, item x 24 and indent 8 toggle for x 16 to 23.
        if (owner.areOpenCloseButtonsVisible() && e.x < pos.getX())
        {
            if (e.x >= pos.getX() - owner.getIndentSize())
                item.setOpen (!item.isOpen());
            return;
        }

        // A popup-menu click on an item that is already selected keeps the existing selection;
        // every other press selects this item alone.
        if (!(e.mods.isPopupMenu() && item.isSelected()))
            item.setSelected (true, true);

        // itemClicked receives the event translated so that the item's top-left is the origin;
        // presses in the indent with buttons hidden select but do not click.
        if (e.x >= pos.getX())
            item.itemClicked (e.withNewPosition (e.position - pos.getPosition().toFloat()));
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        // Triple clicks are not treated as double clicks.
        if (!isEnabled() || e.getNumberOfClicks() == 3)
            return;

        if (auto* row = getItemComponentAt (e.getPosition()))
        {
            auto& item = row->getRepresentedItem();
            const auto pos = item.getItemPosition (false);
            // When open/close buttons are shown, double clicks in the indent are ignored; the
            // press there was already handled by mouseDown.
            if (e.x >= pos.getX() || !owner.areOpenCloseButtonsVisible())
                item.itemDoubleClicked (e.withNewPosition (e.position - pos.getPosition().toFloat()));
        }
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // A drag starts at most once per press, only after moving at least 5 pixels, and never for
        // popup-menu drags or for what counts as a click.
        if (!isEnabled() || isDragging || e.mouseWasClicked() || e.getDistanceFromDragStart() < 5 ||
            e.mods.isPopupMenu())
            return;

        // Set before the checks below, so a refused drag is not retried until the next mouseDown
        // clears the flag.
        isDragging = true;
        auto* row = getItemComponentAt (e.getMouseDownPosition());
        if (row == nullptr)
            return;

        auto& item = row->getRepresentedItem();
        auto pos = item.getItemPosition (false);
        // Drags that begin in the indent, left of the item, are ignored.
        if (pos.getX() > e.getMouseDownX())
            return;

        const auto description = item.getDragSourceDescription();
        // A void description or an empty string means the item cannot be dragged.
        if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
            return;

        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        {
            pos.setSize (pos.getWidth(), item.itemHeight);
            // The snapshot is rendered at twice the approximate display scale and made 60% opaque
            // for the drag image.
            const float scale = 2.0f * juce::Component::getApproximateScaleFactorForComponent (this);
            auto image = createComponentSnapshot (pos, true, scale);
            image.multiplyAllAlphas (0.6f);

            // The offset keeps the image's top-left at the same distance from the pointer as the
            // row's top-left had from the press.
            auto offset = pos.getPosition() - e.getPosition();
            container->startDragging (description, &owner, juce::ScaledImage (image, scale), true, &offset, &e.source);
            // The disabler marks the dragged row, so updateComponents keeps that row alive even
            // while it is scrolled out of view.
            scrollDisabler = std::make_unique<ScopedDisableViewportScroll> (*row);
        }
    }

    void mouseMove (const juce::MouseEvent& e) override { updateItemUnderMouse (e); }
    void mouseExit (const juce::MouseEvent& e) override { updateItemUnderMouse (e); }

    juce::String getTooltip() override
    {
        // Shows the tooltip of the row under the mouse, or the view's own tooltip when the mouse
        // is over no row.
        const auto p = getMouseXYRelative();
        if (auto* row = getItemComponentAt (p))
            return row->getRepresentedItem().getTooltip();
        return owner.getTooltip();
    }

    void handleAsyncUpdate() override { updateComponents(); }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

private:
    // Recursive walk. A row component is made only when the row area intersects the view, and
    // children are visited only for open items, skipping any child whose top is at or below the
    // view's bottom. Rows span the full content width.
    void addVisibleRows (MTreeViewItem& item, bool showThis, juce::Rectangle<int> visibleArea,
                         std::set<const MTreeViewItem*>& shown)
    {
        if (showThis)
        {
            const juce::Rectangle<int> rowArea (0, item.y, getWidth(), item.itemHeight);
            if (rowArea.intersects (visibleArea))
            {
                // operator[] inserts an empty slot for a new item, which is then filled with a new
                // component.
                auto& row = rows[&item];
                if (row == nullptr)
                {
                    row = std::make_unique<ItemComponent> (owner, item);
                    addAndMakeVisible (*row);
                }
                row->setBounds (rowArea);
                row->repaint();
                shown.insert (&item);
            }
        }

        if (item.isOpen())
            for (auto* sub : item.subItems)
                if (sub->y < visibleArea.getBottom())
                    addVisibleRows (*sub, true, visibleArea, shown);
    }

    bool isDraggedRow (const ItemComponent* row) const
    {
        // A row counts as dragged only while a scroll disabler exists and the row carries the
        // ignore-drag flag that the disabler sets.
        return scrollDisabler != nullptr && row != nullptr && row->getViewportIgnoreDragFlag();
    }

    // Tracks only the open/close button under the mouse: a row is chosen when the pointer is in
    // the indent column just left of an item that might contain sub-items.
    void updateItemUnderMouse (const juce::MouseEvent& e)
    {
        ItemComponent* newUnder = nullptr;
        if (owner.areOpenCloseButtonsVisible())
        {
            if (auto* row = getItemComponentAt (e.getPosition()))
            {
                auto& item = row->getRepresentedItem();
                const auto pos = item.getItemPosition (false);
                if (e.x < pos.getX() && e.x >= pos.getX() - owner.getIndentSize() && item.mightContainSubItems())
                    newUnder = row;
            }
        }

        if (newUnder != itemUnderMouse)
        {
            if (itemUnderMouse != nullptr)
                itemUnderMouse->setMouseIsOverButton (false);
            if (newUnder != nullptr)
                newUnder->setMouseIsOverButton (true);
            itemUnderMouse = newUnder;
        }
    }

    MTreeView& owner;
    // Owns each row component, keyed by its item; entries are removed only by updateComponents and
    // itemBeingDeleted.
    std::map<const MTreeViewItem*, std::unique_ptr<ItemComponent>> rows;
    // Non-owning pointer to the row whose open/close button is hovered, or null.
    ItemComponent* itemUnderMouse = nullptr;
    // Created when a drag starts here; reset by the next mouseDown or when the dragged row's item
    // is deleted.
    std::unique_ptr<ScopedDisableViewportScroll> scrollDisabler;
    // True from the first drag motion of a press that passes the basic checks until the next
    // mouseDown.
    bool isDragging = false;
};

//==============================================================================
class MTreeView::MTreeViewport : public juce::Viewport, private juce::AsyncUpdater
{
public:
    explicit MTreeViewport (MTreeView& ownerView) : owner (ownerView) {}

    // Ignored, not hidden: the rows inside stay visible to accessibility clients.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

    // Drops any layout still pending, so the callback cannot run against a viewport being
    // destroyed.
    ~MTreeViewport() override { cancelPendingUpdate(); }

    enum class Async
    {
        yes,
        no
    };

    // Async::yes merges repeated requests into one layout on the message loop; Async::no drops any
    // pending request and lays out at once, which callers need before they read positions.
    void recalculatePositions (Async async)
    {
        if (async == Async::yes)
            triggerAsyncUpdate();
        else
        {
            cancelPendingUpdate();
            handleAsyncUpdate();
        }
    }

    // Relies on the viewed component being the ContentComponent that the MTreeView constructor
    // installs; it is null once the destructor removes it.
    ContentComponent* getContentComp() const { return static_cast<ContentComponent*> (getViewedComponent()); }

    // Scrolling changes which rows intersect the view, so the rows are rebuilt without a full
    // layout.
    void visibleAreaChanged (const juce::Rectangle<int>&) override
    {
        if (auto* content = getContentComp())
            content->updateComponents();
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // The tree decides about every key; the viewport never scrolls by itself.
        return owner.keyPressed (key);
    }

private:
    void handleAsyncUpdate() override
    {
        auto* content = getContentComp();
        if (content == nullptr)
            return;

        if (auto* root = owner.getRootItem())
        {
            // With the root hidden, layout starts one root row above zero so the first child lands
            // at y 0; for example, root height 20 gives startY -20, and a total height of 200
            // gives a content height of 180.
            const int startY = owner.isRootItemVisible() ? 0 : -root->itemHeight;
            root->updatePositions (startY);
            // The width gets 50 pixels of slack beyond the widest item and never drops below the
            // visible width.
            content->setSize (juce::jmax (getMaximumVisibleWidth(), root->totalWidth + 50),
                              juce::jmax (0, root->totalHeight + startY));
        }
        else
        {
            content->setSize (0, 0);
        }

        content->updateComponents();
        owner.repaint();
    }

    MTreeView& owner;
};

//==============================================================================
class MTreeView::InsertPointHighlight : public juce::Component
{
public:
    InsertPointHighlight()
    {
        // The height of 12 fixes the circle size; the width is set for each target.
        setSize (100, 12);
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (false, false);
    }

    // Remembers the item and index so handleDrag can skip updates while the target stays the same.
    void setTargetPosition (const InsertPoint& insertPos, int width) noexcept
    {
        lastItem = insertPos.item;
        lastIndex = insertPos.insertIndex;
        // Keeps the left edge at least half the height into the view so the circle is not clipped:
        // with height 12 and pos.x 3 the offset is 6 and x is 0, and the bar reaches the given
        // width.
        const int offset = juce::jmax (getHeight() / 2, insertPos.pos.x);
        setBounds (offset - getHeight() / 2, insertPos.pos.y - getHeight() / 2, width - offset, getHeight());
    }

    void paint (juce::Graphics& g) override
    {
        juce::Path p;
        const auto h = (float)getHeight();
        // A circle inset by 2 pixels, then a line from its right edge along the vertical middle to
        // the far end.
        p.addEllipse (2.0f, 2.0f, h - 4.0f, h - 4.0f);
        p.startNewSubPath (h - 2.0f, h / 2.0f);
        p.lineTo ((float)getWidth(), h / 2.0f);

        g.setColour (findColour (dragAndDropIndicatorColourId, true));
        g.strokePath (p, juce::PathStrokeType (2.0f));
    }

    MTreeViewItem* lastItem = nullptr;
    int lastIndex = 0;
};

class MTreeView::TargetGroupHighlight : public juce::Component
{
public:
    TargetGroupHighlight()
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (false, false);
    }

    void setTargetPosition (MTreeViewItem* item) noexcept
    {
        // Frames the target item's own row at one itemHeight tall, without its children.
        setBounds (item->getItemPosition (true).withHeight (item->itemHeight));
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (dragAndDropIndicatorColourId, true));
        g.drawRoundedRectangle (1.0f, 1.0f, (float)getWidth() - 2.0f, (float)getHeight() - 2.0f, 3.0f, 2.0f);
    }
};

//==============================================================================
MTreeView::InsertPoint::InsertPoint (MTreeView& view, const juce::StringArray& files, const SourceDetails& details)
    : pos (details.localPosition), item (view.getItemAt (details.localPosition.y))
{
    // Starts from the row under the pointer, with insertIndex defaulting to just before that item
    // among its siblings.
    if (item != nullptr)
    {
        auto itemPos = item->getItemPosition (true);
        insertIndex = item->getIndexInParent();
        const int oldY = pos.y;
        pos.y = itemPos.getY();

        // A closed or childless item that accepts the drag takes it as its own child when the
        // pointer is in the middle half of the row; height 20 gives quarter 5, so offsets 6 to 14
        // drop into it at index 0, with the marker one indent in below the row.
        if (item->getNumSubItems() == 0 || !item->isOpen())
        {
            const bool interested =
                files.size() > 0 ? item->isInterestedInFileDrag (files) : item->isInterestedInDragSource (details);
            const int quarter = item->itemHeight / 4;
            if (interested && oldY > itemPos.getY() + quarter && oldY < itemPos.getY() + item->itemHeight - quarter)
            {
                insertIndex = 0;
                pos.x = itemPos.getX() + view.getIndentSize();
                pos.y = itemPos.getY() + item->itemHeight;
                return;
            }
        }

        // In the lower half the point moves below the item. For a last child, it climbs to the
        // parent while the pointer is not right of the current item's x, so dropping left of deep
        // last rows inserts after an ancestor; the climb stops at the root's direct children.
        if (oldY > itemPos.getY() + item->itemHeight / 2)
        {
            pos.y += item->itemHeight;
            while (item->getParentItem() != nullptr &&
                   item->getIndexInParent() == item->getParentItem()->getNumSubItems() - 1 &&
                   item->getParentItem()->getParentItem() != nullptr)
            {
                if (pos.x > itemPos.getX())
                    break;
                item = item->getParentItem();
                itemPos = item->getItemPosition (true);
                insertIndex = item->getIndexInParent();
            }
            // Inserts after the chosen item.
            ++insertIndex;
        }

        // The marker lines up with the item, and the target becomes its parent, because
        // insertIndex is a position among that parent's children.
        pos.x = itemPos.getX();
        item = item->getParentItem();
    }
    else if (auto* root = view.getRootItem())
    {
        // Below all rows, the drop goes at the end of the root's children, one indent in under the
        // root row.
        item = root;
        insertIndex = root->getNumSubItems();
        pos = root->getItemPosition (true).getBottomLeft();
        pos.x += view.getIndentSize();
    }
}

//==============================================================================
MTreeView::MTreeView (const juce::String& name)
    : juce::Component (name), viewport (std::make_unique<MTreeViewport> (*this))
{
    // The viewport takes ownership of the content component.
    viewport->setViewedComponent (new ContentComponent (*this));
    addAndMakeVisible (*viewport);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::focusContainer);
}

MTreeView::~MTreeView()
{
    // Detaches the root first so its items no longer refer to this view, then removes the
    // highlights and the content while the viewport still exists.
    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);
    hideDragHighlight();
    viewport->setViewedComponent (nullptr);
}

MTreeView::ScopedGesture::ScopedGesture (MTreeView* viewToMark, int serial) : view (viewToMark)
{
    // Only the outermost gesture takes a serial: a nonzero serial is adopted, otherwise the next
    // one after lastGesture; nested scopes see currentGesture set and leave it alone.
    if (view == nullptr || view->currentGesture != 0)
        return;

    view->currentGesture = serial != 0 ? serial : ++view->lastGesture;
    opened = true;
}

MTreeView::ScopedGesture::~ScopedGesture()
{
    // Only the scope that opened the gesture clears it.
    if (opened && view != nullptr)
        view->currentGesture = 0;
}

juce::Viewport* MTreeView::getViewport() const noexcept
{
    return viewport.get();
}

juce::Rectangle<int> MTreeView::viewportArea() const
{
    return viewport->getViewArea();
}

void MTreeView::setRootItem (MTreeViewItem* newRootItem)
{
    if (rootItem == newRootItem)
        return;

    // A root taken from another view is first detached there, so the item leaves that view before
    // joining this one.
    if (newRootItem != nullptr && newRootItem->ownerView != nullptr)
        newRootItem->ownerView->setRootItem (nullptr);

    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);

    rootItem = newRootItem;

    if (newRootItem != nullptr)
        newRootItem->setOwnerView (this);

    // Closing and reopening forces the root's children to be opened anew; this runs when items
    // open by default or when the root is hidden, because a hidden root that is closed would show
    // no rows.
    if (rootItem != nullptr && (defaultOpenness || !rootItemVisible))
    {
        rootItem->setOpen (false);
        rootItem->setOpen (true);
    }

    // Layout runs synchronously so positions are valid right after the call.
    viewport->recalculatePositions (MTreeViewport::Async::no);
}

void MTreeView::setRootItemVisible (bool shouldBeVisible)
{
    rootItemVisible = shouldBeVisible;

    if (rootItem != nullptr && (defaultOpenness || !rootItemVisible))
    {
        rootItem->setOpen (false);
        rootItem->setOpen (true);
    }

    itemsChanged();
}

void MTreeView::setDefaultOpenness (bool isOpenByDefault)
{
    if (defaultOpenness != isOpenByDefault)
    {
        defaultOpenness = isOpenByDefault;
        itemsChanged();
    }
}

void MTreeView::setIndentSize (int newIndentSize)
{
    if (indentSize != newIndentSize)
    {
        indentSize = newIndentSize;
        resized();
    }
}

int MTreeView::getIndentSize() const noexcept
{
    // A negative indent size means the default of 8 pixels.
    return indentSize >= 0 ? indentSize : 8;
}

int MTreeView::getNumRowsInTree() const
{
    // The hidden root is not counted as a row.
    return rootItem != nullptr ? rootItem->getNumRows() - (rootItemVisible ? 0 : 1) : 0;
}

MTreeViewItem* MTreeView::getItemOnRow (int index) const
{
    if (rootItem == nullptr || index < 0)
        return nullptr;
    // Row indices skip the hidden root, so row 0 is the first row below it.
    return rootItem->getItemOnRow (index + (rootItemVisible ? 0 : 1));
}

MTreeViewItem* MTreeView::getSelectedItem (int index) const
{
    return rootItem != nullptr ? rootItem->getSelectedItemWithIndex (index) : nullptr;
}

int MTreeView::getNumSelectedItems() const
{
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively (-1) : 0;
}

MTreeViewItem* MTreeView::getItemAt (int yInView) const
{
    auto* content = viewport->getContentComp();
    // Finds the item only among existing row components, so only rows in the visible area can be
    // hit; y is converted from view to content coordinates.
    if (auto* row = content->getItemComponentAt (content->getLocalPoint (this, juce::Point<int> (0, yInView))))
        return &row->getRepresentedItem();
    return nullptr;
}

juce::Component* MTreeView::getItemComponent (const MTreeViewItem* item) const
{
    return viewport->getContentComp()->getComponentForItem (item);
}

void MTreeView::scrollToKeepItemVisible (const MTreeViewItem* item)
{
    // Items belonging to other views are ignored.
    if (item == nullptr || item->ownerView != this)
        return;

    // Lays out first so the item's position is current.
    viewport->recalculatePositions (MTreeViewport::Async::no);

    const int viewTop = viewport->getViewPositionY();
    const int viewH = viewport->getViewHeight();
    const int itemY = item->getItemPosition (false).getY();
    const int itemH = item->itemHeight;

    // Scrolls only as far as needed: up to the item's top, or down until its bottom meets the
    // view's bottom; the horizontal position stays.
    if (itemY < viewTop)
        viewport->setViewPosition (viewport->getViewPositionX(), itemY);
    else if (itemY + itemH > viewTop + viewH)
        viewport->setViewPosition (viewport->getViewPositionX(), itemY + itemH - viewH);
}

// Starts from the first selected item's row, or row 0 when nothing is selected, and clamps the
// target; unselectable rows are stepped over in the direction of delta until a selectable row or
// the tree's end. With 10 rows, row 8 and delta 5 give row 9.
void MTreeView::moveSelectedRow (int delta)
{
    const int numRows = getNumRowsInTree();
    if (numRows <= 0)
        return;

    int row = 0;
    if (auto* first = getSelectedItem (0))
        row = first->getRowNumberInTree();

    row = juce::jlimit (0, numRows - 1, row + delta);

    for (;;)
    {
        auto* item = getItemOnRow (row);
        if (item == nullptr)
            return;

        if (!item->canBeSelected())
        {
            const int next = juce::jlimit (0, numRows - 1, row + (delta < 0 ? -1 : 1));
            if (next == row)
                return;
            row = next;
            continue;
        }

        item->setSelected (true, true);
        scrollToKeepItemVisible (item);
        return;
    }
}

void MTreeView::moveByPages (int numPages)
{
    auto* current = getSelectedItem (0);
    if (current == nullptr)
        return;

    const auto pos = current->getItemPosition (false);
    // Each page is the view height minus one row: height 300, row height 20 and 2 pages from y 40
    // target y 600.
    const int targetY = pos.getY() + numPages * (getHeight() - pos.getHeight());
    int currentRow = current->getRowNumberInTree();

    for (;;)
    {
        // Steps numPages rows at a time until the target y is reached or passed, or the selection
        // stops moving.
        moveSelectedRow (numPages);
        current = getSelectedItem (0);
        if (current == nullptr)
            return;

        const int y = current->getItemPosition (false).getY();
        if ((numPages < 0 && y <= targetY) || (numPages > 0 && y >= targetY))
            return;

        const int newRow = current->getRowNumberInTree();
        if (newRow == currentRow)
            return;
        currentRow = newRow;
    }
}

void MTreeView::toggleOpenSelectedItem()
{
    if (auto* first = getSelectedItem (0))
        if (first->mightContainSubItems())
            first->setOpen (!first->isOpen());
}

void MTreeView::itemsChanged()
{
    // Layout is merged, so many changes within one message-loop pass cost one update.
    viewport->recalculatePositions (MTreeViewport::Async::yes);
}

void MTreeView::updateLayoutNow()
{
    viewport->recalculatePositions (MTreeViewport::Async::no);
}

void MTreeView::itemBeingDeleted (const MTreeViewItem* item)
{
    // A highlight pointing at the deleted item is removed first, then its row.
    if (dragInsertPointHighlight != nullptr && dragInsertPointHighlight->lastItem == item)
        hideDragHighlight();
    if (auto* content = viewport->getContentComp())
        content->itemBeingDeleted (item);
}

//==============================================================================
void MTreeView::paint (juce::Graphics& g)
{
    // Black first, then half-transparent dark grey over it.
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8)0x80));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float)getWidth(), (float)getHeight()), 1.0f);
}

void MTreeView::resized()
{
    viewport->setBounds (getLocalBounds());
    itemsChanged();
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    // Keys go to onKeyPress when it is set and are always reported as used, which also keeps the
    // viewport from scrolling by key.
    if (onKeyPress)
        onKeyPress (key);
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> MTreeView::createAccessibilityHandler()
{
    // Presents the tree as a one-column table with no header; rows map to row components, so a row
    // without a component reports no handler.
    class TableInterface : public juce::AccessibilityTableInterface
    {
    public:
        explicit TableInterface (MTreeView& v) : view (v) {}

        int getNumRows() const override { return view.getNumRowsInTree(); }
        int getNumColumns() const override { return 1; }

        const juce::AccessibilityHandler* getHeaderHandler() const override { return nullptr; }

        const juce::AccessibilityHandler* getRowHandler (int row) const override
        {
            if (auto* item = view.getItemOnRow (row))
                if (auto* c = view.getItemComponent (item))
                    return c->getAccessibilityHandler();
            return nullptr;
        }

        const juce::AccessibilityHandler* getCellHandler (int row, int) const override { return getRowHandler (row); }

        juce::Optional<Span> getRowSpan (const juce::AccessibilityHandler& handler) const override
        {
            // The row span comes from the item's row number in the tree.
            if (auto* row = dynamic_cast<const ItemComponent*> (&handler.getComponent()))
                return Span{row->getRepresentedItem().getRowNumberInTree(), 1};
            return juce::nullopt;
        }

        juce::Optional<Span> getColumnSpan (const juce::AccessibilityHandler&) const override { return Span{0, 1}; }

        void showCell (const juce::AccessibilityHandler& handler) const override
        {
            if (auto* row = dynamic_cast<const ItemComponent*> (&handler.getComponent()))
                view.scrollToKeepItemVisible (&row->getRepresentedItem());
        }

    private:
        MTreeView& view;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::tree, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<TableInterface> (*this)});
}

void MTreeView::enablementChanged()
{
    repaint();
}

//==============================================================================
bool MTreeView::isDragInterested (MTreeViewItem* item, const juce::StringArray& files,
                                  const SourceDetails& details) const
{
    // File drags ask the item about the files; all other drags ask about the drag source.
    return files.size() > 0 ? item->isInterestedInFileDrag (files) : item->isInterestedInDragSource (details);
}

void MTreeView::showDragHighlight (const InsertPoint& insertPos)
{
    // Both highlights are created together on first use and only moved afterwards.
    if (dragInsertPointHighlight == nullptr)
    {
        dragInsertPointHighlight = std::make_unique<InsertPointHighlight>();
        dragTargetGroupHighlight = std::make_unique<TargetGroupHighlight>();
        addAndMakeVisible (*dragInsertPointHighlight);
        addAndMakeVisible (*dragTargetGroupHighlight);
    }

    dragInsertPointHighlight->setTargetPosition (insertPos, viewport->getViewWidth());
    dragTargetGroupHighlight->setTargetPosition (insertPos.item);
}

void MTreeView::hideDragHighlight() noexcept
{
    dragInsertPointHighlight.reset();
    dragTargetGroupHighlight.reset();
}

void MTreeView::handleDrag (const juce::StringArray& files, const SourceDetails& details)
{
    // Auto-scrolls when the pointer is within 20 pixels of an edge, by up to 10 pixels per step;
    // when it has scrolled, the rows have moved and the highlight must be placed again.
    const bool scrolled = viewport->autoScroll (details.localPosition.x, details.localPosition.y, 20, 10);
    InsertPoint insertPos (*this, files, details);

    // A row whose folder is gone takes nothing, not even into its parent.
    if (insertPos.item == nullptr || isRowOfAGoneFolder (details.localPosition.y))
    {
        hideDragHighlight();
        return;
    }

    // The highlight is recomputed only after scrolling or when the target item or index changes.
    if (scrolled || dragInsertPointHighlight == nullptr || dragInsertPointHighlight->lastItem != insertPos.item ||
        dragInsertPointHighlight->lastIndex != insertPos.insertIndex)
    {
        if (isDragInterested (insertPos.item, files, details))
            showDragHighlight (insertPos);
        else
            hideDragHighlight();
    }
}

bool MTreeView::isRowOfAGoneFolder (int yInView) const
{
    // Checks the row that is actually under the pointer, not the insert target, which may be that
    // row's parent.
    const auto* row = getItemAt (yInView);
    return row != nullptr && row->isFolderGone();
}

void MTreeView::handleDrop (const juce::StringArray& files, const SourceDetails& details)
{
    hideDragHighlight();
    InsertPoint insertPos (*this, files, details);
    // A null target, as when the point resolves to the root row itself, falls back to the root.
    if (insertPos.item == nullptr)
        insertPos.item = rootItem;
    if (insertPos.item == nullptr)
        return;

    if (isRowOfAGoneFolder (details.localPosition.y))
    {
        // The title comes from the drag source for item drags and is fixed text for file drags.
        insertPos.item->reportChangedElsewhere (files.isEmpty() ? MTreeViewItem::dropTitle (details) : "Import Preset",
                                                "Destination folder is invalid.");
        return;
    }

    if (!isDragInterested (insertPos.item, files, details))
    {
        // Refused because the tree is out of date: the user is told, and it is read again.
        if (files.isEmpty())
            insertPos.item->reportGoneFromDrag (details);
        return;
    }

    // File drops and item drops go to different item callbacks, both with the computed insert
    // index.
    if (files.size() > 0)
        insertPos.item->filesDropped (files, insertPos.insertIndex);
    else
        insertPos.item->itemDropped (details, insertPos.insertIndex);
}

namespace
{
juce::DragAndDropTarget::SourceDetails fileDragDetails (MTreeView& view, int x, int y)
{
    // Drag details for a file drag: no description, this view as the source component, and the
    // pointer position.
    return {{}, &view, {x, y}};
}
} // namespace

bool MTreeView::isInterestedInFileDrag (const juce::StringArray&)
{
    // The view accepts every drag itself; per-item interest is decided in handleDrag and
    // handleDrop.
    return true;
}

void MTreeView::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // Entering is treated as a first move so the highlight appears at once.
    fileDragMove (files, x, y);
}

void MTreeView::fileDragMove (const juce::StringArray& files, int x, int y)
{
    handleDrag (files, fileDragDetails (*this, x, y));
}

void MTreeView::fileDragExit (const juce::StringArray&)
{
    hideDragHighlight();
}

void MTreeView::filesDropped (const juce::StringArray& files, int x, int y)
{
    handleDrop (files, fileDragDetails (*this, x, y));
}

bool MTreeView::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void MTreeView::itemDragEnter (const SourceDetails& details)
{
    // Entering is treated as a first move so the highlight appears at once.
    itemDragMove (details);
}

void MTreeView::itemDragMove (const SourceDetails& details)
{
    handleDrag ({}, details);
}

void MTreeView::itemDragExit (const SourceDetails&)
{
    hideDragHighlight();
}

void MTreeView::itemDropped (const SourceDetails& details)
{
    handleDrop ({}, details);
}
