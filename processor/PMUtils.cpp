#include "processor/PMUtils.h"

#include "files/AdvisoryLock.h"
#include "files/FolderListing.h"
#include "files/PartialFile.h"
#include "files/RegularFileInputStream.h"
#include "files/Utf8Text.h"
#include "platform/SystemFolders.h"
#include "processor/Globals.h"
#include "processor/StateBytes.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

juce::File PMUtils::standardPresetsFolder()
{
    return SystemFolders::sharedDocuments()
        .getChildFile (Globals::CompanyFolderName)
        .getChildFile (Globals::PluginFolderName)
        .getChildFile ("Presets");
}

bool PMUtils::writeWholeFile (const juce::File& target, const juce::MemoryBlock& content)
{
    const auto destination = throughLinks (target);

    if (destination == juce::File() || !isReplaceable (destination))
        return false;

    PartialFile partial (destination.getParentDirectory(), PartialFile::Kind::file);

    if (!partial.isValid())
        return false;

    if (destination.existsAsFile())
        partial.takePermissionsOf (destination);

    return partial.write (content.getData(), content.getSize()) && partial.replace (destination);
}

namespace
{
// The framework's file for a path the system gave, or none when the path is
// not UTF-8: the framework would read such bytes as other characters, or end
// the path early, and so name another file.
juce::File fileAt (const std::string& path)
{
    const auto text = Utf8Text::toString (path.data(), path.size());
    return text.has_value() ? juce::File (*text) : juce::File();
}
} // namespace

juce::File PMUtils::throughLinks (const juce::File& file)
{
    namespace fs = std::filesystem;
    fs::path path (file.getFullPathName().toStdString());

    // As the system resolves links, with its limit on how many: a relative
    // target starts from the real folder of the link, whatever links lead
    // there, and its ".." steps out of that real folder.
    for (int links = 0; links < 40; ++links)
    {
        std::error_code error;
        const auto folder = fs::canonical (path.parent_path(), error);
        if (error)
            return {};

        path = folder / path.filename();
        if (!fs::is_symlink (path, error))
            return error && error != std::errc::no_such_file_or_directory ? juce::File() : fileAt (path.string());

        const auto linked = fs::read_symlink (path, error);
        if (error)
            return {};

        path = folder / linked; // an absolute target replaces the whole path
    }

    return {};
}

bool PMUtils::isReplaceable (const juce::File& file)
{
    struct stat status
    {
    };

    if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return errno == ENOENT;

    // A file the user made read-only stays as it is: replacing it would
    // only need the folder to be writable.
    return S_ISREG (status.st_mode) &&
           ::faccessat (AT_FDCWD, file.getFullPathName().toRawUTF8(), W_OK, AT_EACCESS) == 0;
}

bool PMUtils::writeNewFile (const juce::File& target, const juce::MemoryBlock& content)
{
    PartialFile partial (target.getParentDirectory(), PartialFile::Kind::file);

    return partial.isValid() && partial.write (content.getData(), content.getSize()) && partial.placeAsNew (target);
}

bool PMUtils::readPreset (const juce::File& file, juce::MemoryBlock& bytes)
{
    return RegularFileInputStream::readWhole (file, bytes, StateBytes::maximumSize);
}

juce::Array<juce::File> PMUtils::listPresetFiles() const
{
    auto files = FolderListing::files (presetsFolder, juce::File::findFiles, "*" + Globals::PresetExtention);

    // A FIFO or a device named like a preset is none.
    files.removeIf (
        [] (const juce::File& file)
        {
            struct stat status
            {
            };
            return ::stat (file.getFullPathName().toRawUTF8(), &status) != 0 || !S_ISREG (status.st_mode);
        });
    return files;
}

juce::Array<juce::File> PMUtils::fillTheFileArray (juce::Array<juce::File> files) const
{
    {
        // Tidying is left for later while another process works in the folder.
        const AdvisoryLock lock (presetsFolder, 0);
        if (lock.isHeld())
        {
            PartialFile::removeStaleIn (presetsFolder);

            for (const auto& file : listPresetFiles())
                if (file.getFileName().startsWithChar ('.'))
                    file.deleteFile();
        }
    }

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

    const AdvisoryLock lock (presetsFolder, remainingLockWait());
    if (lock.isHeld() && !preset.exists() && !preset.isSymbolicLink())
    {
        appendDefaultPresetSettings();

        juce::MemoryBlock state;
        StateBytes::write (*valueTreeState, state);
        writeNewFile (preset, state);
    }

    files.add (preset);
    return files;
}

int PMUtils::remainingLockWait() const
{
    const auto now = std::chrono::steady_clock::now();
    if (!lockDeadline.has_value())
        lockDeadline = now + std::chrono::milliseconds (lockWaitMilliseconds);

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (*lockDeadline - now);
    return static_cast<int> (juce::jmax<std::chrono::milliseconds::rep> (0, left.count()));
}

void PMUtils::loadDefaultPreset (juce::AudioProcessor& processor) const
{
    for (const auto& file : checkDefaultPreset (listPresetFiles()))
    {
        if (!isDefaultPreset (file))
            continue;

        juce::MemoryBlock bytes;
        if (readPreset (file, bytes))
            processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    }
}
