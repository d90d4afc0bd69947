#include "presets/PresetNaming.h"

#include "processor/Globals.h"

namespace PresetNaming
{
juce::String makeLegalName (const juce::String& typed)
{
    return juce::File::createLegalFileName (typed.trim()).trimCharactersAtEnd (". ").trimCharactersAtStart (". ");
}

juce::String storedNameFor (const juce::File& file, const juce::File& presetsFolder)
{
    if (file == presetsFolder)
        return {};

    auto path = file.getRelativePathFrom (presetsFolder);
#if JUCE_WINDOWS
    path = path.replaceCharacter ('\\', '/');
#endif
    return path.dropLastCharacters (Globals::PresetExtention.length());
}

juce::File fileForStoredName (const juce::String& storedName, const juce::File& presetsFolder)
{
    const auto formed =
        juce::File (presetsFolder.getChildFile (storedName + Globals::PresetExtention).getFullPathName());

    if (formed.isAChildOf (presetsFolder))
        return formed;

    // Stored names come from state bytes and preset files, which may be foreign.
    return presetsFolder.getChildFile (formed.getFileName());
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
    if (!original.exists() || !target.exists())
        return false;

    const auto originalId = original.getFileIdentifier();
    return originalId != 0 && originalId == target.getFileIdentifier();
}

juce::File freeNewFolderName (const juce::File& parent)
{
    auto candidate = parent.getChildFile ("New Folder");

    for (int number = 2; candidate.exists(); ++number)
        candidate = parent.getChildFile ("New Folder (" + juce::String (number) + ")");

    return candidate;
}

juce::File saveAsTarget (const juce::File& folder, const juce::String& legalName)
{
    const auto file = folder.getChildFile (legalName).withFileExtension (Globals::PresetExtention);

    if (file.existsAsFile())
        return folder.getNonexistentChildFile (legalName, Globals::PresetExtention, true);

    return file;
}
} // namespace PresetNaming
