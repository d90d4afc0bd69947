#include "presets/PresetFileTransfer.h"

#include <cerrno>
#include <cstdio>

#include <filesystem>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#endif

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
} // namespace

PresetFileTransfer::RenameResult PresetFileTransfer::renameNoReplace (const juce::File& source,
                                                                      const juce::File& destination)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = destination.getFullPathName().toRawUTF8();

#if JUCE_LINUX && defined(RENAME_NOREPLACE)
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return RenameResult::done;
    if (errno == EXDEV)
        return RenameResult::crossDevice;
    if (errno != EINVAL && errno != ENOSYS) // otherwise the file system lacks the flag
        return RenameResult::failed;
#elif JUCE_MAC
    if (::renamex_np (from, to, RENAME_EXCL) == 0)
        return RenameResult::done;
    if (errno == EXDEV)
        return RenameResult::crossDevice;
    if (errno != ENOTSUP)
        return RenameResult::failed;
#endif

    if (destination.exists() || destination.isSymbolicLink())
        return RenameResult::failed;
    if (std::rename (from, to) == 0)
        return RenameResult::done;
    return errno == EXDEV ? RenameResult::crossDevice : RenameResult::failed;
}

bool PresetFileTransfer::copyFile (const juce::File& source, const juce::File& destination)
{
    if (!source.existsAsFile() || destination.exists())
        return false;

    // Hidden, with the destination's extension: a copy cut short by a crash
    // is not listed and is cleaned up like any interrupted preset write.
    juce::TemporaryFile partial (destination, juce::TemporaryFile::useHiddenFile);
    if (!source.copyFileTo (partial.getFile()) || partial.getFile().getSize() != source.getSize())
        return false;

    return renameNoReplace (partial.getFile(), destination) == RenameResult::done;
}

bool PresetFileTransfer::moveFile (const juce::File& source, const juce::File& destination)
{
    if (!source.existsAsFile() || destination.exists())
        return false;

    switch (renameNoReplace (source, destination))
    {
    case RenameResult::done:
        return true;
    case RenameResult::failed:
        return false;
    case RenameResult::crossDevice:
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
    return renameNoReplace (source, destination) == RenameResult::done;
}

bool PresetFileTransfer::copyFolder (const juce::File& source, const juce::File& destination)
{
    if (!source.isDirectory() || destination.exists() || liesInside (destination, source))
        return false;

    juce::TemporaryFile partial (destination, juce::TemporaryFile::useHiddenFile);
    if (!source.copyDirectoryTo (partial.getFile()))
    {
        partial.getFile().deleteRecursively();
        return false;
    }

    if (renameNoReplace (partial.getFile(), destination) == RenameResult::done)
        return true;
    partial.getFile().deleteRecursively();
    return false;
}
