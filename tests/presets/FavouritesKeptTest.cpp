#include "PresetPanelFixture.h"

#include "presets/FavoritesFile.h"
#include "support/ChildProcessCheck.h"

namespace
{
// Favourites and the current preset's name are kept across browsers and
// follow the presets they name when those move.
class FavouritesKept : public PresetPanelTest
{
protected:
    static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

    // A drop of the description onto the folder's row, as the tree makes it.
    void dropOnto (const juce::File& folder, const juce::var& description, bool shift = false)
    {
        auto* item = MPresetManager::findItemForDir (panel->treeRoot, folder);
        ASSERT_NE (item, nullptr);
        const auto previous = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : 0;
        ASSERT_TRUE (item->isInterestedInDragSource ({description, &panel->presetTree, {}}));
        item->itemDropped ({description, &panel->presetTree, {}}, 0);
        juce::ModifierKeys::currentModifiers = previous;
    }

    static juce::var presetsDescription (const juce::File& file)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "files");
        o->setProperty ("paths", juce::Array<juce::var> (file.getFullPathName()));
        return juce::var (o);
    }

    static juce::var folderDescription (const juce::File& folder)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("kind", "dir");
        o->setProperty ("path", folder.getFullPathName());
        return juce::var (o);
    }

    juce::StringArray storedFavourites()
    {
        makePanel();
        return panel->presetListModel.favoritePaths;
    }

    const juce::File drums = presets().getChildFile ("Drums");
    const juce::File perc = presets().getChildFile ("Perc");
};

TEST_F (FavouritesKept, TwoBrowsersKeepEachOthersStars)
{
    const auto a = writePreset (presets(), "A", 1.0f);
    const auto b = writePreset (presets(), "B", 1.0f);
    const auto c = writePreset (presets(), "C", 1.0f);
    const auto d = writePreset (presets(), "D", 1.0f);
    PluginProcessor otherProcessor;
    auto other = std::make_unique<MPresetManager> (otherProcessor);

    panel->presetListModel.setFavorite (a);
    other->presetListModel.setFavorite (b);
    panel->presetListModel.setFavorite (c);
    other->presetListModel.clearFavorite (a);
    panel->presetListModel.setFavorite (d);
    runMessages(); // no save that was put off may bring back an old list
    other.reset();

    const juce::StringArray expected{b.getFullPathName(), c.getFullPathName(), d.getFullPathName()};
    EXPECT_EQ (panel->presetListModel.favoritePaths, expected);
    EXPECT_EQ (storedFavourites(), expected);
}

// The browser of another process (a standalone beside a host, say) stars
// presets while this one does: each star is made on the favourites as stored
// at that moment, so neither loses the other's.
TEST_F (FavouritesKept, TwoProcessesKeepEachOthersStars)
{
    const auto settings = panel->presetListModel.favoritesFile;
    constexpr int stars = 150;
    const auto presetOf = [this] (const juce::String& whose, int i)
    { return presetIn (presets(), whose + juce::String (i)); };

    testing_support::ChildProcessCheck otherBrowser (
        [&]
        {
            MListBoxModel other;
            other.useFavoritesFile (settings);
            for (int i = 0; i < stars; ++i)
                other.setFavorite (presetOf ("Theirs", i));
            return std::string();
        },
        120);
    ASSERT_TRUE (otherBrowser.started());

    for (int i = 0; i < stars; ++i)
        panel->presetListModel.setFavorite (presetOf ("Ours", i));

    const auto result = otherBrowser.wait();
    EXPECT_TRUE (result.finished) << result.report;
    const auto stored =
        MListBoxModel::parseFavoritePaths (FavoritesFile::read (settings, "favoritePresets").value_or (""));
    EXPECT_EQ (stored.size(), 2 * stars);
    for (int i = 0; i < stars; ++i)
        for (const auto* whose : {"Ours", "Theirs"})
            EXPECT_TRUE (stored.contains (presetOf (whose, i).getFullPathName())) << whose << i;
}

TEST_F (FavouritesKept, AMovedFavouriteKeepsItsStarAndItsName)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    dropOnto (perc, presetsDescription (kick));

    const auto moved = presetIn (perc, "Kick");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (moved.getFullPathName()));
    EXPECT_EQ (storedName(), "Perc/Kick");
    EXPECT_EQ (panel->currentPresetFile, moved);
    EXPECT_EQ (storedFavourites(), juce::StringArray (moved.getFullPathName()));
}

TEST_F (FavouritesKept, AMovedFolderTakesItsStarsAndTheCurrentNameAlong)
{
    const auto kick = writePreset (drums.getChildFile ("Old"), "Kick", 1.0f);
    const auto bass = writePreset (presets(), "Bass", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->presetListModel.setFavorite (bass);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    dropOnto (perc, folderDescription (drums));

    const auto moved = presetIn (perc.getChildFile ("Drums").getChildFile ("Old"), "Kick");
    ASSERT_TRUE (moved.existsAsFile());
    const juce::StringArray expected{moved.getFullPathName(), bass.getFullPathName()};
    EXPECT_EQ (panel->presetListModel.favoritePaths, expected);
    EXPECT_EQ (storedName(), "Perc/Drums/Old/Kick");
    EXPECT_EQ (storedFavourites(), expected);
}

TEST_F (FavouritesKept, CopiesLeaveStarsAndNameWithTheOriginal)
{
    const auto kick = writePreset (drums, "Kick", 1.0f);
    perc.createDirectory();
    panel->presetListModel.setFavorite (kick);
    panel->loadPresetIntoProcessor (kick);
    panel->rebuildTree ({});

    dropOnto (perc, presetsDescription (kick), true);
    dropOnto (perc, folderDescription (drums), true);

    EXPECT_TRUE (presetIn (perc, "Kick").existsAsFile());
    EXPECT_TRUE (presetIn (perc.getChildFile ("Drums"), "Kick").existsAsFile());
    EXPECT_EQ (panel->presetListModel.favoritePaths, juce::StringArray (kick.getFullPathName()));
    EXPECT_EQ (storedName(), "Drums/Kick");
}
} // namespace
