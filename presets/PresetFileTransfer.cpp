#include "presets/PresetFileTransfer.h"

#include "files/AdvisoryLock.h"
#include "files/FileRename.h"
#include "files/FolderListing.h"
#include "files/PartialFile.h"
#include "files/RegularFileInputStream.h"
#include "presets/PresetNaming.h"

#include <filesystem>

#include <sys/stat.h>

namespace
{
// Also through links: a copy that lands inside its own source would copy
// itself over and over.
bool liesInside (const juce::File& destination, const juce::File& source)
{
    if (destination.isAChildOf (source))
        return true;

    std::error_code ec;
    const auto from = std::filesystem::canonical (source.getFullPathName().toStdString(), ec);
    if (ec)
        return false;
    const auto to = std::filesystem::weakly_canonical (destination.getFullPathName().toStdString(), ec);
    if (ec)
        return false;

    const auto rel = to.lexically_relative (from);
    return !rel.empty() && *rel.begin() != "..";
}

bool copyBytes (const juce::File& source, const juce::File& destination)
{
    RegularFileInputStream in (source);
    if (!in.openedOk())
        return false;

    {
        juce::FileOutputStream out (destination);
        if (!out.failedToOpen() && out.writeFromInputStream (in, -1) == in.getTotalLength() && out.getStatus().wasOk())
        {
            out.flush(); // also syncs the file to the disk
            if (out.getStatus().wasOk())
                return true;
        }
    }

    destination.deleteFile();
    return false;
}

// Copies the folder's content into an empty folder. Links are followed, but
// not round a loop for ever. A name that is not UTF-8 fails the copy rather
// than leave a copy short of it.
bool copyContent (const juce::File& source, const juce::File& destination, int depth = 0)
{
    if (depth > 64)
        return false;

    int namesLeftOut = 0;
    const auto entries = FolderListing::list (source, juce::File::findFilesAndDirectories, "*", &namesLeftOut);
    if (namesLeftOut > 0)
        return false;

    for (const auto& entry : entries)
    {
        const auto& item = entry.file;
        if (PartialFile::isPartialName (item.getFileName()))
            continue; // another save still in progress there
        if (item.getFileName() == AdvisoryLock::fileName)
            continue; // the folder's lock, not the user's

        const auto copy = PresetNaming::childOf (destination, item.getFileName());

        // One level at a time: where the copy's folder vanished meanwhile,
        // this fails rather than making the folders above it again.
        const bool done = entry.isFolder ? ::mkdir (copy.getFullPathName().toRawUTF8(), 0777) == 0 &&
                                               copyContent (item, copy, depth + 1)
                                         : copyBytes (item, copy);
        if (!done)
            return false;
    }

    return true;
}
} // namespace

bool PresetFileTransfer::copyFile (const juce::File& source, const juce::File& destination)
{
    if (!source.existsAsFile() || destination.exists())
        return false;

    // Appears under its name only once complete. Only a regular file is read:
    // a FIFO would wait for ever and a device might never end.
    RegularFileInputStream in (source);
    if (!in.openedOk())
        return false;

    PartialFile partial (destination.getParentDirectory(), PartialFile::Kind::file);

    return partial.isValid() && partial.writeFrom (in) && partial.getFile().getSize() == in.getTotalLength() &&
           partial.placeAsNew (destination);
}

bool PresetFileTransfer::moveFile (const juce::File& source, const juce::File& destination)
{
    if (!source.existsAsFile() || destination.exists())
        return false;

    switch (FileRename::withoutReplacing (source, destination))
    {
    case FileRename::Result::done:
        return true;
    case FileRename::Result::failed:
        return false;
    case FileRename::Result::crossDevice:
        break;
    }

    // Another volume: copy whole, then remove the source; when the source
    // cannot go, the copy goes instead, so the file exists exactly once.
    if (!copyFile (source, destination))
        return false;
    if (source.deleteFile())
        return true;
    destination.deleteFile();
    return false;
}

bool PresetFileTransfer::moveFolder (const juce::File& source, const juce::File& destination)
{
    if (!source.isDirectory() || destination.exists())
        return false;

    // Folders move by rename only, never by copy and delete.
    return FileRename::withoutReplacing (source, destination) == FileRename::Result::done;
}

bool PresetFileTransfer::copyFolder (const juce::File& source, const juce::File& destination)
{
    if (!source.isDirectory() || destination.exists() || liesInside (destination, source))
        return false;

    PartialFile partial (destination.getParentDirectory(), PartialFile::Kind::folder);

    return partial.isValid() && copyContent (source, partial.getFile()) && partial.placeAsNew (destination);
}
