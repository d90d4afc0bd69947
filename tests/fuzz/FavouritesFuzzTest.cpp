#include "fuzz/TextMutator.h"

#include "presets/FavoritesFile.h"
#include "presets/MListBoxModel.h"

#include <chrono>
#include <string>

// Mutation fuzzing of the favourites' settings file, as a browser reads it and
// then stars a preset. Whatever the file holds, nothing may crash; a file
// that cannot be read stays as it was and the star holds in memory; a file
// that can be read keeps every favourite it held, and the file written after
// the star reads back as the favourites the browser then shows.
//
// Environment: as the state fuzz (MORVANE_FUZZ_SECONDS, MORVANE_FUZZ_ITERATIONS,
// MORVANE_FUZZ_SEED).

namespace
{
const juce::String key{"favoritePresets"};

std::string fileText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

bool writeText (const juce::File& file, const std::string& text)
{
    return file.replaceWithData (text.data(), text.size());
}

// A settings file as the browser writes it, holding the paths.
std::string storedFile (const juce::File& file, const juce::StringArray& paths)
{
    file.deleteFile();
    MListBoxModel model;
    model.useFavoritesFile (file);
    for (const auto& path : paths)
        model.setFavorite (juce::File (path));
    return fileText (file);
}

TEST (FavouritesFuzz, AnyFileKeepsItsFavouritesOrIsLeftAsItWas)
{
    testing_support::TemporaryFolder folder;
    const auto file = folder.get().getChildFile ("Morvane_Presets.settings");
    const auto seconds = fuzzing::environmentNumber ("MORVANE_FUZZ_SECONDS", 0);
    const auto iterations = fuzzing::environmentNumber ("MORVANE_FUZZ_ITERATIONS", 2000);
    const auto seed =
        fuzzing::environmentNumber ("MORVANE_FUZZ_SEED", seconds > 0 ? juce::Time::currentTimeMillis() : 1);
    std::cout << "favourites fuzz seed " << seed << std::endl;

    fuzzing::TextMutator mutator (seed);
    mutator.addSeed (storedFile (file, {"/p/Bass.MorvanePreset", "/p/Pad & \"Lead\" <1>.MorvanePreset",
                                        juce::String::fromUTF8 ("/p/Caf\xc3\xa9 \xe2\x82\xac.MorvanePreset")}));
    mutator.addSeed ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"other\">"
                     "<inner a=\"1\"/></VALUE>\n  <VALUE name=\"favoritePresets\" val=\"/p/x&#10;/p/y\"/>\n"
                     "</PROPERTIES>\n");

    const juce::File starred ("/p/Starred.MorvanePreset");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
    juce::int64 done = 0;

    while (seconds > 0 ? std::chrono::steady_clock::now() < deadline : done < iterations)
    {
        ++done;
        const auto text = mutator.nextText();
        ASSERT_TRUE (writeText (file, text));

        const auto stored = FavoritesFile::read (file, key);
        MListBoxModel model;
        model.useFavoritesFile (file);
        model.setFavorite (starred);

        const auto ignoreCase = model.pathsIgnoreCase;
        auto expected = MListBoxModel::parseFavoritePaths (stored.value_or (juce::String()), ignoreCase);
        if (!expected.contains (starred.getFullPathName(), false))
            expected.add (starred.getFullPathName());
        ASSERT_EQ (model.favoritePaths, expected) << "input: " << text;
        // Read back, paths the file system takes for one name are one.
        expected = MListBoxModel::parseFavoritePaths (expected.joinIntoString ("\n"), ignoreCase);

        if (!stored.has_value())
        {
            ASSERT_EQ (fileText (file), text) << "an unreadable file was written over";
            continue;
        }

        const auto after = FavoritesFile::read (file, key);
        ASSERT_TRUE (after.has_value()) << "the file written is refused:\n" << fileText (file) << "\ninput: " << text;
        ASSERT_EQ (MListBoxModel::parseFavoritePaths (*after, ignoreCase), expected)
            << "the file written reads back otherwise:\n"
            << fileText (file) << "\ninput: " << text;
        mutator.addSeed (text);

        if (HasFatalFailure())
            return;
    }

    std::cout << "favourites fuzz ran " << done << " inputs" << std::endl;
}
} // namespace
