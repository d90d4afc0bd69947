/*
 * Tests how MListBoxModel lists a folder of presets. setDirectory fills presetFiles from the
 * folder, with a Default preset first whatever its case and the rest in name order ignoring case.
 * Anything but an existing folder leaves no rows. Each call also turns favourites mode off and
 * records currentFolder. indexOfFile and the static sortThePresetsAlphabetically are checked on
 * their own, the sort by parameterised tables, and each ScratchFolder deletes its folder when it
 * leaves scope.
 */
#include "tests/presets/PresetListFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace PresetListFixture;

TEST (PresetListFolder, ListsTheDefaultPresetFirstThenTheOthersByNameIgnoringCase)
{
    ScratchFolder scratch;
    // The dot-led name, the .txt file and the directory carrying the preset extension all stay out
    // of the expected rows.
    for (const auto* name : {"b", "A", "Default", ".c", "Zed", "a2"})
        scratch.add (name);
    scratch.folder.getChildFile ("d.txt").replaceWithText ("not a preset");
    presetIn (scratch.folder, "folder").createDirectory();

    MListBoxModel model;
    model.setDirectory (scratch.folder);

    // Names compare ignoring case, so A comes ahead of a2 as its shorter prefix, and b comes ahead
    // of Zed.
    EXPECT_EQ (rowNames (model), juce::StringArray ("Default", "A", "a2", "b", "Zed"));
    EXPECT_FALSE (model.favoritesMode);
    EXPECT_EQ (model.currentFolder, scratch.folder);
}

TEST (PresetListFolder, TheDefaultPresetLeadsWhateverTheCaseOfItsName)
{
    ScratchFolder scratch;
    for (const auto* name : {"aaa", "DEFAULT", "zzz"})
        scratch.add (name);

    MListBoxModel model;
    model.setDirectory (scratch.folder);

    EXPECT_EQ (rowNames (model), juce::StringArray ("DEFAULT", "aaa", "zzz"));
}

TEST (PresetListFolder, AnythingButAnExistingFolderListsNothing)
{
    ScratchFolder scratch;
    const auto file = scratch.add ("x");

    // The three folders are a default File, a missing child and a plain file. Each model first
    // lists the real folder with favourites mode on, so the checks show setDirectory clearing
    // both.
    for (const auto& folder : {juce::File(), scratch.folder.getChildFile ("missing"), file})
    {
        MListBoxModel model;
        model.setDirectory (scratch.folder);
        model.favoritesMode = true;

        model.setDirectory (folder);

        EXPECT_EQ (model.getNumRows(), 0) << folder.getFullPathName();
        EXPECT_FALSE (model.favoritesMode);
        EXPECT_EQ (model.currentFolder, folder);
    }
}

TEST (PresetListFolder, ListingAgainReplacesTheRows)
{
    ScratchFolder first, second;
    first.add ("one");
    second.add ("two");

    MListBoxModel model;
    model.setDirectory (first.folder);
    model.setDirectory (second.folder);

    EXPECT_EQ (rowNames (model), juce::StringArray ("two"));
}

TEST (PresetListFolder, IndexOfFileComparesFullPathsExactly)
{
    ListedFolder listed{"Default", "alpha", "beta"};
    const auto beta = listed.row (2);

    EXPECT_EQ (listed.model.indexOfFile (beta), 2);
    EXPECT_EQ (listed.model.indexOfFile (listed.row (0)), 0);
    // Only the exact full path matches: the upper-cased path and an empty File both give -1.
    EXPECT_EQ (listed.model.indexOfFile (juce::File (beta.getFullPathName().toUpperCase())), -1);
    EXPECT_EQ (listed.model.indexOfFile ({}), -1);
}

struct SortCase
{
    std::vector<const char*> names;
    std::vector<const char*> sorted;
};

class PresetListSort : public testing::TestWithParam<SortCase>
{
};

TEST_P (PresetListSort, SortsByNameWithoutExtensionIgnoringCase)
{
    juce::Array<juce::File> files;
    for (const auto* name : GetParam().names)
        files.add (presetIn (juce::File ("/presets"), name));

    juce::StringArray names;
    // The files under /presets need not exist, since only their names are compared. The
    // item10-before-item9 case shows the order goes by characters, not by numbers.
    for (const auto& file : MListBoxModel::sortThePresetsAlphabetically (files))
        names.add (file.getFileNameWithoutExtension());

    juce::StringArray expected;
    for (const auto* name : GetParam().sorted)
        expected.add (name);
    EXPECT_EQ (names, expected);
}

// Names equal ignoring case swap at every pass, so their order depends on how
// many passes run: one for two files, two for three.
INSTANTIATE_TEST_SUITE_P (Cases, PresetListSort,
                          testing::Values (SortCase{{}, {}}, SortCase{{"only"}, {"only"}},
                                           SortCase{{"b", "C", "a"}, {"a", "b", "C"}},
                                           SortCase{{"item10", "item9", "Item1"}, {"Item1", "item10", "item9"}},
                                           SortCase{{"a", "A"}, {"A", "a"}}, SortCase{{"a", "A", "b"}, {"a", "A", "b"}},
                                           SortCase{{"z", "y", "x", "w"}, {"w", "x", "y", "z"}}));
} // namespace
