#pragma once

#include "FolderTreeFixture.h"

#include "processor/Globals.h"
#include "support/ProcessorTesting.h"

#include <utility>
#include <vector>

// The folder tree with drag-and-drop helpers: presets made on disk,
// descriptions as the list and the tree build them, the Shift key, and every
// alert the user would see.
class DragDrop : public FolderTree
{
protected:
    std::vector<std::pair<juce::String, juce::String>> alerts;
    MTreeViewItem::AlertHandler previousAlert;
    juce::ModifierKeys previousModifiers;

    void SetUp() override
    {
        FolderTree::SetUp();
        previousAlert = MTreeViewItem::showDropAlert;
        previousModifiers = juce::ModifierKeys::currentModifiers;
        MTreeViewItem::showDropAlert = [this] (const juce::String& title, const juce::String& message)
        { alerts.emplace_back (title, message); };
    }

    void TearDown() override
    {
        MTreeViewItem::showDropAlert = previousAlert;
        juce::ModifierKeys::currentModifiers = previousModifiers;
        FolderTree::TearDown();
    }

    static void setShift (bool down)
    {
        juce::ModifierKeys::currentModifiers =
            down ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }

    // A preset file below the presets folder holding its own relative path,
    // so a test can tell which file ended up where.
    juce::File makePreset (const juce::String& relativePath)
    {
        auto f = presets.getChildFile (relativePath);
        EXPECT_TRUE (f.getParentDirectory().createDirectory());
        EXPECT_TRUE (f.replaceWithText (relativePath));
        return f;
    }

    static juce::String preset (const juce::String& name) { return name + Globals::PresetExtention; }

    static juce::var dirDescription (const juce::String& path)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "dir");
        o->setProperty ("path", path);
        return juce::var (o);
    }

    static juce::var filesDescription (const juce::StringArray& paths)
    {
        juce::Array<juce::var> list;
        for (const auto& p : paths)
            list.add (p);
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "files");
        o->setProperty ("paths", list);
        return juce::var (o);
    }

    static juce::var filesDescription (const juce::Array<juce::File>& files)
    {
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());
        return filesDescription (paths);
    }

    juce::DragAndDropTarget::SourceDetails details (const juce::var& description) { return {description, &view, {}}; }

    bool accepts (MTreeViewItem* target, const juce::var& description)
    {
        return target->isInterestedInDragSource (details (description));
    }

    void drop (MTreeViewItem* target, const juce::var& description, bool shift)
    {
        setShift (shift);
        target->itemDropped (details (description), 0);
        setShift (false);
    }

    // Files below a folder, as relative paths, hidden ones but the lock included.
    static juce::StringArray filesBelow (const juce::File& folderToList)
    {
        juce::StringArray names;
        for (const auto& f :
             testing_support::entriesButTheLock (folderToList, juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (folderToList));
        names.sort (false);
        return names;
    }

    using Alert = std::pair<juce::String, juce::String>;
};
