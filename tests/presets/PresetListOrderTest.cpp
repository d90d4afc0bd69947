#include <gtest/gtest.h>

#include "presets/MListBoxModel.h"
#include "processor/Globals.h"

#include <random>
#include <vector>

// The list's order must stay the one its old bubble sort gave, including the
// order of names equal ignoring case, which moves with every pass.
namespace
{
// The old sort, as the reference: n - 1 passes over every adjacent pair, each
// pair swapped unless the first name is less than the second ignoring case.
juce::Array<juce::File> bubbleSorted (juce::Array<juce::File> files)
{
    const auto n = files.size();
    for (int pass = 0; pass < n - 1; ++pass)
        for (int j = 1; j < n; ++j)
        {
            const auto first = files.getReference (j - 1).getFileNameWithoutExtension();
            const auto second = files.getReference (j).getFileNameWithoutExtension();
            if (!(first.compareIgnoreCase (second) < 0))
                files.swap (j - 1, j);
        }
    return files;
}

// Names that differ only in case, names equal outright (in other folders, as
// favourites may be), dots inside names and a letter beyond ASCII.
const char* const namePool[] = {"a",
                                "A",
                                "b",
                                "B",
                                "bass",
                                "Bass",
                                "BASS",
                                "bAsS",
                                "Lead",
                                "lead",
                                "Lead 2",
                                "Pad",
                                "pad",
                                "Vocal 1.5",
                                "vocal 1.5",
                                "Zed",
                                "_Old",
                                "\xc3\xa9t\xc3\xa9",
                                "\xc3\x89T\xc3\x89",
                                "10",
                                "9",
                                "",
                                " "};

// Each file in a folder of its own, so equal names still tell their files apart.
juce::Array<juce::File> filesNamed (const std::vector<juce::String>& names)
{
    juce::Array<juce::File> files;
    for (size_t i = 0; i < names.size(); ++i)
        files.add (juce::File ("/presets/f" + juce::String ((int)i) + "/" + names[i] + Globals::PresetExtention));
    return files;
}

juce::String describe (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getParentDirectory().getFileName() + ":" + file.getFileNameWithoutExtension());
    return names.joinIntoString (", ");
}

void expectBubbleOrder (const std::vector<juce::String>& names)
{
    const auto files = filesNamed (names);
    const auto expected = bubbleSorted (files);
    const auto actual = MListBoxModel::sortThePresetsAlphabetically (files);
    EXPECT_EQ (actual, expected) << "input:    " << describe (files) << "\nexpected: " << describe (expected)
                                 << "\nactual:   " << describe (actual);
}

// Tables drawn from a few names, so most names come back several times.
std::vector<juce::String> drawn (std::mt19937& random, int length, int poolSize)
{
    std::uniform_int_distribution<int> pick (0, poolSize - 1);
    std::vector<juce::String> names;
    for (int i = 0; i < length; ++i)
        names.push_back (juce::String::fromUTF8 (namePool[pick (random)]));
    return names;
}
} // namespace

TEST (PresetListOrder, EqualsTheBubbleSortOnTablesOfEveryLength)
{
    std::mt19937 random (21);
    const int poolSizes[] = {1, 2, 4, 8, (int)std::size (namePool)};

    for (int length = 0; length <= 40; ++length)
    {
        for (const auto poolSize : poolSizes)
            for (int table = 0; table < 6; ++table)
                expectBubbleOrder (drawn (random, length, poolSize));

        // One name in all its spellings, in both sorted directions.
        std::vector<juce::String> same, rising, falling;
        for (int i = 0; i < length; ++i)
        {
            same.push_back (i % 3 == 0 ? "bass" : i % 3 == 1 ? "Bass" : "BASS");
            rising.push_back (juce::String::charToString ((juce::juce_wchar) ('a' + i / 3)) + (i % 2 ? "x" : "X"));
        }
        falling.assign (rising.rbegin(), rising.rend());
        expectBubbleOrder (same);
        expectBubbleOrder (rising);
        expectBubbleOrder (falling);
    }
}

TEST (PresetListOrder, EqualsTheBubbleSortOnLongerRandomTables)
{
    std::mt19937 random (2024);
    std::uniform_int_distribution<int> length (41, 300);
    for (int table = 0; table < 40; ++table)
        expectBubbleOrder (drawn (random, length (random), (int)std::size (namePool)));
}

TEST (PresetListOrder, FolderListingsShowTheDefaultFirstThenThatOrder)
{
    const auto folder = juce::File::createTempFile ("order");
    ASSERT_TRUE (folder.createDirectory());
    const std::vector<juce::String> names{"pad", "Bass", "Pad", "default", "bass", "PAD", "Lead", "BASS"};
    juce::Array<juce::File> written;
    for (const auto& name : names)
    {
        const auto file = folder.getChildFile (name + Globals::PresetExtention);
        ASSERT_TRUE (file.replaceWithText ("<MRVN/>"));
        if (name != "default")
            written.add (file);
    }

    MListBoxModel model;
    model.setDirectory (folder);

    // The reference sorts the files in the order the folder gives them.
    juce::Array<juce::File> listed;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (written.contains (file))
            listed.add (file);
    auto expected = bubbleSorted (listed);
    expected.insert (0, folder.getChildFile ("default" + Globals::PresetExtention));
    EXPECT_EQ (model.presetFiles, expected);

    folder.deleteRecursively();
}
