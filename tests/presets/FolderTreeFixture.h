/*
 * Sets up each folder-tree test: a unique temporary base folder with Presets inside, a 200 × 400
 * MTreeView with a 10-pixel indent and items open by default, and build(), which assembles the
 * root, Favorites and Presets items over whatever folders exist at that moment. Every item gets
 * handler(), which appends each reported folder to chosen, so tests compare the exact sequence of
 * reports. Folders are made with makeFolders before build(); folders made later need a refresh to
 * appear. TearDown detaches the root from the view before destroying it, then removes the folder
 * tree from disk.
 */
#pragma once

#include <gtest/gtest.h>

#include "presets/FavoritesTreeItem.h"
#include "presets/MTreeView.h"
#include "presets/SuperRootItem.h"

#include <memory>

// A presets folder in a fresh temporary folder, and the tree the browser
// builds over it: hidden root, Favorites first, Presets second, items open by
// default. Every handler call is recorded.
class FolderTree : public ::testing::Test
{
protected:
    // A fresh Uuid per fixture keeps each test's folders apart from every other test's.
    juce::File base =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tree-" + juce::Uuid().toString());
    juce::File presets = base.getChildFile ("Presets");
    juce::Array<juce::File> chosen;
    MTreeView view;
    std::unique_ptr<SuperRootItem> root;
    // Raw pointers into the tree; after addSubItem the root owns these items.
    FavoritesTreeItem* favorites = nullptr;
    MTreeViewItem* presetsItem = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE (presets.createDirectory());
        view.setDefaultOpenness (true);
        view.setIndentSize (10);
        view.setSize (200, 400);
    }

    void TearDown() override
    {
        // Detaching first means the view never points at a root that has already been deleted.
        view.setRootItem (nullptr);
        root.reset();
        base.deleteRecursively();
    }

    MTreeViewItem::FolderHandler handler()
    {
        return [this] (const juce::File& f) { chosen.add (f); };
    }

    // Paths are relative to presets and may be nested, such as "B/B1/B2".
    void makeFolders (std::initializer_list<const char*> paths)
    {
        for (auto* p : paths)
            ASSERT_TRUE (presets.getChildFile (p).createDirectory());
    }

    void build()
    {
        // A repeated build would delete the old root when root is reassigned, so the view lets go
        // of it first.
        if (root != nullptr)
            view.setRootItem (nullptr);
        root = std::make_unique<SuperRootItem>();
        favorites = new FavoritesTreeItem (handler());
        presetsItem = new MTreeViewItem (presets, handler());
        root->addSubItem (favorites, 0);
        root->addSubItem (presetsItem, 1);
        view.setRootItem (root.get());
        view.setRootItemVisible (false);
        // Openness is signalled directly to the hidden root and to Presets, the two items whose
        // sub-items the tests walk.
        root->itemOpennessChanged (true);
        root->setSelected (true, true);
        presetsItem->itemOpennessChanged (true);
        // Rows get their positions now, before any synthetic press reads them.
        view.updateLayoutNow();
        // Selecting the root during build can report folders, so chosen is cleared to hold only
        // what the test itself causes.
        chosen.clear();
    }

    MTreeViewItem* item (const char* relativePath)
    {
        // Like any findItemForFolder search it opens the items it passes, and it gives null for a
        // path not in the tree.
        return MTreeViewItem::findItemForFolder (presetsItem, presets.getChildFile (relativePath));
    }

    static juce::StringArray childNames (const MTreeViewItem& parent)
    {
        juce::StringArray names;
        for (auto* sub : parent.subItems)
            names.add (sub->folder.getFileName());
        return names;
    }

    static void runMessages (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

// Builds a press on c, which serves as both event and originating component, with the same time
// for the event and for the press. Unless dragged is true, the press position equals p.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1,
                                 juce::Point<float> downAt = {}, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, dragged ? downAt : p, now, clicks,
                             dragged);
}
