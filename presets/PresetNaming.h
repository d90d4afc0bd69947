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

// The item of that name directly inside the folder, or an empty file unless
// the name is exactly one path component (not empty, no separator, not "." or
// ".."). Every name the user types or drops becomes a file here: the
// framework's child and sibling look-ups take a name beginning with "~" as a
// path from the home folder (or the working folder) instead.
juce::File childOf (const juce::File& folder, const juce::String& name);

// A preset file's name for a legal name: the part after its last dot, if
// any, replaced by the preset extension.
juce::String presetFileName (const juce::String& legalName);

// Another item in the folder than `self` whose name equals `name` with letter
// case ignored, or an empty file. Names that differ only in case are one name
// in the presets folder, as on the file systems most users have, so a folder
// never holds two presets that one of those systems could not tell apart.
juce::File otherItemNamed (const juce::File& folder, const juce::String& name, const juce::File& self = {});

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
// extension (replacing the part after its last dot), or, when a file of that
// name exists, the first free numbered name "Name(2)", "Name(3)", ... A name
// that ends in a bracketed number counts on from it.
juce::File saveAsTarget (const juce::File& folder, const juce::String& legalName);
} // namespace PresetNaming
