#include "processor/PMUtils.h"

#include "platform/SystemFolders.h"
#include "processor/Globals.h"
#include "processor/PartialFile.h"
#include "processor/StateBytes.h"

juce::File PMUtils::standardPresetsFolder()
{
    return SystemFolders::sharedDocuments()
        .getChildFile (Globals::CompanyFolderName)
        .getChildFile (Globals::PluginFolderName)
        .getChildFile ("Presets");
}

bool PMUtils::writeWholeFile (const juce::File& target, const juce::MemoryBlock& content)
{
    PartialFile partial (target.getParentDirectory(), PartialFile::Kind::file);

    return partial.isValid() && partial.write (content.getData(), content.getSize()) && partial.replace (target);
}

juce::Array<juce::File> PMUtils::listPresetFiles() const
{
    return presetsFolder.findChildFiles (juce::File::findFiles, false, "*" + Globals::PresetExtention);
}

juce::Array<juce::File> PMUtils::fillTheFileArray (juce::Array<juce::File> files) const
{
    PartialFile::removeStaleIn (presetsFolder);

    for (const auto& file : listPresetFiles())
        if (file.getFileName().startsWithChar ('.'))
            file.deleteFile();

    files.addArray (listPresetFiles());
    return files;
}

bool PMUtils::isDefaultPreset (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase ("Default" + Globals::PresetExtention);
}

void PMUtils::appendDefaultPresetSettings() const
{
    // Only the missing ones: while the preset cannot be written, every read of
    // the global option comes here again, and the state goes into the session.
    auto append = [this] (const juce::String& key, const juce::var& value)
    {
        for (const auto& child : valueTreeState->state)
            if (child.getType().toString().equalsIgnoreCase (Globals::pEXTRATree) &&
                child.getProperty ("id").toString().equalsIgnoreCase (key))
                return;

        juce::ValueTree entry (Globals::pEXTRATree);
        entry.setProperty ("id", key, undoManager);
        entry.setProperty ("value", value, undoManager);
        valueTreeState->state.appendChild (entry, undoManager);
    };

    append (Globals::pPresetName, "Default");
    append (Globals::pWindowWidth, 285.0);
    append (Globals::pWindowHeight, 552.0);
}

juce::Array<juce::File> PMUtils::checkDefaultPreset (juce::Array<juce::File> files) const
{
    if (valueTreeState == nullptr)
        return files; // no live state to make it from (AAX before the editor hands it over)

    for (const auto& file : files)
        if (isDefaultPreset (file))
            return files;

    const auto preset = presetsFolder.getChildFile ("Default" + Globals::PresetExtention);
    preset.getParentDirectory().createDirectory();

    appendDefaultPresetSettings();

    juce::MemoryBlock state;
    StateBytes::write (*valueTreeState, state);
    writeWholeFile (preset, state);

    files.add (preset);
    return files;
}

void PMUtils::loadDefaultPreset (juce::AudioProcessor& processor) const
{
    for (const auto& file : checkDefaultPreset (listPresetFiles()))
    {
        if (!isDefaultPreset (file))
            continue;

        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes) && bytes.getSize() <= static_cast<size_t> (std::numeric_limits<int>::max()))
            processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    }
}
