/*
 * Checks how MListBoxModel keeps favourite presets: parsing the stored value, storing stars in a
 * properties file, clearing and moving entries, listing them in favourites mode, and reading and
 * rewriting the favourites file. The stored value is one path per line; reading drops blank lines
 * and keeps the first of each repeat, comparing paths with or without case as pathsIgnoreCase or
 * the ignoreCase argument says. Rewrites must keep the file's comments, other entries and size,
 * and a file FavoritesFile refuses is left untouched.
 */
#include "tests/presets/PresetListFixture.h"

#include "presets/FavoritesFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
using namespace PresetListFixture;

// A stored value, whether case is ignored, and the favourites expected from it, in order.
struct StoredValueCase
{
    const char* stored;
    bool ignoreCase;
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

    // Example: "a\n\n  \nA\nb" ignoring case drops the empty and blank lines, then A as a repeat
    // of a, giving a and b; compared exactly, A stays.
    EXPECT_EQ (MListBoxModel::parseFavoritePaths (juce::CharPointer_UTF8 (GetParam().stored), GetParam().ignoreCase),
               expected);
}

// Paths compare as the file system compares names: ignoring case where names
// do (macOS), exactly where they do not (Linux).
INSTANTIATE_TEST_SUITE_P (
    Cases, PresetListStoredFavorites,
    testing::Values (StoredValueCase{"", true, {}}, StoredValueCase{"a\n\n  \nA\nb", true, {"a", "b"}},
                     StoredValueCase{"/p/x\r\n/p/y", true, {"/p/x", "/p/y"}},
                     StoredValueCase{"\t\n/p/B\n/p/b\n/p/B", true, {"/p/B"}},
                     StoredValueCase{"/p/x\n/p/Y\n/P/X\n\n/p/z\n/p/y\n/p/x", true, {"/p/x", "/p/Y", "/p/z"}},
                     StoredValueCase{"", false, {}}, StoredValueCase{"a\n\n  \nA\nb", false, {"a", "A", "b"}},
                     StoredValueCase{"/p/x\r\n/p/y\r\n/p/x", false, {"/p/x", "/p/y"}},
                     StoredValueCase{"\t\n/p/B\n/p/b\n/p/B", false, {"/p/B", "/p/b"}},
                     StoredValueCase{
                         "/p/x\n/p/Y\n/P/X\n\n/p/z\n/p/y\n/p/x", false, {"/p/x", "/p/Y", "/P/X", "/p/z", "/p/y"}}));

TEST (PresetListFavorites, StoredValuesLoseWhatTheFrameworksDuplicateRemovalDrops)
{
    const char* const parts[] = {"/p/", "/P/", "a", "A", "\xc3\xa9", "\xc3\x89", "b", " ", ""};
    // A fixed seed makes the 200 tables the same on every run.
    std::mt19937 random (8);
    std::uniform_int_distribution<int> pick (0, (int)std::size (parts) - 1);

    for (int table = 0; table < 200; ++table)
    {
        juce::StringArray lines;
        // Table n has n mod 40 lines, e.g. table 41 has one; each line joins three random parts,
        // mixing case, accented letters, spaces and empty parts.
        for (int line = table % 40; --line >= 0;)
            lines.add (juce::String::fromUTF8 (parts[pick (random)]) + juce::String::fromUTF8 (parts[pick (random)]) +
                       juce::String::fromUTF8 (parts[pick (random)]));

        for (const bool ignoreCase : {true, false})
        {
            // The reference: lines that trim to nothing removed, then the framework's
            // removeDuplicates, which keeps the first of each.
            auto expected = lines;
            for (int i = expected.size(); --i >= 0;)
                if (expected[i].trim().isEmpty())
                    expected.remove (i);
            expected.removeDuplicates (ignoreCase);

            EXPECT_EQ (MListBoxModel::parseFavoritePaths (lines.joinIntoString ("\n"), ignoreCase), expected)
                << lines.joinIntoString ("|") << (ignoreCase ? ", ignoring case" : ", exactly");
        }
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
    // Starring one again adds nothing.
    fixture.model.setFavorite (one);

    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (one.getFullPathName(), two.getFullPathName()));
    EXPECT_EQ (fixture.stored(), one.getFullPathName() + "\n" + two.getFullPathName());
}

// Where the file system takes names that differ in case for one name.
TEST (PresetListFavorites, ClearingRemovesEveryEntryEqualIgnoringCase)
{
    SettingsFixture fixture;
    // Forces the case-insensitive rule whatever the platform.
    fixture.model.pathsIgnoreCase = true;
    const auto kept = fixture.scratch.add ("kept");
    const auto path = fixture.scratch.folder.getChildFile ("Gone").getFullPathName();
    const juce::StringArray stored{path, kept.getFullPathName(), path.toUpperCase(), path.toLowerCase()};
    // Written straight into the settings, not through the model, so the clear has to start from
    // the stored value; all three differently cased copies of path go.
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

    // a renamed to y/b repeats the path listed second; the first occurrence, at a's place, stays
    // and the later one goes.
    fixture.model.moveFavorites (x.getChildFile ("a"), y.getChildFile ("b"));
    EXPECT_EQ (fixture.model.favoritePaths, juce::StringArray (path (y, "b"), path (x, "b"), path (x, "c")));

    // Moving folder x to y renames x/b and x/c: y/b repeats and is dropped, leaving y/b and y/c,
    // also in the stored value.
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

    // No settings are set, so the change lives in favoritePaths only.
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

    // Only existing preset files are listed, sorted, so alpha precedes zulu; the missing path, the
    // empty and relative entries, the text file and the folder named like a preset are not listed
    // but stay in favoritePaths.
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

    // Turning the mode off lists the folder from before it again.
    listed.model.setFavoritesMode (false);

    EXPECT_FALSE (listed.model.favoritesMode);
    EXPECT_EQ (rowNames (listed.model), juce::StringArray ("Default", "a", "b"));
}

//==============================================================================
// The lines of the favourites' value in the file, as they are stored.
juce::StringArray storedLines (const juce::File& file)
{
    // When read returns no value, "<unreadable>" makes the comparison fail visibly.
    return juce::StringArray::fromLines (FavoritesFile::read (file, "favoritePresets").value_or ("<unreadable>"));
}

// Where names keep their case apart (Linux), "Mix" and "MIX" are two presets:
// each is a favourite of its own, stored, read back and un-starred alone.
// The file system's own comparison decides.
TEST (FavouritesNamedApartByCase, AreStarredStoredAndUnstarredOneByOne)
{
    // Skipped where the file system ignores case, since Mix and MIX would be one file.
    if (!juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "names here ignore case";

    SettingsFixture fixture;
    auto& model = fixture.model;
    // Left at its default, pathsIgnoreCase must be false on this case-sensitive file system.
    ASSERT_FALSE (model.pathsIgnoreCase);
    const auto mix = fixture.scratch.add ("Mix");
    const auto upperCase = fixture.scratch.add ("MIX");
    const auto keep = fixture.scratch.add ("Keep");

    for (const auto& file : {mix, upperCase, keep})
        model.setFavorite (file);

    const juce::StringArray all (mix.getFullPathName(), upperCase.getFullPathName(), keep.getFullPathName());
    EXPECT_EQ (model.favoritePaths, all);
    EXPECT_EQ (storedLines (model.favoritesFile), all);
    // A fresh model reading the same file sees all three.
    MListBoxModel another;
    another.useFavoritesFile (model.favoritesFile);
    EXPECT_EQ (another.favoritePaths, all);

    // Clearing MIX keeps Mix, in memory and in the file.
    model.clearFavorite (upperCase);
    const juce::StringArray left (mix.getFullPathName(), keep.getFullPathName());
    EXPECT_EQ (model.favoritePaths, left);
    EXPECT_EQ (storedLines (model.favoritesFile), left);
}

// Names that equal each other exactly are still one favourite, however they
// come: stored twice, or starred again.
TEST (FavouritesNamedApartByCase, NamesEqualExactlyAreOneFavourite)
{
    SettingsFixture fixture;
    auto& model = fixture.model;
    // Exact comparison, so only strings equal letter for letter count as repeats.
    model.pathsIgnoreCase = false;
    const auto mix = fixture.scratch.add ("Mix").getFullPathName();
    const auto keep = fixture.scratch.add ("Keep").getFullPathName();
    fixture.settings.setValue ("favoritePresets", juce::StringArray (mix, mix, keep, mix).joinIntoString ("\n"));
    ASSERT_TRUE (fixture.settings.save());

    // Reloading drops the repeated mix lines, keeping mix at its first place.
    model.useFavoritesFile (model.favoritesFile);
    EXPECT_EQ (model.favoritePaths, juce::StringArray (mix, keep));

    model.setFavorite (juce::File (mix));
    EXPECT_EQ (model.favoritePaths, juce::StringArray (mix, keep));
    // The file now holds the two paths, no longer the four lines written above.
    EXPECT_EQ (storedLines (model.favoritesFile), juce::StringArray (mix, keep));
}

//==============================================================================
// A favourites file that a person or another program annotated is read, and
// stars are stored in it; what the comments and instructions say is not read.
TEST (FavouritesFileAnnotated, IsReadAndKeepsItsStars)
{
    SettingsFixture fixture;
    auto& model = fixture.model;
    const auto a = fixture.scratch.add ("a").getFullPathName();
    const auto b = fixture.scratch.add ("b").getFullPathName();
    const auto c = fixture.scratch.add ("c");
    // Comments and processing instructions sit before, inside and after the root; the
    // commented-out VALUE must not be read, and the real value holds two paths joined by an
    // escaped line break.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!-- my stars -->\n"
                              "<?editor keep-order?>\n"
                              "<PROPERTIES>\n"
                              "  <!-- <VALUE name=\"favoritePresets\" val=\"/not/read\"/> -->\n"
                              "  <VALUE name=\"favoritePresets\" val=\"" +
                              a + "&#10;" + b +
                              "\"/> <?note?>\n"
                              "  <VALUE name=\"other\" val=\"kept\"/>\n"
                              "</PROPERTIES>\n"
                              "<!-- the end -->\n";
    ASSERT_TRUE (model.favoritesFile.replaceWithText (text));

    model.useFavoritesFile (model.favoritesFile);
    EXPECT_EQ (model.favoritePaths, juce::StringArray (a, b));

    model.setFavorite (c);
    const juce::StringArray starred (a, b, c.getFullPathName());
    EXPECT_EQ (model.favoritePaths, starred);
    EXPECT_EQ (storedLines (model.favoritesFile), starred);
    // The star is written into this file, and the other value survives the rewrite.
    EXPECT_EQ (FavoritesFile::read (model.favoritesFile, "other"), std::optional<juce::String> ("kept"));

    // What the reader still refuses: the file is left as it is, the star
    // kept here.
    const juce::String refused = "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES><PROPERTIES/>";
    ASSERT_TRUE (model.favoritesFile.replaceWithText (refused));
    // The reader refuses a DOCTYPE, so clearing c changes favoritePaths only and the file keeps
    // its text as it was.
    model.clearFavorite (c);
    EXPECT_EQ (model.favoritePaths, juce::StringArray (a, b));
    EXPECT_EQ (model.favoritesFile.loadFileAsString(), refused);
}

//==============================================================================
// Another program's entry beside the favourites, with a long name and many
// long attributes, or damage that still reads: the framework's layout over
// several lines wrote it back at many times its size at every star, until
// the file grew past what is read at all.
TEST (FavouritesFileSize, StaysAsTheFileWasReadThroughStars)
{
    SettingsFixture fixture;
    auto& model = fixture.model;
    // A 100000-letter element name and 50 attributes of 70 letters each, beside the favourites
    // value.
    juce::String entry = "<" + juce::String::repeatedString ("n", 100000);
    for (int i = 0; i < 50; ++i)
        entry << " a" << i << "=\"" << juce::String::repeatedString ("v", 70) << "\"";
    entry << "/>";
    const auto first = fixture.scratch.add ("first").getFullPathName();
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"favoritePresets\" val=\"" +
                      first + "\"/>" + entry + "</PROPERTIES>\n";
    ASSERT_TRUE (model.favoritesFile.replaceWithText (text));
    // Size before any star, the base for the bound checked below.
    const auto sizeRead = model.favoritesFile.getSize();
    model.useFavoritesFile (model.favoritesFile);

    juce::StringArray starred (first);
    juce::int64 pathBytes = 0;
    for (const auto* name : {"one", "two", "three"})
    {
        const auto file = fixture.scratch.add (name);
        model.setFavorite (file);
        starred.add (file.getFullPathName());
        // A line break inside the attribute is stored as &#10;, five bytes.
        pathBytes += file.getFullPathName().getNumBytesAsUTF8() + 5; // and its line break
    }

    EXPECT_EQ (storedLines (model.favoritesFile), starred);
    // The file may grow only by the new paths and their breaks, so the other entry must be written
    // back no larger than it was read.
    EXPECT_LE (model.favoritesFile.getSize(), sizeRead + pathBytes);
    EXPECT_TRUE (model.favoritesFile.loadFileAsString().contains (entry)) << "the other entry changed";
}
} // namespace
