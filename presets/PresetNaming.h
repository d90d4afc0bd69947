#pragma once

#include <juce_core/juce_core.h>

// Names and paths of the preset browser's files, free of any component so
// they can be checked on their own. Message thread.
namespace PresetNaming
{
// The one rule for names typed by the user: trimmed, made legal as a file
// name, trailing dots and spaces removed. Leading dots are removed as well: a
// name beginning with a dot would hide the preset from the list and make it
// look like a leftover of an interrupted write, which is deleted.
juce::String makeLegalName (const juce::String& typed);

// A preset's name as stored in the settings: its path below the presets
// folder with the extension's length cut off the end, "/" between folders.
juce::String storedNameFor (const juce::File& file, const juce::File& presetsFolder);

// The file a stored name stands for. A name that would lead outside the
// presets folder ("..", absolute paths) names the file of its last part at the
// top of the presets folder instead.
juce::File fileForStoredName (const juce::String& storedName, const juce::File& presetsFolder);

// Whether the file's name without extension is "Default" (any letter case).
bool isDefaultPreset (const juce::File& file);

// Whether two paths name the same folder ignoring letter case.
bool sameFolderIgnoringCase (const juce::File& a, const juce::File& b);

// Whether an existing item at `target` is `original` itself (a rename that
// only changes letter case on a file system that ignores it).
bool isSameItem (const juce::File& original, const juce::File& target);

// The first free child "New Folder", "New Folder (2)", "New Folder (3)", ...
juce::File freeNewFolderName (const juce::File& parent);

// Where Save as writes a legal name into a folder: the name with the preset
// extension (replacing the part after its last dot), or, when that file
// exists, the first free numbered name "Name(2)", "Name(3)", ...
juce::File saveAsTarget (const juce::File& folder, const juce::String& legalName);
} // namespace PresetNaming
