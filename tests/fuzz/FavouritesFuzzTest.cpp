#include "fuzz/FuzzRun.h"
#include "fuzz/TextMutator.h"

#include "presets/FavoritesFile.h"
#include "presets/MListBoxModel.h"

#include <string>

// Mutation fuzzing of the favourites' settings file, as a browser reads it and
// then stars a preset. Whatever the file holds, nothing may crash; a file
// that cannot be read stays as it was and the star holds in memory; a file
// that can be read keeps every favourite it held, and the file written after
// the star reads back as the favourites the browser then shows.
//
// Environment: as any fuzz run (fuzz/FuzzRun.h).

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
    fuzzing::FuzzRun run ("favourites");

    fuzzing::TextMutator mutator (run.seedUsed());
    mutator.addSeed (storedFile (file, {"/p/Bass.MorvanePreset", "/p/Pad & \"Lead\" <1>.MorvanePreset",
                                        juce::String::fromUTF8 ("/p/Caf\xc3\xa9 \xe2\x82\xac.MorvanePreset")}));
    mutator.addSeed ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"other\">"
                     "<inner a=\"1\"/></VALUE>\n  <VALUE name=\"favoritePresets\" val=\"/p/x&#10;/p/y\"/>\n"
                     "</PROPERTIES>\n");

    const juce::File starred ("/p/Starred.MorvanePreset");
    while (run.next())
    {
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
}
} // namespace
