#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Large preset libraries for the browser's benchmarks, each in its own
// shared documents and settings folders below the benchmark's sandbox. The
// presets are valid preset files: copies of the Default the processor writes.
namespace PresetLibrary
{
// Sets an environment variable for its lifetime.
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, const juce::String& value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old);
        setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedVariable()
    {
        if (previous.has_value())
            setenv (name, previous->toRawUTF8(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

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
        const auto sandbox = juce::File (juce::String (std::getenv ("XDG_DATA_HOME"))).getParentDirectory();
        root = sandbox.getChildFile ("library-" + juce::String (size) + (layout == Layout::pack ? "-pack" : "-top"));
        root.deleteRecursively();

        const auto use = inUse();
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

    // The library's shared documents and settings folders, while it lives.
    std::pair<std::unique_ptr<ScopedVariable>, std::unique_ptr<ScopedVariable>> inUse() const
    {
        return {std::make_unique<ScopedVariable> ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName()),
                std::make_unique<ScopedVariable> ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName())};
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
