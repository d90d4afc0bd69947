#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

    // Each change is made on the favourites as stored at that moment and
    // stored at once: other browsers, in this process or others, share them.
    void setFavorite (const juce::File& file);
    void clearFavorite (const juce::File& file);
    // The favourites follow a preset or a folder that moved or was renamed:
    // the entry of the file, or every entry below the folder, takes the new path.
    void moveFavorites (const juce::File& from, const juce::File& to);
    // Stores the favourites held here whole, over whatever is stored.
    void saveFavoritesToSettings() const;
    // Reads the favourites stored in the file and keeps them there from now
    // on; a file that cannot be read leaves them in memory only.
    void useFavoritesFile (const juce::File& file);

    // First row whose full path equals the file's exactly, else -1.
    int indexOfFile (const juce::File& file) const;

    // The stored "favoritePresets" value as favourites: one path a line,
    // blank lines dropped, duplicates (ignoring case) after the first dropped.
    static juce::StringArray parseFavoritePaths (const juce::String& stored);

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

    struct Empty
    {
    };
    std::shared_ptr<Empty> empty = std::make_shared<Empty>();

private:
    bool isFavorite (const juce::File& file) const;
    bool isStarHit (int row, const juce::MouseEvent& event) const;
    void toggleFavorite (int row);
    void removeFavoriteIgnoringCase (const juce::String& path);
    void changeFavorites (const std::function<void (juce::StringArray&)>& change);
    void keepInSettings() const;
    // The favourites as stored: joined by newlines, leaving out each path
    // that would not read back as itself (one with a line break, or with
    // bytes that are not UTF-8), so the others are kept.
    static juce::String storedFavoritePaths (const juce::StringArray& paths);
    // The favourites no file can hold, which live in memory only.
    juce::StringArray memoryOnlyFavorites() const;
    static bool readsBack (const juce::String& path);
};
