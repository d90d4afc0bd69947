/*
 * Implements one folder row of the preset browser's tree. Each item holds a folder, builds child
 * items from its visible subfolders when it opens, and reports selection to a folder handler that
 * every child inherits. Items also act as drop targets. Folder and preset drags from the browser
 * arrive as descriptions of kind "dir" or "files" and are moved or copied inside the presets
 * folder under an advisory lock, while files dropped from outside are copied in. After a drop the
 * tree is rebuilt and the target reselected inside one MTreeView gesture, so that repeated reports
 * can be told apart. Layout (y, heights, widths), row numbering, selection and openness state are
 * kept on the items themselves and read by the owning view.
 */
#include "presets/MTreeViewItem.h"

#include "controls/Fonts.h"
#include "files/AdvisoryLock.h"
#include "files/FolderListing.h"
#include "files/Utf8Text.h"
#include "presets/MTreeItemFoldersFirstNaturalComparator.h"
#include "presets/MTreeView.h"
#include "presets/PresetFileTransfer.h"
#include "presets/PresetNaming.h"
#include "processor/Globals.h"

#include <cctype>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace
{
// Unique name of the Favorites item: rescan keeps an item with this name when it drops the other
// children, and isFolderGone never counts it as gone.
const juce::String favoritesName{"virtual:FAVORITES"};

// Resolves links and "." or ".." parts through std::filesystem. Any error (a missing file, a loop,
// no permission) yields an empty string, which callers treat as unknown.
std::string canonicalPath (const juce::File& f)
{
    std::error_code ec;
    auto p = std::filesystem::canonical (f.getFullPathName().toStdString(), ec);
    return ec ? std::string() : p.string();
}

// True when following the link would reach a folder already on the way down
// (or one above it): scanning it would repeat the tree without end.
bool leadsBackUp (const juce::File& subFolder, const std::vector<std::string>& chain)
{
    // A link that cannot be resolved, or one leading to the filesystem root, is refused outright,
    // since either could lead anywhere.
    const auto target = canonicalPath (subFolder);
    if (target.empty() || target == "/")
        return true;
    for (const auto& onTheWay : chain)
        if (onTheWay == target || onTheWay.rfind (target + "/", 0) == 0)
            return true;
    return false;
}
} // namespace

MTreeViewItem::MTreeViewItem (const juce::File& folderToShow, FolderHandler handler)
    : folder (folderToShow), onFolderSelected (std::move (handler))
{
}

MTreeViewItem::~MTreeViewItem()
{
    if (ownerView != nullptr)
        ownerView->itemBeingDeleted (this);
}

//==============================================================================
std::vector<std::string> MTreeViewItem::realFoldersOnTheWay() const
{
    std::vector<std::string> chain;
    // Walks from this item up through parentItem, so the list runs from the deepest folder to the
    // top. Items with no path, and paths that cannot be resolved, are left out.
    for (auto* item = this; item != nullptr; item = item->parentItem)
        if (item->folder.getFullPathName().isNotEmpty())
            if (auto real = canonicalPath (item->folder); !real.empty())
                chain.push_back (std::move (real));
    return chain;
}

juce::Array<juce::File> MTreeViewItem::visibleSubFolders (bool stopAtFirst) const
{
    juce::Array<juce::File> found;
    // A virtual item or a deleted folder has no children.
    if (!folder.isDirectory())
        return found;

    // The ancestor chain is only worked out when the first symbolic link turns up; ordinary
    // folders need no loop check.
    std::vector<std::string> chain;
    bool chainKnown = false;
    for (const auto& entry : FolderListing::list (folder, juce::File::findDirectories))
    {
        const auto& sub = entry.file;
        // Names starting with a dot, and folders the system marks hidden, are never shown.
        if (sub.getFileName().startsWithChar ('.') || sub.isHidden())
            continue;

        if (sub.isSymbolicLink())
        {
            if (!chainKnown)
            {
                chain = realFoldersOnTheWay();
                chainKnown = true;
            }
            if (leadsBackUp (sub, chain))
                continue;
        }

        found.add (sub);
        // Lets mightContainSubItems answer after one find instead of listing the whole folder.
        if (stopAtFirst)
            break;
    }
    return found;
}

bool MTreeViewItem::mightContainSubItems()
{
    // Lists the folder on disk every time it is asked, stopping at the first visible subfolder.
    return !visibleSubFolders (true).isEmpty();
}

juce::String MTreeViewItem::getUniqueName() const
{
    // The full path is the identity used in the openness XML and matched by restoreOpennessState.
    return folder.getFullPathName();
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    // Children are only built when an item opens. Closing keeps them until the next open rebuilds
    // them.
    if (isNowOpen)
        rescan();
}

void MTreeViewItem::rescan()
{
    // Runs backwards so that removing an index does not shift the ones still to visit. The
    // Favorites item survives every rescan.
    for (int i = subItems.size(); --i >= 0;)
    {
        if (subItems.getUnchecked (i)->getUniqueName() == favoritesName)
            continue;
        removeSubItem (i);
    }

    for (const auto& sub : visibleSubFolders (false))
    {
        // Each child gets copies of this item's callbacks, so handlers set on one item reach every
        // depth below it.
        auto* child = new MTreeViewItem (sub, onFolderSelected);
        child->onItemMoved = onItemMoved;
        addSubItem (child, -1);
    }

    // The panel holding the view is laid out again on the next message, once the new rows exist.
    // The SafePointer skips that call when the panel is gone by then.
    if (ownerView != nullptr)
    {
        if (auto* panel = ownerView->getParentComponent())
        {
            juce::Component::SafePointer<juce::Component> safePanel (panel);
            juce::MessageManager::callAsync (
                [safePanel]
                {
                    if (safePanel != nullptr)
                        safePanel->resized();
                });
        }
    }

    // Sorting only happens with two or more children. The sort itself tells the view nothing,
    // hence the explicit treeHasChanged.
    if (subItems.size() > 1)
    {
        MTreeItemFoldersFirstNaturalComparator comparator;
        subItems.sort (comparator, false);
        treeHasChanged();
    }
}

int MTreeViewItem::getItemWidth() const
{
    return itemWidth;
}

bool MTreeViewItem::canBeSelected() const
{
    return true;
}

std::unique_ptr<juce::Component> MTreeViewItem::createItemComponent()
{
    return nullptr;
}

void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    // Without an owner the indent falls back to 8 pixels; the text is 90% of the row height.
    const int indent = ownerView != nullptr ? ownerView->getIndentSize() : 8;
    g.setFont (Fonts::plain (0.9f * (float)height));

    // The guide line sits at half the indent, truncated to whole pixels: an indent of 15 puts it
    // at x 7.
    const auto lineX = (float)(int)(indent * 0.5);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x66));
    g.drawLine (lineX, 0.0f, lineX, (float)height);

    if (isSelected())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0x80));
        g.fillRect (0, 0, width, height);
    }

    g.setColour (juce::Colours::white);
    // Text starts 5 pixels past the indent. The final true lets the framework shorten a name that
    // does not fit.
    g.drawText (folder.getFileName(), indent + 5, 0, juce::jmax (0, width), height, juce::Justification::centredLeft,
                true);
}

void MTreeViewItem::paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area,
                                          juce::Colour background, bool isMouseOver)
{
    if (ownerView != nullptr)
        ownerView->getLookAndFeel().drawTreeviewPlusMinusBox (g, area, background, isOpen(), isMouseOver);
}

void MTreeViewItem::paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    // Without an owner, the line keeps whatever colour the Graphics context already holds.
    if (ownerView != nullptr)
        g.setColour (ownerView->findColour (MTreeView::linesColourId));
    g.drawLine (line);
}

void MTreeViewItem::paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    // Vertical lines are drawn exactly like horizontal ones.
    paintHorizontalConnectingLine (g, line);
}

bool MTreeViewItem::customComponentUsesMTreeViewMouseHandler() const
{
    return false;
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    // Siblings are cleared here, and setSelected below clears the rest of the tree. When that
    // selection is new and notified, itemSelectionChanged reports the folder too, so one click can
    // reach the handler twice.
    if (parentItem != nullptr)
    {
        for (auto* sibling : parentItem->subItems)
            sibling->setSelected (false, false);
    }
    else
    {
        // An item without a parent has no siblings, so the whole tree under it is deselected
        // instead.
        getTopLevelItem()->deselectAllRecursively (nullptr);
    }

    setSelected (true, true);

    if (onFolderSelected)
        onFolderSelected (folder);
}

void MTreeViewItem::itemDoubleClicked (const juce::MouseEvent&)
{
    // Toggles only when the folder has a visible subfolder, so a leaf row never flips a mark it
    // does not show.
    if (mightContainSubItems())
        setOpen (!isOpen());
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    // Deselection is not reported to the handler.
    if (isNowSelected && onFolderSelected)
        onFolderSelected (folder);
}

void MTreeViewItem::ownerViewChanged (MTreeView*) {}

juce::String MTreeViewItem::getTooltip()
{
    return {};
}

juce::String MTreeViewItem::getAccessibilityName()
{
    const auto tip = getTooltip();
    if (tip.isNotEmpty())
        return tip;
    // Names a row by depth and place when there is no tooltip: the third child of a direct child
    // of the top item has 2 ancestors, so it reads "Level 1 row 2".
    return "Level " + juce::String (getNumAncestors() - 1) + " row " + juce::String (getIndexInParent());
}

juce::var MTreeViewItem::getDragSourceDescription()
{
    // Items with no real, existing folder (the root, Favorites, or a folder deleted since) give an
    // empty description.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    // The var takes the reference-counted object, so nothing here deletes it.
    auto* description = new juce::DynamicObject();
    description->setProperty ("kind", "dir");
    description->setProperty ("path", folder.getFullPathName());
    return juce::var (description);
}

namespace
{
// Descriptions can come from anywhere: a path is taken only when it is UTF-8
// (checked before anything else reads it), absolute and has no "." or ".."
// parts that would lead somewhere else. The framework also counts "~..." as
// absolute, from the home or working folder.
juce::File fileFromDescribedPath (const juce::String& text)
{
    // The UTF-8 check comes first, so nothing else reads a malformed string. A leading "~" is
    // refused, although the framework counts it as absolute.
    if (!Utf8Text::isValid (text) || !juce::File::isAbsolutePath (text) || text.startsWithChar ('~'))
        return {};
    // "/a/../b" yields the part ".." and is refused. Empty parts from a doubled separator are let
    // through.
    for (const auto& part : juce::StringArray::fromTokens (text, juce::File::getSeparatorString(), {}))
        if (part == "." || part == "..")
            return {};
    return juce::File (text);
}

juce::String describedKind (const juce::var& description)
{
    // A description that is not an object, or whose "kind" is missing or not a string, gives an
    // empty kind, which matches neither "dir" nor "files".
    if (auto* object = description.getDynamicObject())
        if (const auto* kind = object->getProperties().getVarPointer ("kind"); kind != nullptr && kind->isString())
            return kind->toString();
    return {};
}

// A dropped path that is not UTF-8 (a name from an archive or a disk of
// another system) can be no file of the framework's, which would write past
// the end of the strings it makes of it: its own bytes say whether it names a
// preset file, by the same rules as for any other path. Such a file is then
// not imported.
bool namesPresetFileInItsBytes (const juce::String& path)
{
    const std::string bytes = path.toRawUTF8();
    const auto parts = bytes + "/";
    // Appending "/" lets one search also catch "." or ".." as the last part: "/a/.." becomes
    // "/a/../" and matches "/../".
    if (bytes.empty() || bytes.front() != '/' || parts.find ("/./") != std::string::npos ||
        parts.find ("/../") != std::string::npos)
        return false;

    struct stat status
    {
    };
    // The raw bytes must name an existing regular file. Directories, missing paths and stat errors
    // are refused.
    if (::stat (bytes.c_str(), &status) != 0 || !S_ISREG (status.st_mode))
        return false;

    const auto lowerCase = [] (std::string text)
    {
        for (auto& c : text)
            c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        return text;
    };
    // Takes only the last name part and lowercases it byte by byte. The cast to unsigned char
    // keeps bytes above 127 valid for std::tolower.
    const auto name = lowerCase (bytes.substr (bytes.rfind ('/') + 1));
    const auto dot = name.rfind ('.');
    // A base name of "default" is refused in any letter case, as isPresetFile does. For
    // "/x/DEFAULT" plus the extension, the name lowercases to "default", so the result is false.
    return dot != std::string::npos && name.substr (dot) == Globals::PresetExtention.toLowerCase().toStdString() &&
           name.substr (0, dot) != "default";
}

bool isExistingFolder (const juce::File& f)
{
    // An empty path is rejected before the disk is asked.
    return f.getFullPathName().isNotEmpty() && f.isDirectory();
}

// The same folder, or one at any depth below it, ignoring letter case.
bool isSameOrInside (const juce::File& f, const juce::File& folderToCheck)
{
    const auto path = f.getFullPathName();
    const auto outer = folderToCheck.getFullPathName();
    // The separator is trimmed and then added once, so "/a/" and "/a" both give the prefix "/a/",
    // and "/ab" is not counted as inside "/a".
    return path.equalsIgnoreCase (outer) ||
           path.startsWithIgnoreCase (outer.trimCharactersAtEnd (juce::File::getSeparatorString()) +
                                      juce::File::getSeparatorString());
}

// Where a file of that name goes in the target folder, or an empty file when
// the name is taken there (letter case ignored): nothing is overwritten.
juce::File freeDestination (const juce::File& target, const juce::String& name)
{
    // A non-empty result means some item in the target already uses the name.
    if (PresetNaming::otherItemNamed (target, name) != juce::File())
        return {};
    return PresetNaming::childOf (target, name);
}

juce::String goneMessage (bool folder)
{
    return folder ? "Folder does not exist!" : "File does not exist!";
}

void reportDropFailure (const juce::String& title, const juce::String& message)
{
    if (MTreeViewItem::showDropAlert)
        MTreeViewItem::showDropAlert (title, message);
}
} // namespace

// A static handler that may be reassigned; by default it shows an asynchronous warning box.
MTreeViewItem::AlertHandler MTreeViewItem::showDropAlert = [] (const juce::String& title, const juce::String& message)
{ juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };

bool MTreeViewItem::parseDirDrag (const juce::var& description, juce::File& folderOut)
{
    // Any "dir" description returns true, even when its path is refused. folderOut is then an
    // empty file, which acceptsFolder rejects.
    if (describedKind (description) != "dir")
        return false;
    folderOut = fileFromDescribedPath (description.getProperty ("path", {}).toString());
    return true;
}

bool MTreeViewItem::parseFilesDrag (const juce::var& description, juce::Array<juce::File>& files)
{
    if (describedKind (description) != "files")
        return false;

    // Refused paths are added as empty files and keep their place, so acceptsPresets then rejects
    // the whole drag. Returns true whenever the list had any entries.
    files.clearQuick();
    if (const auto* paths = description.getProperty ("paths", {}).getArray())
        for (const auto& path : *paths)
            files.add (fileFromDescribedPath (path.toString()));
    return !files.isEmpty();
}

bool MTreeViewItem::isPresetFile (const juce::File& file)
{
    // The same test as namesPresetFileInItsBytes, made through juce::File for a readable path.
    return file.getFullPathName().isNotEmpty() && file.existsAsFile() &&
           file.hasFileExtension (Globals::PresetExtention) &&
           !file.getFileNameWithoutExtension().equalsIgnoreCase ("Default");
}

bool MTreeViewItem::isFolderGone() const
{
    // Only an item with a real path that is no longer a directory counts. The root (no path) and
    // Favorites never do.
    return folder.getFullPathName().isNotEmpty() && getUniqueName() != favoritesName && !folder.isDirectory();
}

void MTreeViewItem::reportChangedElsewhere (const juce::String& title, const juce::String& message) const
{
    if (ownerView != nullptr && ownerView->onChangedElsewhere)
    {
        // A copy: the handler may delete this item and the tree's items with it.
        const auto handler = ownerView->onChangedElsewhere;
        handler (title, message);
    }
    else
    {
        // Without an owner or an installed handler, the message goes to showDropAlert.
        reportDropFailure (title, message);
    }
}

juce::String MTreeViewItem::dropTitle (const juce::DragAndDropTarget::SourceDetails& details)
{
    // Shift held right now means copy. This is the same rule itemDropped uses, so the title
    // matches what a drop would do.
    const bool copy = juce::ModifierKeys::currentModifiers.isShiftDown();
    const bool folderDrag = describedKind (details.description) == "dir";
    return juce::String (copy ? "Copy" : "Move") + (folderDrag ? " Folder" : " Preset");
}

void MTreeViewItem::reportGoneFromDrag (const juce::DragAndDropTarget::SourceDetails& details) const
{
    // Explains a refused drag. A vanished target folder is reported first; otherwise the first
    // dragged item inside presets that no longer exists is reported. When neither holds, nothing
    // is said.
    const auto title = dropTitle (details);
    if (isFolderGone())
    {
        reportChangedElsewhere (title, "Destination folder is invalid.");
        return;
    }

    // Only items of the presets folder: a description naming anything else
    // did not come from this browser, and is ignored.
    juce::File dragged;
    juce::Array<juce::File> files;
    const bool folderDrag = parseDirDrag (details.description, dragged);
    if (folderDrag)
        files.add (dragged);
    else
        parseFilesDrag (details.description, files);

    for (const auto& file : files)
        if (isInsidePresets (file.getParentDirectory()) && !file.exists())
        {
            reportChangedElsewhere (title, goneMessage (folderDrag));
            return;
        }
}

bool MTreeViewItem::stillThereForDrop (const juce::Array<juce::File>& dragged, bool folders,
                                       const juce::String& title) const
{
    // Checked again under the lock, since the target or the dragged items may have been removed
    // since the drag began. An empty list, as imports pass, checks only the target.
    if (!isExistingFolder (folder))
    {
        reportChangedElsewhere (title, "Destination folder is invalid.");
        return false;
    }

    for (const auto& item : dragged)
        if (folders ? !item.isDirectory() : !item.existsAsFile())
        {
            reportChangedElsewhere (title, goneMessage (folders));
            return false;
        }
    return true;
}

const MTreeViewItem& MTreeViewItem::topLevelItemBelowRoot() const
{
    auto* top = this;
    // Climbs until the parent is the top item. For top→presets→a→b, starting from b gives presets;
    // the top item and its direct children return themselves.
    while (top->parentItem != nullptr && top->parentItem->parentItem != nullptr)
        top = top->parentItem;
    return *top;
}

juce::File MTreeViewItem::presetsFolderOfTree() const
{
    return topLevelItemBelowRoot().folder;
}

juce::File MTreeViewItem::lockFolderOfTree() const
{
    return topLevelItemBelowRoot().folderToLock();
}

bool MTreeViewItem::isInsidePresets (const juce::File& f) const
{
    const auto presets = presetsFolderOfTree();
    // With no presets path, nothing is inside. The presets folder itself counts as inside.
    return presets.getFullPathName().isNotEmpty() && (f == presets || f.isAChildOf (presets));
}

bool MTreeViewItem::acceptsFolder (const juce::File& dragged) const
{
    if (!isExistingFolder (dragged) || !isExistingFolder (folder))
        return false;
    // A folder cannot go into itself or below itself: dragging /p/a onto /p/a/b is refused.
    if (isSameOrInside (folder, dragged))
        return false;
    // The dragged folder must lie strictly below presets, so the presets folder itself is never
    // moved. The target may be presets or any folder below it.
    return dragged.isAChildOf (presetsFolderOfTree()) && isInsidePresets (folder);
}

bool MTreeViewItem::acceptsPresets (const juce::Array<juce::File>& files) const
{
    if (!isExistingFolder (folder) || !isInsidePresets (folder))
        return false;
    // All or nothing: one file that is not a preset, or lies outside presets, refuses the whole
    // drag. An empty list is accepted.
    for (const auto& file : files)
        if (!isPresetFile (file) || !file.isAChildOf (presetsFolderOfTree()))
            return false;
    return true;
}

bool MTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    juce::File dragged;
    // A "dir" description never falls through to the files check. Unknown kinds are refused.
    if (parseDirDrag (details.description, dragged))
        return acceptsFolder (dragged);

    juce::Array<juce::File> files;
    if (parseFilesDrag (details.description, files))
        return acceptsPresets (files);

    return false;
}

void MTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    const bool copy = juce::ModifierKeys::currentModifiers.isShiftDown();

    // The tree asks before it drops; asking again keeps a direct call from
    // reaching past the presets folder.
    juce::File dragged;
    juce::Array<juce::File> files;
    if (parseDirDrag (details.description, dragged))
    {
        if (acceptsFolder (dragged))
            dropFolder (dragged, copy);
    }
    else if (parseFilesDrag (details.description, files))
    {
        if (acceptsPresets (files))
            dropPresets (files, copy);
    }
}

void MTreeViewItem::dropFolder (const juce::File& dragged, bool copy)
{
    const auto target = folder;
    const auto name = dragged.getFileName();
    // The lock is taken before the recheck, so the check and the transfer see the same state.
    // Whether it was actually held is only read when the transfer is decided.
    const AdvisoryLock lock (lockFolderOfTree());

    if (!stillThereForDrop ({dragged}, true, copy ? "Copy Folder" : "Move Folder"))
        return;

    // A name already taken in the target, in any letter case, ends the drop before any transfer.
    if (PresetNaming::otherItemNamed (target, name) != juce::File())
    {
        reportDropFailure ("Move Folder", "A folder with the same name already exists here.");
        return;
    }

    const auto destination = PresetNaming::childOf (target, name);
    // A lock that could not be held, or a destination childOf could not make, is reported like a
    // failed transfer.
    const bool done = lock.isHeld() && destination != juce::File() &&
                      (copy ? PresetFileTransfer::copyFolder (dragged, destination)
                            : PresetFileTransfer::moveFolder (dragged, destination));
    if (!done)
    {
        reportDropFailure (copy ? "Copy Folder" : "Move Folder",
                           juce::String (copy ? "Copy" : "Move") + " failed. Check permissions or disk.");
        return;
    }

    // Only moves go to onItemMoved; a copy leaves the source where it was.
    if (!copy)
        reportMove (dragged, destination);
    showTargetAfterDrop (target);
}

void MTreeViewItem::dropPresets (const juce::Array<juce::File>& files, bool copy)
{
    const auto target = folder;
    bool anyFailed = false;
    const AdvisoryLock lock (lockFolderOfTree());

    if (!stillThereForDrop (files, false, copy ? "Copy Preset" : "Move Preset"))
        return;

    for (const auto& file : files)
    {
        // Each file goes on its own. A taken name or a failed transfer marks a failure, but the
        // other files still go.
        const auto destination = freeDestination (target, file.getFileName());
        const bool done = lock.isHeld() && destination != juce::File() &&
                          (copy ? PresetFileTransfer::copyFile (file, destination)
                                : PresetFileTransfer::moveFile (file, destination));
        if (done && !copy)
            reportMove (file, destination);
        anyFailed = anyFailed || !done;
    }

    // The tree is refreshed even after partial failure, before the alert.
    showTargetAfterDrop (target);

    if (anyFailed)
        reportDropFailure (copy ? "Copy Preset" : "Move Preset",
                           juce::String ("Some files could not be ") + (copy ? "copied." : "moved."));
}

void MTreeViewItem::reportMove (const juce::File& from, const juce::File& to) const
{
    // Calls a local copy, as reportChangedElsewhere does, so the callable stays alive even if the
    // call deletes this item.
    if (auto handler = onItemMoved)
        handler (from, to);
}

void MTreeViewItem::showTargetAfterDrop (const juce::File& target)
{
    // The target is reported now and again by the refresh: one gesture.
    MTreeView::ScopedGesture gesture (ownerView);
    // The rebuild runs later but carries this gesture's serial, while the direct handler call
    // reports the target now.
    refreshEntireTreeAsyncSelect (target);
    if (auto handler = onFolderSelected)
        handler (target);
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The target must be a real folder inside presets.
    if (!isExistingFolder (folder) || !isInsidePresets (folder))
        return false;
    for (const auto& path : files)
    {
        // Readable paths are tested through juce::File, and others through their raw bytes. Any
        // path that is not a preset refuses the whole drop; an empty list is accepted.
        const bool preset =
            Utf8Text::isValid (path) ? isPresetFile (fileFromDescribedPath (path)) : namesPresetFileInItsBytes (path);
        if (!preset)
            return false;
    }
    return true;
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    // The root and the Favorites item stand for no folder there could be.
    const auto target = folder;
    // A vanished folder passes this test, so stillThereForDrop can tell the user about it.
    if ((!isExistingFolder (target) && !isFolderGone()) || !isInsidePresets (target))
        return;

    bool anyFailed = false;
    const AdvisoryLock lock (lockFolderOfTree());
    if (!stillThereForDrop ({}, false, "Import Preset"))
        return;

    for (const auto& path : files)
    {
        // Empty for a path that is not UTF-8: that file is not imported.
        const auto source = fileFromDescribedPath (path);
        // Missing sources and folders count as failures and are skipped. The preset check was made
        // earlier by isInterestedInFileDrag.
        if (source.getFullPathName().isEmpty() || !source.exists() || source.isDirectory())
        {
            anyFailed = true;
            continue;
        }

        const auto destination = freeDestination (target, source.getFileName());
        // Imports always copy; a source outside the browser is never moved.
        if (!lock.isHeld() || destination == juce::File() || !PresetFileTransfer::copyFile (source, destination))
            anyFailed = true;
    }

    // The folder is listed as it is now, also when it was selected already
    // (selecting it again reports nothing).
    MTreeView::ScopedGesture gesture (ownerView);
    // Rebuilds this item's children at once, not on a later message, then reports the target to
    // the handler.
    refreshWholeTreeAndSelect (target);
    if (auto handler = onFolderSelected)
        handler (target);

    if (anyFailed)
        reportDropFailure ("Import Preset", "Some files could not be copied.");
}

//==============================================================================
int MTreeViewItem::getIndexInParent() const
{
    // Returns -1 for an item without a parent.
    return parentItem != nullptr ? parentItem->subItems.indexOf (this) : -1;
}

int MTreeViewItem::getNumAncestors() const
{
    int n = 0;
    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++n;
    return n;
}

MTreeViewItem* MTreeViewItem::getTopLevelItem()
{
    // Recursively follows parentItem to the topmost item.
    return parentItem == nullptr ? this : parentItem->getTopLevelItem();
}

void MTreeViewItem::treeHasChanged() const
{
    if (ownerView != nullptr)
        ownerView->itemsChanged();
}

void MTreeViewItem::repaintItem() const
{
    // Repaints the whole view, not only this row.
    if (ownerView != nullptr)
        ownerView->repaint();
}

void MTreeViewItem::addSubItem (MTreeViewItem* newItem, int insertPosition)
{
    if (newItem == nullptr)
        return;

    // Layout fields are reset for the next updatePositions, and the width is cached from
    // getItemWidth.
    newItem->parentItem = nullptr;
    newItem->setOwnerView (ownerView);
    newItem->y = 0;
    newItem->totalHeight = 0;
    newItem->itemWidth = newItem->getItemWidth();
    newItem->totalWidth = 0;
    newItem->parentItem = this;

    // subItems owns the item from here: removal with true deletes it. A position of -1 appends.
    subItems.insert (insertPosition, newItem);
    treeHasChanged();

    // A child that is already open, for instance through the view's default, is scanned at once.
    if (newItem->isOpen())
        newItem->itemOpennessChanged (true);
}

void MTreeViewItem::removeSubItem (int index)
{
    // An index out of range is silently ignored.
    if (!juce::isPositiveAndBelow (index, subItems.size()))
        return;
    subItems.remove (index, true);
    treeHasChanged();
}

void MTreeViewItem::removeAllSubItemsFromList()
{
    // Deletes every child without telling the view; callers call treeHasChanged afterwards.
    for (int i = subItems.size(); --i >= 0;)
        subItems.remove (i, true);
}

bool MTreeViewItem::isOpen() const noexcept
{
    // opennessDefault follows the view's default, and counts as closed when there is no owner.
    return openness == opennessOpen ||
           (openness == opennessDefault && ownerView != nullptr && ownerView->areItemsOpenByDefault());
}

void MTreeViewItem::setOpen (bool shouldBeOpen)
{
    // Writes only when the visible state differs, so a default that already matches stays a
    // default.
    if (isOpen() != shouldBeOpen)
        setOpenness (shouldBeOpen ? opennessOpen : opennessClosed);
}

void MTreeViewItem::setOpenness (int newOpenness)
{
    const bool wasOpen = isOpen();
    openness = newOpenness;
    const bool nowOpen = isOpen();
    // Notifies only when the visible openness changes. Going from opennessOpen to opennessDefault
    // in a view open by default is silent. Opening runs rescan through itemOpennessChanged.
    if (wasOpen != nowOpen)
    {
        treeHasChanged();
        itemOpennessChanged (nowOpen);
    }
}

void MTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst, juce::NotificationType notify)
{
    // An item that cannot be selected can still be deselected.
    if (shouldBeSelected && !canBeSelected())
        return;

    // Other items are cleared even when this one is already selected and the call returns next.
    if (deselectOtherItemsFirst)
        getTopLevelItem()->deselectAllRecursively (this);

    if (shouldBeSelected == selected)
        return;

    selected = shouldBeSelected;

    if (ownerView != nullptr)
    {
        ownerView->repaint();

        // Focus moves to the row component only when the row is on screen.
        if (selected)
            if (auto* row = ownerView->getItemComponent (this))
                if (auto* handler = row->getAccessibilityHandler())
                    handler->grabFocus();

        if (auto* handler = ownerView->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::rowSelectionChanged);
    }

    // Deselections are passed on too, but itemSelectionChanged ignores them.
    if (notify != juce::dontSendNotification)
        itemSelectionChanged (shouldBeSelected);
}

void MTreeViewItem::deselectAllRecursively (MTreeViewItem* itemToIgnore)
{
    if (this != itemToIgnore)
        setSelected (false, false);

    for (auto* sub : subItems)
        sub->deselectAllRecursively (itemToIgnore);
}

// Produces "OPEN" with child states or "CLOSED", tagged with the item's id. Items without a name
// give nothing.
std::unique_ptr<juce::XmlElement> MTreeViewItem::getOpennessState (bool canReturnNull) const
{
    const auto name = getUniqueName();
    if (name.isEmpty())
        return {};

    std::unique_ptr<juce::XmlElement> e;
    if (isOpen())
    {
        // With canReturnNull, states that match the default are dropped: fully open subtrees in a
        // view open by default, and closed items in a view closed by default.
        if (canReturnNull && ownerView != nullptr && ownerView->areItemsOpenByDefault() && isFullyOpen())
            return {};

        e = std::make_unique<juce::XmlElement> ("OPEN");
        // Walking backwards while prepending keeps the child elements in the children's order.
        for (int i = subItems.size(); --i >= 0;)
            if (auto child = subItems.getUnchecked (i)->getOpennessState (true))
                e->prependChildElement (child.release());
    }
    else
    {
        if (canReturnNull && ownerView != nullptr && !ownerView->areItemsOpenByDefault())
            return {};
        e = std::make_unique<juce::XmlElement> ("CLOSED");
    }

    e->setAttribute ("id", name);
    return e;
}

void MTreeViewItem::restoreOpennessState (const juce::XmlElement& e)
{
    if (e.hasTagName ("CLOSED"))
    {
        setOpen (false);
        return;
    }
    if (!e.hasTagName ("OPEN"))
        return;

    // Opening may rescan, so the saved elements are matched by id against the current children.
    setOpen (true);

    juce::Array<MTreeViewItem*> unmentioned;
    unmentioned.addArray (subItems);

    for (auto* child : e.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        // Each child is restored at most once, from the first element naming it. Elements for
        // folders no longer there are ignored.
        for (int i = 0; i < unmentioned.size(); ++i)
        {
            if (unmentioned.getUnchecked (i)->getUniqueName() == id)
            {
                unmentioned.getUnchecked (i)->restoreOpennessState (*child);
                unmentioned.remove (i);
                break;
            }
        }
    }

    // Children the state does not mention go back to default openness.
    for (auto* item : unmentioned)
        item->setOpenness (opennessDefault);
}

bool MTreeViewItem::isFullyOpen() const noexcept
{
    // A closed item is never fully open, and an open item with no children always is.
    if (!isOpen())
        return false;
    for (auto* sub : subItems)
        if (!sub->isFullyOpen())
            return false;
    return true;
}

//==============================================================================
void MTreeViewItem::updatePositions (int newY)
{
    // y is measured in the content; totalHeight covers this row and every open descendant. With
    // itemHeight 20 and two closed children, they get y+20 and y+40, and totalHeight becomes 60.
    y = newY;
    totalHeight = itemHeight;
    itemWidth = getItemWidth();
    totalWidth = juce::jmax (itemWidth, 0);

    if (isOpen())
    {
        newY += totalHeight;
        for (auto* sub : subItems)
        {
            sub->updatePositions (newY);
            newY += sub->totalHeight;
            totalHeight += sub->totalHeight;
            totalWidth = juce::jmax (totalWidth, sub->totalWidth);
        }
    }
}

juce::Rectangle<int> MTreeViewItem::getItemPosition (bool relativeToTreeViewTopLeft) const
{
    const int x = getIndentX();
    int w = itemWidth;
    // A negative width stretches the row to the right edge of the visible area.
    if (w < 0 && ownerView != nullptr)
        w = ownerView->getViewport()->getViewWidth() - x;

    juce::Rectangle<int> r (x, y, juce::jmax (0, w), totalHeight);
    if (relativeToTreeViewTopLeft && ownerView != nullptr)
        r -= ownerView->getViewport()->getViewPosition();
    return r;
}

int MTreeViewItem::getIndentX() const
{
    if (ownerView == nullptr)
        return 0;
    const int indent = ownerView->getIndentSize();
    // With indent 20, the root visible and buttons shown, an item with 2 ancestors starts at 20 +
    // 40 = 60. Hiding the buttons removes one indent.
    int x = ownerView->isRootItemVisible() ? indent : 0;
    if (!ownerView->areOpenCloseButtonsVisible())
        x -= indent;
    return x + indent * getNumAncestors();
}

int MTreeViewItem::getRowNumberInTree() const
{
    if (parentItem == nullptr || ownerView == nullptr)
        return 0;
    // A child of a closed parent shares its parent's row.
    if (!parentItem->isOpen())
        return parentItem->getRowNumberInTree();

    // One past the parent's row plus every row of earlier siblings. If the first child is open
    // with 3 children, it takes 4 rows, so the second child lands on row 5. Top-level rows move up
    // one when the root is hidden.
    int n = 1 + parentItem->getRowNumberInTree();
    const int ourIndex = parentItem->subItems.indexOf (this);
    for (int i = 0; i < ourIndex; ++i)
        n += parentItem->subItems.getUnchecked (i)->getNumRows();

    if (parentItem->parentItem == nullptr && !ownerView->isRootItemVisible())
        --n;
    return n;
}

int MTreeViewItem::getNumRows() const
{
    // Counts this row plus every visible descendant.
    int n = 1;
    if (isOpen())
        for (auto* sub : subItems)
            n += sub->getNumRows();
    return n;
}

MTreeViewItem* MTreeViewItem::getItemOnRow (int index)
{
    // Row 0 is this item, and each child takes as many rows as it shows. With child A showing 3
    // rows, index 4 becomes 3, passes A (3 is not below 3), drops to 0 and returns B. Past the
    // end, or on a closed item, the result is nullptr.
    if (index == 0)
        return this;
    if (index > 0 && isOpen())
    {
        --index;
        for (auto* sub : subItems)
        {
            if (index == 0)
                return sub;
            const int n = sub->getNumRows();
            if (index < n)
                return sub->getItemOnRow (index);
            index -= n;
        }
    }
    return nullptr;
}

MTreeViewItem* MTreeViewItem::getSelectedItemWithIndex (int index)
{
    // Selected items are counted in tree order, including closed branches. Each subtree's full
    // selected count is subtracted before moving on.
    if (isSelected())
    {
        if (index == 0)
            return this;
        --index;
    }
    if (index >= 0)
    {
        for (auto* sub : subItems)
        {
            if (auto* found = sub->getSelectedItemWithIndex (index))
                return found;
            index -= sub->countSelectedItemsRecursively (-1);
        }
    }
    return nullptr;
}

int MTreeViewItem::countSelectedItemsRecursively (int depth) const
{
    int total = isSelected() ? 1 : 0;
    // A depth of -1 counts at every level; 0 counts only this item.
    if (depth != 0)
        for (auto* sub : subItems)
            total += sub->countSelectedItemsRecursively (depth - 1);
    return total;
}

void MTreeViewItem::setOwnerView (MTreeView* newOwner)
{
    // ownerViewChanged is called for the descendants but not for this item itself.
    ownerView = newOwner;
    for (auto* sub : subItems)
    {
        sub->setOwnerView (newOwner);
        sub->ownerViewChanged (newOwner);
    }
}

//==============================================================================
MTreeViewItem* MTreeViewItem::findItemForFolder (MTreeViewItem* start, const juce::File& folderToFind)
{
    if (start == nullptr)
        return nullptr;
    // Paths must match as exact strings.
    if (start->folder.getFullPathName() == folderToFind.getFullPathName())
        return start;

    // Every item the search passes is opened, so its children are scanned, whether or not it leads
    // to the folder.
    if (!start->isOpen())
        start->setOpen (true);

    for (int i = 0; i < start->subItems.size(); ++i)
        if (auto* found = findItemForFolder (start->subItems.getUnchecked (i), folderToFind))
            return found;
    return nullptr;
}

void MTreeViewItem::refreshEntireTreeAsyncSelect (const juce::File& folderToSelect)
{
    juce::Component::SafePointer<MTreeView> safeTree (ownerView);
    // The serial is taken now, while the gesture that asked is still open.
    const auto gestureSerial = ownerView != nullptr ? ownerView->getCurrentGesture() : 0;
    juce::MessageManager::callAsync (
        [safeTree, folderToSelect, gestureSerial]
        {
            if (safeTree == nullptr)
                return;

            // The rebuilt tree's selection belongs to the gesture that asked for it.
            MTreeView::ScopedGesture gesture (safeTree.getComponent(), gestureSerial);

            juce::Component::SafePointer<juce::Component> panel (safeTree->getParentComponent());
            auto* root = safeTree->getRootItem();

            // Only the top item's second child is rebuilt. With fewer than two children, only the
            // panel is laid out again.
            if (root != nullptr && root->getNumSubItems() >= 2)
            {
                auto* presets = root->getSubItem (1);
                // The openness is saved before the children are deleted and rescanned.
                const auto saved = presets->getOpennessState (true);

                if (!presets->isOpen())
                    presets->setOpen (true);
                presets->removeAllSubItemsFromList();
                presets->treeHasChanged();
                presets->itemOpennessChanged (true);
                presets->treeHasChanged();

                // The search opens branches down to the folder, which is then selected and
                // scrolled into view.
                if (auto* found = findItemForFolder (presets, folderToSelect))
                {
                    if (!found->isOpen())
                        found->setOpen (true);
                    found->setSelected (true, true);
                    safeTree->scrollToKeepItemVisible (found);
                }

                // Restores the openness saved before the rebuild, so the branches the search
                // opened follow that saved state again.
                if (saved != nullptr)
                    presets->restoreOpennessState (*saved);
            }

            // The panel, checked through its own SafePointer, is laid out again after the rebuild.
            if (panel != nullptr)
                panel->resized();
        });
}

void MTreeViewItem::refreshWholeTreeAndSelect (const juce::File&)
{
    if (ownerView == nullptr)
        return;

    // Rebuilds this item's children at once, keeping their saved openness, then makes sure this
    // item is open, selects it, scrolls it into view and lays out the panel again.
    const auto saved = getOpennessState (true);
    if (!isOpen())
        setOpen (true);
    if (!subItems.isEmpty())
    {
        removeAllSubItemsFromList();
        treeHasChanged();
    }
    itemOpennessChanged (true);
    if (saved != nullptr)
        restoreOpennessState (*saved);
    treeHasChanged();

    if (!isOpen())
        setOpen (true);
    setSelected (true, true);
    ownerView->scrollToKeepItemVisible (this);
    if (auto* panel = ownerView->getParentComponent())
        panel->resized();
}
