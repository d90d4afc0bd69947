#include "tests/presets/PresetListFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace PresetListFixture;

struct StoredValueCase
{
    const char* stored;
    std::vector<const char*> favourites;
};

class PresetListStoredFavorites : public testing::TestWithParam<StoredValueCase>
{
};

TEST_P (PresetListStoredFavorites, KeepsTheFirstOfEachPathDroppingBlankLines)
{
    juce::StringArray expected;
    for (const auto* path : GetParam().favourites)
        expected.add (path);

    EXPECT_EQ (MListBoxModel::parseFavoritePaths (juce::CharPointer_UTF8 (GetParam().stored)), expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, PresetListStoredFavorites,
                          testing::Values (StoredValueCase{"", {}}, StoredValueCase{"a\n\n  \nA\nb", {"a", "b"}},
                                           StoredValueCase{"/p/x\r\n/p/y", {"/p/x", "/p/y"}},
                                           StoredValueCase{"\t\n/p/B\n/p/b\n/p/B", {"/p/B"}},
                                           StoredValueCase{"/p/x\n/p/Y\n/P/X\n\n/p/z\n/p/y\n/p/x",
                                                           {"/p/x", "/p/Y", "/p/z"}}));

TEST (PresetListFavorites, StoredValuesLoseWhatTheFrameworksDuplicateRemovalDrops)
{
    const char* const parts[] = {"/p/", "/P/", "a", "A", "\xc3\xa9", "\xc3\x89", "b", " ", ""};
    std::mt19937 random (8);
    std::uniform_int_distribution<int> pick (0, (int)std::size (parts) - 1);

    for (int table = 0; table < 200; ++table)
    {
        juce::StringArray lines;
        for (int line = table % 40; --line >= 0;)
            lines.add (juce::String::fromUTF8 (parts[pick (random)]) + juce::String::fromUTF8 (parts[pick (random)]) +
                       juce::String::fromUTF8 (parts[pick (random)]));

        auto expected = lines;
        for (int i = expected.size(); --i >= 0;)
            if (expected[i].trim().isEmpty())
                expected.remove (i);
        expected.removeDuplicates (true);

        EXPECT_EQ (MListBoxModel::parseFavoritePaths (lines.joinIntoString ("\n")), expected)
            << lines.joinIntoString ("|");
    }
}

// A properties file in the scratch folder, as the browser keeps one.
struct SettingsFixture
{
    ScratchFolder scratch;
    juce::PropertiesFile settings{scratch.folder.getChildFile ("favourites.settings"), {}};
    MListBoxModel model;

    SettingsFixture()
    {
        model.settings = &settings;
        model.favoritesFile = settings.getFile();
    }

    juce::String stored() const { return settings.getValue ("favoritePresets", "<none>"); }
};

TEST (PresetListFavorites, StarringStoresEveryPathOnceJoinedByNewlines)
{
    SettingsFixture fixture;
    const auto one = fixture.scratch.add ("one");
    const auto two = fixture.scratch.add ("two");

    fixture.model.setFavorite (one);
    fixture.model.setFavorite (two);
    fixture.model.setFavorite (one);

    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (one.getFullPathName(), two.getFullPathName()));
    EXPECT_EQ (fixture.stored(), one.getFullPathName() + "\n" + two.getFullPathName());
}

TEST (PresetListFavorites, ClearingRemovesEveryEntryEqualIgnoringCase)
{
    SettingsFixture fixture;
    const auto kept = fixture.scratch.add ("kept");
    const auto path = fixture.scratch.folder.getChildFile ("Gone").getFullPathName();
    const juce::StringArray stored{path, kept.getFullPathName(), path.toUpperCase(), path.toLowerCase()};
    fixture.settings.setValue ("favoritePresets", stored.joinIntoString ("\n"));
    ASSERT_TRUE (fixture.settings.save());

    fixture.model.clearFavorite (juce::File (path));

    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (kept.getFullPathName()));
    EXPECT_EQ (fixture.stored(), kept.getFullPathName());
}

TEST (PresetListFavorites, MovesKeepTheFirstOfThePathsTheyMakeEqual)
{
    SettingsFixture fixture;
    const auto x = fixture.scratch.folder.getChildFile ("x");
    const auto y = fixture.scratch.folder.getChildFile ("y");
    const auto path = [] (const juce::File& folder, const char* name)
    { return folder.getChildFile (name).getFullPathName(); };
    fixture.settings.setValue (
        "favoritePresets",
        juce::StringArray (path (x, "a"), path (y, "b"), path (x, "b"), path (x, "c")).joinIntoString ("\n"));
    ASSERT_TRUE (fixture.settings.save());

    fixture.model.moveFavorites (x.getChildFile ("a"), y.getChildFile ("b"));
    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (path (y, "b"), path (x, "b"), path (x, "c")));

    fixture.model.moveFavorites (x, y);
    const juce::StringArray moved (path (y, "b"), path (y, "c"));
    EXPECT_EQ (fixture.model.favoritePaths, moved);
    EXPECT_EQ (fixture.stored(), moved.joinIntoString ("\n"));
}

TEST (PresetListFavorites, WithoutASettingsFileFavouritesChangeInMemoryOnly)
{
    ScratchFolder scratch;
    MListBoxModel model;
    const auto file = scratch.add ("x");

    model.setFavorite (file);
    EXPECT_EQ (model.favoritePaths, juce::StringArray (file.getFullPathName()));
    model.clearFavorite (file);
    EXPECT_TRUE (model.favoritePaths.isEmpty());
}

TEST (PresetListFavorites, FavouritesModeListsExistingPresetsSortedAndKeepsMissingOnes)
{
    ScratchFolder scratch;
    const auto sub = scratch.folder.getChildFile ("sub");
    sub.createDirectory();
    const auto zulu = scratch.add ("zulu");
    const auto alpha = makePreset (sub, "Alpha");
    const auto missing = presetIn (scratch.folder, "missing");
    const auto text = scratch.folder.getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto folderWithExtension = presetIn (scratch.folder, "dir");
    folderWithExtension.createDirectory();

    ListedFolder listed{"other"};
    listed.model.favoritePaths = {zulu.getFullPathName(),
                                  missing.getFullPathName(),
                                  "",
                                  text.getFullPathName(),
                                  "relative" + Globals::PresetExtention,
                                  folderWithExtension.getFullPathName(),
                                  alpha.getFullPathName()};
    const auto stored = listed.model.favoritePaths;

    listed.model.setFavoritesMode (true);

    EXPECT_TRUE (listed.model.favoritesMode);
    EXPECT_EQ (listed.model.presetFiles, juce::Array<juce::File> ({alpha, zulu}));
    EXPECT_EQ (listed.model.favoritePaths, stored);
    // The list box was refreshed: it knows of a second row now.
    listed.list.selectRow (1);
    EXPECT_TRUE (listed.list.isRowSelected (1));
}

TEST (PresetListFavorites, LeavingFavouritesModeListsTheLastFolderAgain)
{
    ListedFolder listed{"b", "Default", "a"};
    listed.model.favoritePaths = {listed.row (2).getFullPathName()};
    listed.model.setFavoritesMode (true);
    ASSERT_EQ (listed.model.getNumRows(), 1);

    listed.model.setFavoritesMode (false);

    EXPECT_FALSE (listed.model.favoritesMode);
    EXPECT_EQ (rowNames (listed.model), juce::StringArray ("Default", "a", "b"));
}
} // namespace
