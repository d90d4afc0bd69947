/*
 * Supplies the preset list's rows: the presets of one folder, with any Default first and the rest
 * in PresetListOrder's order, or the existing favourites when favourites mode is on. Favourites
 * are full paths in favoritePaths, shown as soon as they change and stored in the browser's
 * settings file through FavoritesFile. Each change is also queued in unstoredChanges and replayed
 * on the stored list, under the file's lock, until a write succeeds. Paths that would not read
 * back from the file stay in memory and are added back after every reload.
 */
#include "presets/MListBoxModel.h"

#include "controls/Fonts.h"
#include "files/FolderListing.h"
#include "files/StrictXmlReader.h"
#include "presets/FavoritesFile.h"
#include "presets/MListBox.h"
#include "presets/PresetListOrder.h"
#include "presets/StarHitArea.h"
#include "processor/Globals.h"

#include <array>
#include <unordered_set>
#include <utility>

namespace
{
const juce::String favoritesKey{"favoritePresets"};

bool isDefaultName (const juce::File& file)
{
    // The default preset is named Default, in any case.
    return file.getFileNameWithoutExtension().equalsIgnoreCase ("Default");
}

bool isListablePreset (const juce::File& file)
{
    // Hidden files are skipped, as are files without the preset extension.
    return !file.getFileName().startsWith (".") && file.hasFileExtension (Globals::PresetExtention);
}

// Hashes a path as juce::String::equalsIgnoreCase compares it, character by
// character in upper case, without making an upper-case copy. The system's
// upper case of the ASCII characters is asked once (it follows the locale).
class UpperCaseHash
{
public:
    UpperCaseHash()
    {
        for (juce::juce_wchar c = 0; c < 128; ++c)
            asciiUpperCase[static_cast<size_t> (c)] = juce::CharacterFunctions::toUpperCase (c);
    }

    size_t operator() (const juce::String& path) const noexcept
    {
        size_t hash = 0;
        for (auto character = path.getCharPointer(); !character.isEmpty();)
        {
            const auto c = character.getAndAdvance();
            const auto upper =
                c < 128 ? asciiUpperCase[static_cast<size_t> (c)] : juce::CharacterFunctions::toUpperCase (c);
            // Multiply-and-add over the upper-case characters, so strings equal ignoring case hash
            // alike: "ab" and "AB" both give 65 * 101 + 66 = 6631.
            hash = hash * 101 + static_cast<size_t> (upper);
        }
        return hash;
    }

private:
    std::array<juce::juce_wchar, 128> asciiUpperCase{};
};

struct EqualIgnoringCase
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept { return a.equalsIgnoreCase (b); }
};

// Keeps the first of equal paths, in order, in linear time.
template <typename Hash = std::hash<juce::String>, typename Equal = std::equal_to<juce::String>>
void removeDuplicatePaths (juce::StringArray& paths)
{
    // Hash and Equal must agree: paths that are equal under Equal must hash alike, or duplicates
    // are kept.
    std::unordered_set<juce::String, Hash, Equal> seen;
    seen.reserve (static_cast<size_t> (paths.size()));

    juce::StringArray kept;
    kept.ensureStorageAllocated (paths.size());
    // insert returns false for a path already seen, so only the first of each is moved into kept.
    for (auto& path : paths)
        if (seen.insert (path).second)
            kept.add (std::move (path));

    paths = std::move (kept);
}
} // namespace

MListBoxModel::~MListBoxModel() = default;

int MListBoxModel::getNumRows()
{
    return presetFiles.size();
}

void MListBoxModel::setDirectory (const juce::File& folder)
{
    // Choosing a folder leaves favourites mode. The folder is remembered even when it cannot be
    // listed, so that setFavoritesMode(false) can list it again.
    favoritesMode = false;
    currentFolder = folder;
    presetFiles.clear();

    // An empty path or a folder that does not exist leaves the list empty. The list box is not
    // updated here.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;

    const auto all = FolderListing::files (folder, juce::File::findFiles);

    juce::Array<juce::File> kept;
    for (const auto& file : all)
        if (!isDefaultName (file) && isListablePreset (file))
            kept.add (file);

    // Each Default preset found, its name in any case, is then inserted at index 0, so with
    // several the last one found comes first.
    presetFiles = sortThePresetsAlphabetically (kept);

    // The default preset always leads the list.
    for (const auto& file : all)
        if (isDefaultName (file) && isListablePreset (file))
            presetFiles.insert (0, file);
}

void MListBoxModel::setFavoritesMode (bool on)
{
    favoritesMode = on;
    presetFiles.clear();

    if (!on)
    {
        // Turning the mode off lists the last folder set again.
        setDirectory (currentFolder);
        return;
    }

    juce::Array<juce::File> kept;
    for (const auto& path : favoritePaths)
    {
        // A path that is not absolute names no file; a missing one stays a
        // favourite but is not listed.
        if (!juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);
        // Only existing files with the preset extension are shown.
        if (file.existsAsFile() && file.hasFileExtension (Globals::PresetExtention))
            kept.add (file);
    }

    presetFiles = sortThePresetsAlphabetically (kept);

    // Skipped while no list box is set.
    if (listBox != nullptr)
        listBox->updateContent();
}

juce::Array<juce::File> MListBoxModel::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    juce::StringArray names;
    names.ensureStorageAllocated (files.size());
    for (const auto& file : files)
        names.add (file.getFileNameWithoutExtension());

    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated (files.size());
    // Each index orderOf returns picks the file at the same index, since names was built from
    // files one to one.
    for (const auto index : PresetListOrder::orderOf (names))
        sorted.add (files.getReference (index));
    return sorted;
}

void MListBoxModel::setFavorite (const juce::File& file)
{
    changeFavorites (
        [path = file.getFullPathName()] (juce::StringArray& favourites)
        {
            // Added only when no favourite equals the path, compared case sensitive.
            if (!favourites.contains (path, false))
                favourites.add (path);
        });
}

void MListBoxModel::clearFavorite (const juce::File& file)
{
    removeFavorite (file.getFullPathName());
}

void MListBoxModel::removeFavorite (const juce::String& path)
{
    changeFavorites (
        [path, ignoreCase = pathsIgnoreCase] (juce::StringArray& favourites)
        {
            // Counts down, so removing at i leaves the indices still to visit unchanged. Every
            // match is removed, compared ignoring case when pathsIgnoreCase is set.
            for (int i = favourites.size(); --i >= 0;)
                if (ignoreCase ? favourites[i].equalsIgnoreCase (path) : favourites[i] == path)
                    favourites.remove (i);
        });
}

void MListBoxModel::moveFavorites (const juce::File& from, const juce::File& to)
{
    changeFavorites (
        [oldPath = from.getFullPathName(), newPath = to.getFullPathName()] (juce::StringArray& favourites)
        {
            // With the separator added, moving /a/b changes /a/b/c.x but not /a/bc.x.
            const auto oldFolder = juce::File::addTrailingSeparator (oldPath);
            for (auto& path : favourites)
                if (path == oldPath)
                    path = newPath;
                else if (path.startsWith (oldFolder))
                    path = juce::File::addTrailingSeparator (newPath) + path.substring (oldFolder.length());

            // A moved path may now equal one already present; the first is kept, compared case
            // sensitive.
            removeDuplicatePaths (favourites);
        });
}

void MListBoxModel::changeFavorites (FavoritesChange change)
{
    // Shown at once; stored with the changes not stored before, on the
    // favourites as stored at this moment, so another browser's stars stay.
    change (favoritePaths);
    // Kept so it can be replayed on whatever the file holds when it is next written; dropped only
    // after a write succeeds.
    unstoredChanges.push_back (std::move (change));
    storeUnstoredFavoriteChanges();
}

void MListBoxModel::storeUnstoredFavoriteChanges()
{
    // With no file set, nothing would replay the queue, so it is dropped.
    if (favoritesFile == juce::File())
        unstoredChanges.clear(); // no file: the favourites live in memory only

    if (!unstoredChanges.empty())
    {
        // Under the file's lock, the stored text is parsed, the memory-only favourites and every
        // queued change are applied again, and the paths that read back are written.
        const bool stored = FavoritesFile::change (favoritesFile, favoritesKey,
                                                   [this] (const juce::String& text)
                                                   {
                                                       takeStoredFavorites (text);
                                                       return storedFavoritePaths (favoritePaths);
                                                   });
        // After a failed write, the changes stay queued for the next change or save.
        if (stored)
            unstoredChanges.clear();
    }
    // The settings copy is updated either way, from favoritePaths as held now.
    keepInSettings();
}

void MListBoxModel::keepInSettings() const
{
    if (settings == nullptr)
        return;

    // The file is written by FavoritesFile alone: the properties file's own
    // save would write back the list it holds, whatever others stored since.
    settings->setValue (favoritesKey, favoritePaths.joinIntoString ("\n"));
    settings->setNeedsToBeSaved (false);
}

void MListBoxModel::saveFavoritesToSettings()
{
    // Writes the favourites held in memory, ignoring the stored text. The queued changes are
    // already in favoritePaths, so the queue is cleared once the write succeeds.
    if (favoritesFile != juce::File() &&
        FavoritesFile::change (favoritesFile, favoritesKey,
                               [this] (const juce::String&) { return storedFavoritePaths (favoritePaths); }))
        unstoredChanges.clear();
    keepInSettings();
}

void MListBoxModel::useFavoritesFile (const juce::File& file)
{
    // A file that cannot be read now is still the place for the favourites:
    // changes wait in memory until it can be read and written.
    favoritesFile = file;
    // Changes queued for an earlier file are dropped.
    unstoredChanges.clear();
    // An unreadable file gives an empty list here, the same as a missing key.
    favoritePaths =
        parseFavoritePaths (FavoritesFile::read (file, favoritesKey).value_or (juce::String()), pathsIgnoreCase);
    keepInSettings();
}

void MListBoxModel::reloadFavorites()
{
    if (favoritesFile == juce::File())
        return;

    const auto stored = FavoritesFile::read (favoritesFile, favoritesKey);
    // An unreadable file leaves the favourites held now unchanged.
    if (!stored.has_value())
        return;

    takeStoredFavorites (*stored);
    keepInSettings();
}

void MListBoxModel::takeStoredFavorites (const juce::String& stored)
{
    // Collected before favoritePaths is replaced, since they are taken from it.
    const auto memoryOnly = memoryOnlyFavorites();
    favoritePaths = parseFavoritePaths (stored, pathsIgnoreCase);
    // Added after the stored paths; the queued changes are then replayed in order, giving the
    // stored list with this browser's pending edits.
    favoritePaths.addArray (memoryOnly);
    for (const auto& change : unstoredChanges)
        change (favoritePaths);
}

int MListBoxModel::indexOfFile (const juce::File& file) const
{
    const auto path = file.getFullPathName();
    // Matches the full path exactly, case sensitive; -1 when the file is not listed.
    for (int i = 0; i < presetFiles.size(); ++i)
        if (presetFiles.getReference (i).getFullPathName() == path)
            return i;

    return -1;
}

juce::StringArray MListBoxModel::parseFavoritePaths (const juce::String& stored, bool ignoreCase)
{
    juce::StringArray favourites;
    // One path per line; blank lines are dropped.
    for (auto& line : juce::StringArray::fromLines (stored))
        if (line.containsNonWhitespaceChars())
            favourites.add (std::move (line));

    // The first of duplicate paths is kept, compared ignoring case when paths ignore case.
    if (ignoreCase)
        removeDuplicatePaths<UpperCaseHash, EqualIgnoringCase> (favourites);
    else
        removeDuplicatePaths (favourites);
    return favourites;
}

juce::String MListBoxModel::storedFavoritePaths (const juce::StringArray& paths)
{
    juce::StringArray kept;
    kept.ensureStorageAllocated (paths.size());
    // Only paths that read back are written; the rest stay in memory, where memoryOnlyFavorites
    // finds them.
    for (const auto& path : paths)
        if (readsBack (path))
            kept.add (path);
    return kept.joinIntoString ("\n");
}

juce::StringArray MListBoxModel::memoryOnlyFavorites() const
{
    juce::StringArray paths;
    for (const auto& path : favoritePaths)
        if (!readsBack (path))
            paths.add (path);
    return paths;
}

// A path with a line break would come back as two favourites once split into lines.
bool MListBoxModel::readsBack (const juce::String& path)
{
    // UTF-8 first: the framework's character walk misreads other bytes.
    return StrictXmlReader::readsBack (path) && !path.containsAnyOf ("\r\n");
}

MListBoxModel::RowLayout MListBoxModel::rowLayout (int rowHeight)
{
    // A row height of 24 gives pad 3, star max(14, 18) = 18 and third value max(6, 4) = 6.
    const auto pad = juce::jmax (2, rowHeight / 8);
    return {pad, juce::jmax (14, rowHeight - 2 * pad), juce::jmax (6, rowHeight / 6)};
}

bool MListBoxModel::isFavorite (const juce::File& file) const
{
    // Compares full paths, case sensitive.
    return favoritePaths.contains (file.getFullPathName(), false);
}

void MListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::darkgrey);

    // Nothing more is drawn for a row past the end.
    if (!juce::isPositiveAndBelow (row, presetFiles.size()))
        return;

    const auto& file = presetFiles.getReference (row);
    const auto layout = rowLayout (height);

    const auto favourite = isFavorite (file);
    g.setColour (favourite ? juce::Colours::yellow : juce::Colours::white);
    g.setFont (Fonts::plain (0.9f * static_cast<float> (layout.star)));
    // One glyph for a favourite, another otherwise, each drawn in the star square at (pad, pad).
    g.drawFittedText (favourite ? juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"))
                                : juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86")),
                      layout.pad, layout.pad, layout.star, layout.star, juce::Justification::centred, 1);

    const auto x = layout.nameX();
    // The name gets the width past x less 4, or nothing when fewer than 5 pixels remain; a width
    // of 200 with x at 30 gives 166.
    const auto nameWidth = width - x >= 5 ? width - x - 4 : 0;
    g.setColour (juce::Colours::white);
    g.setFont (Fonts::plain (0.8f * static_cast<float> (height)));
    g.drawText (file.getFileNameWithoutExtension(), x, 0, nameWidth, height, juce::Justification::centredLeft, true);
}

bool MListBoxModel::isStarHit (int row, const juce::MouseEvent& event) const
{
    // listBox must be set; listBoxItemClicked checks it before calling this.
    const auto h = listBox->getRowHeight();
    const auto layout = rowLayout (h);
    const auto* viewport = listBox->getViewport();
    const auto inList = event.getEventRelativeTo (listBox).getPosition();

    const auto x = inList.x - (viewport != nullptr ? viewport->getX() : 0);
    // The position is made relative to the row: the viewport's offset is taken off, the scroll
    // position added back and the rows above taken off. With no offset and no scroll, row 2 at
    // height 24, a click at y 55 is y 7 in the row.
    const auto y = inList.y - (viewport != nullptr ? viewport->getY() - viewport->getViewPositionY() : 0) - row * h;

    // The same square paintListBoxItem draws the star in.
    return x >= layout.pad && x < layout.pad + layout.star && y >= layout.pad && y < layout.pad + layout.star;
}

void MListBoxModel::toggleFavorite (int row)
{
    // presetFiles[row] gives an empty File for a row past the end; both callers check the row
    // first.
    const auto file = presetFiles[row];
    if (isFavorite (file))
        removeFavorite (file.getFullPathName());
    else
        setFavorite (file);

    // The row is repainted with its new star; presetFiles itself is not rebuilt here.
    listBox->updateContent();
    listBox->repaintRow (row);

    if (onFavoriteToggled)
        onFavoriteToggled (file);
}

void MListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (!juce::isPositiveAndBelow (row, presetFiles.size()) || listBox == nullptr)
        return;

    // A click on the star only toggles it; the row is neither selected nor reported.
    if (isStarHit (row, event))
    {
        toggleFavorite (row);
        return;
    }

    // The event may come from a component inside the list, so the list is also looked for among
    // its parents.
    auto* list = dynamic_cast<MListBox*> (event.eventComponent);
    if (list == nullptr && event.eventComponent != nullptr)
        list = event.eventComponent->findParentComponentOfClass<MListBox>();

    if (list != nullptr)
        list->selectRow (row, true, true);

    if (onPresetClicked)
        onPresetClicked (presetFiles[row]);
}

// Every row gets a StarHitArea. Any other component handed back, and any component for a row past
// the end, is deleted here.
juce::Component* MListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (!juce::isPositiveAndBelow (row, presetFiles.size()))
    {
        delete existing;
        return nullptr;
    }

    auto* star = dynamic_cast<StarHitArea*> (existing);
    if (star == nullptr)
    {
        delete existing;
        star = new StarHitArea();
        // The row is read at click time from the field set on each refresh, and checked again
        // because the list may have shrunk since.
        star->onStarClicked = [this] (int clickedRow)
        {
            if (juce::isPositiveAndBelow (clickedRow, presetFiles.size()) && listBox != nullptr)
                toggleFavorite (clickedRow);
        };
    }

    star->row = row;
    return star;
}

void MListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, presetFiles.size()) && onPresetDoubleClicked)
        onPresetDoubleClicked (presetFiles[row]);
}

// The drag carries the full paths of the selected rows as an object with kind "files" and the
// paths; rows past the end are skipped.
juce::var MListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    juce::Array<juce::var> paths;
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto row = rows[i];
        if (!juce::isPositiveAndBelow (row, presetFiles.size()))
            continue;

        const auto& file = presetFiles.getReference (row);
        // Any selected file without the preset extension cancels the whole drag.
        if (!file.hasFileExtension (Globals::PresetExtention))
            return {};

        paths.add (file.getFullPathName());
    }

    // No valid rows means no drag.
    if (paths.isEmpty())
        return {};

    // The var holds the new object through its reference count.
    auto* description = new juce::DynamicObject();
    description->setProperty ("kind", "files");
    description->setProperty ("paths", paths);
    return juce::var (description);
}
