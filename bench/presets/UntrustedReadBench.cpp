#include <benchmark/benchmark.h>

#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <optional>

// What the plug-in reads from outside, at sizes that once took seconds: the
// favourites' settings file as the browser reads it when the editor opens,
// and the restore of a preset whose one value is all character references.
// Both should take a few milliseconds a megabyte and grow in step with the
// size (counters: bytes a second).
namespace
{
juce::File settingsFile()
{
    return juce::File (juce::String (std::getenv ("XDG_CONFIG_HOME")))
        .getChildFile ("Kestrune")
        .getChildFile ("Morvane_Presets.settings");
}

// A settings file of the given number of favourites, as the browser writes it.
juce::int64 writeFavourites (int count)
{
    juce::StringArray paths;
    for (int i = 0; i < count; ++i)
        paths.add ("/home/someone/.local/share/Kestrune/Morvane/Presets/Pack " + juce::String (i / 100) +
                   "/Preset & Pad " + juce::String (i) + Globals::PresetExtention);

    juce::XmlElement properties ("PROPERTIES");
    auto* entry = properties.createNewChildElement ("VALUE");
    entry->setAttribute ("name", "favoritePresets");
    entry->setAttribute ("val", paths.joinIntoString ("\n"));

    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (properties.toString());
    return file.getSize();
}

// The browser built as the editor builds it, over a small presets folder.
void readFavouritesAtBrowserBuild (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    const auto bytes = writeFavourites (count);
    PluginProcessor processor;
    std::optional<MPresetManager> browser;

    for (auto _ : state)
    {
        browser.emplace (processor);

        state.PauseTiming();
        if (browser->presetListModel.favoritePaths.size() != count)
            state.SkipWithError ("the favourites were not read");
        browser.reset();
        state.ResumeTiming();
    }

    state.SetBytesProcessed (state.iterations() * bytes);
    settingsFile().deleteFile();
}

// A preset of the given size whose preset name is one character reference
// after another, as state bytes.
juce::MemoryBlock characterReferencePreset (juce::int64 size)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MRVN><EXTRA id=\"" << Globals::pPresetName << "\" value=\"";
    while (text.getDataSize() < static_cast<size_t> (size))
        text << "&#10;";
    text << "\"/></MRVN>";

    juce::MemoryOutputStream bytes;
    bytes.writeInt (0x21324356);
    bytes.writeInt (static_cast<int> (text.getDataSize()));
    bytes << text.getMemoryBlock();
    bytes.writeByte (0);
    return bytes.getMemoryBlock();
}

void restoreCharacterReferencePreset (benchmark::State& state)
{
    const auto bytes = characterReferencePreset (state.range (0) * 100 * 1000);
    PluginProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));

    if (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString().length() < state.range (0))
        state.SkipWithError ("the preset was not restored");
    state.SetBytesProcessed (state.iterations() * static_cast<int64_t> (bytes.getSize()));
}

BENCHMARK (readFavouritesAtBrowserBuild)->Arg (20000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime();
// Tenths of a megabyte: 1.6 MB, and twice and four times that.
BENCHMARK (restoreCharacterReferencePreset)->Arg (16)->Arg (32)->Arg (64)->Unit (benchmark::kMillisecond);
} // namespace
