/*
 * Turns typed names, stored preset names and folder contents into files directly inside a folder.
 * childOf refuses empty names, dot entries and separators, and the other functions build their
 * paths through it. Collisions are found by otherItemNamed, which matches names ignoring case and
 * skips the item being renamed. That keeps free names free on case-insensitive volumes too.
 */
#include "presets/PresetNaming.h"

#include "files/FolderListing.h"
#include "processor/Globals.h"

namespace PresetNaming
{
namespace
{
// The framework's free names (getNonexistentChildFile with numbers in
// brackets), kept inside the folder: the name itself, else "name(2)",
// "name(3)", ..., counting on from a bracketed number the name ends in.
juce::File firstFreeNumberedName (const juce::File& folder, const juce::String& name, const juce::String& suffix)
{
    // A name is free when no item, in any case, already has it.
    const auto isFree = [&] (const juce::String& candidate)
    { return otherItemNamed (folder, candidate) == juce::File(); };

    if (isFree (name + suffix))
        return childOf (folder, name + suffix);

    auto prefix = name;
    int number = 1;
    const auto open = prefix.lastIndexOfChar ('(');
    const auto close = prefix.lastIndexOfChar (')');
    // Counting resumes only from a trailing bracket holding digits. "Pad(3)" tries "Pad(4)" first,
    // while "Pad" tries "Pad(2)".
    if (prefix.trim().endsWithChar (')') && open > 0 && close > open &&
        prefix.substring (open + 1, close).containsOnly ("0123456789"))
    {
        number = prefix.substring (open + 1, close).getIntValue();
        prefix = prefix.substring (0, open);
    }

    juce::String candidate;
    do
        candidate = prefix + "(" + juce::String (++number) + ")" + suffix;
    while (!isFree (candidate));

    return childOf (folder, candidate);
}
} // namespace

juce::String makeLegalName (const juce::String& typed)
{
    // Dots and spaces are stripped at both ends after the name is made legal, so "  .hidden. "
    // becomes "hidden".
    return juce::File::createLegalFileName (typed.trim()).trimCharactersAtEnd (". ").trimCharactersAtStart (". ");
}

juce::String storedNameFor (const juce::File& file, const juce::File& presetsFolder)
{
    // The presets folder itself has the empty stored name.
    if (file == presetsFolder)
        return {};

    auto path = file.getRelativePathFrom (presetsFolder);
#if JUCE_WINDOWS
    path = path.replaceCharacter ('\\', '/');
#endif
    // The file Pads/Warm with the preset extension gives "Pads/Warm", with '/' on every platform.
    return path.dropLastCharacters (Globals::PresetExtention.length());
}

juce::File fileForStoredName (const juce::String& storedName, const juce::File& presetsFolder)
{
    // Both '/' and the platform separator split the name. The extension is appended first, so the
    // last part is a file name.
    const auto parts = juce::StringArray::fromTokens (storedName + Globals::PresetExtention,
                                                      "/" + juce::File::getSeparatorString(), {});

    auto file = presetsFolder;
    for (const auto& part : parts)
    {
        // childOf refuses "." and "..". So "../x" stops at "..", and the result falls back to the
        // last part directly inside presetsFolder.
        file = childOf (file, part);

        // Stored names come from state bytes and preset files, which may be foreign.
        if (file == juce::File())
            return childOf (presetsFolder, parts[parts.size() - 1]);
    }
    return file;
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    // Any refused name gives an empty File, so a non-empty result always lies directly inside the
    // folder.
    if (folder.getFullPathName().isEmpty() || name.isEmpty() || name == "." || name == ".." ||
        name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

juce::String presetFileName (const juce::String& legalName)
{
    const auto lastDot = legalName.lastIndexOfChar ('.');
    // Whatever follows the last dot is replaced, so "Lead.v2" becomes "Lead" plus the preset
    // extension.
    return (lastDot >= 0 ? legalName.substring (0, lastDot) : legalName) + Globals::PresetExtention;
}

juce::File otherItemNamed (const juce::File& folder, const juce::String& name, const juce::File& self)
{
    const auto exact = childOf (folder, name);
    if (exact == juce::File())
        return {};

    // A link whose target is gone still takes the name, so it counts even though exists() is
    // false.
    if ((exact.exists() || exact.isSymbolicLink()) && !isSameItem (self, exact))
        return exact;

    // The folder is listed only when the exact spelling is free, to find a match that differs in
    // case.
    for (const auto& item : FolderListing::files (folder, juce::File::findFilesAndDirectories))
    {
        if (item.getFileName().equalsIgnoreCase (name) && !isSameItem (self, item))
            return item;
    }
    return {};
}

bool isDefaultPreset (const juce::File& file)
{
    return file.getFileNameWithoutExtension().equalsIgnoreCase ("Default");
}

bool sameFolderIgnoringCase (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

bool isSameItem (const juce::File& original, const juce::File& target)
{
    // Both items must exist. A zero identifier never matches.
    if (!original.exists() || !target.exists())
        return false;

    const auto originalId = original.getFileIdentifier();
    return originalId != 0 && originalId == target.getFileIdentifier();
}

juce::File freeNewFolderName (const juce::File& parent)
{
    auto candidate = childOf (parent, "New Folder");

    // Unlike firstFreeNumberedName, a space goes before the bracket: "New Folder", then "New
    // Folder (2)".
    for (int number = 2; otherItemNamed (parent, candidate.getFileName()) != juce::File(); ++number)
        candidate = childOf (parent, "New Folder (" + juce::String (number) + ")");

    return candidate;
}

juce::File saveAsTarget (const juce::File& folder, const juce::String& legalName)
{
    const auto fileName = presetFileName (legalName);

    // A folder of that name is not numbered round: the write fails instead.
    if (!otherItemNamed (folder, fileName).existsAsFile())
        return childOf (folder, fileName);

    // The numbered candidates are built from legalName, with the extension passed as the suffix.
    return firstFreeNumberedName (folder, legalName, Globals::PresetExtention);
}
} // namespace PresetNaming
