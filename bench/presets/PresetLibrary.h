#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <map>
#include <memory>

// Large preset libraries for the browser's benchmarks, each in its own
// shared documents and settings folders below the benchmark's sandbox. The
// presets are valid preset files: copies of the Default the processor writes.
namespace PresetLibrary
{
// Where the presets lie: all at the top of the presets folder, or in the
// sub-folder "Pack" beside an empty sub-folder "Other".
enum class Layout
{
    topLevel,
    pack
};

class Library
{
public:
    Library (int size, Layout layout)
    {
        // Beside the shared documents folder the benchmark started with.
        static const auto sandbox = juce::File (juce::String (std::getenv ("XDG_DATA_HOME"))).getParentDirectory();
        root = sandbox.getChildFile ("library-" + juce::String (size) + (layout == Layout::pack ? "-pack" : "-top"));
        root.deleteRecursively();

        use();
        PluginProcessor processor; // writes the Default preset
        const auto defaultPreset = presets().getChildFile ("Default" + Globals::PresetExtention);
        defaultPreset.loadFileAsData (bytes);

        folder = layout == Layout::pack ? presets().getChildFile ("Pack") : presets();
        other = presets().getChildFile ("Other");
        folder.createDirectory();
        other.createDirectory();
        for (int i = 0; i < size; ++i)
            folder.getChildFile (nameOf (i) + Globals::PresetExtention)
                .replaceWithData (bytes.getData(), bytes.getSize());
    }

    ~Library() { root.deleteRecursively(); }

    // Every 50th name repeats the one before it in other letter case.
    static juce::String nameOf (int i)
    {
        const auto number = juce::String (i % 50 == 0 && i > 0 ? i - 1 : i).paddedLeft ('0', 5);
        return (i % 50 == 0 && i > 0 ? "preset " : "Preset ") + number;
    }

    // Makes the library's folders the shared documents and settings folders.
    void use() const
    {
        setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }

    juce::File presets() const { return root.getChildFile ("data/Kestrune/Morvane/Presets"); }
    juce::File preset (int i) const { return folder.getChildFile (nameOf (i) + Globals::PresetExtention); }

    juce::File root;
    juce::File folder; // holds the library's presets
    juce::File other;  // empty at first
    juce::MemoryBlock bytes;
};

// One library of each size and layout, made at first use and kept for the
// process: writing ten thousand files takes longer than most actions.
inline Library& get (int size, Layout layout)
{
    static std::map<std::pair<int, Layout>, std::unique_ptr<Library>> libraries;
    auto& library = libraries[{size, layout}];
    if (library == nullptr)
        library = std::make_unique<Library> (size, layout);
    return *library;
}
} // namespace PresetLibrary
