#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Rows of the preset list: the presets of one folder (the default preset
// first) or the user's favourites, each with a star that marks a favourite.
// The favourites live in the owner's properties file under "favoritePresets".
class MListBoxModel : public juce::ListBoxModel
{
public:
    ~MListBoxModel() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    // Each row gets a StarHitArea, so a click on its star toggles the
    // favourite without selecting the row.
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    // Lists a folder; the caller refreshes the list box.
    void setDirectory (const juce::File& folder);
    // On lists the favourites and refreshes the list box; off lists currentFolder.
    void setFavoritesMode (bool on);
    static juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);

    // Each change is shown at once and made on the favourites as stored at
    // that moment: other browsers, in this process or others, share them.
    // One that cannot be stored (the file read-only, unreadable, or its lock
    // held past the wait) stays here and is made again, over what is stored
    // then, at every later change until it is stored.
    void setFavorite (const juce::File& file);
    // Removes every entry equal to the file's path, as the file system
    // compares names.
    void clearFavorite (const juce::File& file);
    // The favourites follow a preset or a folder that moved or was renamed:
    // the entry of the file, or every entry below the folder, takes the new path.
    void moveFavorites (const juce::File& from, const juce::File& to);
    // Stores the favourites held here whole, over whatever is stored.
    void saveFavoritesToSettings();
    // Tries once more to store the changes that could not be stored yet, as
    // the next change would; the browser does so when it closes.
    void storeUnstoredFavoriteChanges();
    // Reads the favourites stored in the file and keeps them there from now
    // on; while the file cannot be read, changes wait in memory.
    void useFavoritesFile (const juce::File& file);
    // Reads the favourites again as stored now (other browsers may have
    // changed them), with the changes not stored yet made over them. A file
    // that cannot be read leaves them as they are. Writes nothing.
    void reloadFavorites();

    // First row whose full path equals the file's exactly, else -1.
    int indexOfFile (const juce::File& file) const;

    // The stored "favoritePresets" value as favourites: one path a line,
    // blank lines dropped, duplicates after the first dropped (ignoring case
    // when asked).
    static juce::StringArray parseFavoritePaths (const juce::String& stored, bool ignoreCase);

    // Star and name geometry of a row of the given height.
    struct RowLayout
    {
        int pad;
        int star;
        int gap;
        int nameX() const { return gap + pad + star; }
    };
    static RowLayout rowLayout (int rowHeight);

    std::function<void (juce::File)> onPresetDoubleClicked;
    std::function<void (juce::File)> onPresetClicked;
    juce::Array<juce::File> presetFiles;
    juce::File currentFolder;
    std::function<void (juce::File)> onFavoriteToggled;
    juce::ListBox* listBox = nullptr;
    juce::StringArray favoritePaths;
    bool favoritesMode = false;
    juce::PropertiesFile* settings = nullptr;
    // Where the favourites are stored; none keeps them in memory only. The
    // properties file above only mirrors them: it is never given this file,
    // since the framework's parser is not made for what may be found there.
    juce::File favoritesFile;
    // Favourite paths compare as the file system compares names: exactly where
    // "Mix" and "MIX" are two presets, ignoring case where they are one.
    bool pathsIgnoreCase = !juce::File::areFileNamesCaseSensitive();

    struct Empty
    {
    };
    std::shared_ptr<Empty> empty = std::make_shared<Empty>();

private:
    bool isFavorite (const juce::File& file) const;
    bool isStarHit (int row, const juce::MouseEvent& event) const;
    void toggleFavorite (int row);
    using FavoritesChange = std::function<void (juce::StringArray&)>;
    void removeFavorite (const juce::String& path);
    void changeFavorites (FavoritesChange change);
    // The favourites become the stored ones, with those no file can hold and
    // the changes not stored yet made over them.
    void takeStoredFavorites (const juce::String& stored);
    void keepInSettings() const;
    // The favourites as stored: joined by newlines, leaving out each path
    // that would not read back as itself (one with a line break, or with
    // bytes that are not UTF-8), so the others are kept.
    static juce::String storedFavoritePaths (const juce::StringArray& paths);
    // The favourites no file can hold, which live in memory only.
    juce::StringArray memoryOnlyFavorites() const;
    static bool readsBack (const juce::String& path);

    // Changes shown here but not stored yet, in the order they were made.
    std::vector<FavoritesChange> unstoredChanges;
};
