/*
 * Wraps the system's rename calls and turns their outcome into done, crossDevice or failed, read
 * from errno straight after the call. replacing is one rename. withoutReplacing tries the
 * platform's no-replace rename first and, where that flag is missing or unsupported, checks for
 * the destination and then renames. syncFolder flushes a folder's entries.
 */
#include "files/FileRename.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
FileRename::Result resultOf (int returned)
{
    if (returned == 0)
        return FileRename::Result::done;

    // EXDEV means source and destination lie on different file systems, where no rename can work.
    return errno == EXDEV ? FileRename::Result::crossDevice : FileRename::Result::failed;
}
} // namespace

namespace FileRename
{
Result replacing (const juce::File& source, const juce::File& destination)
{
    return resultOf (std::rename (source.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()));
}

Result withoutReplacing (const juce::File& source, const juce::File& destination)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = destination.getFullPathName().toRawUTF8();

#if JUCE_LINUX && defined(RENAME_NOREPLACE)
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return Result::done;
    if (errno == EXDEV)
        return Result::crossDevice;
    // EINVAL or ENOSYS lets the code fall through to the check-and-rename below.
    if (errno != EINVAL && errno != ENOSYS) // otherwise the file system lacks the flag
        return Result::failed;
#elif JUCE_MAC
    if (::renamex_np (from, to, RENAME_EXCL) == 0)
        return Result::done;
    if (errno == EXDEV)
        return Result::crossDevice;
    if (errno != ENOTSUP)
        return Result::failed;
#endif

    // Two separate steps, not atomic; isSymbolicLink catches a dangling link, for which exists()
    // is false.
    if (destination.exists() || destination.isSymbolicLink())
        return Result::failed;

    return resultOf (std::rename (from, to));
}

void syncFolder (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    // A folder that cannot be opened is skipped, and the fsync result is not checked.
    if (descriptor < 0)
        return;

    ::fsync (descriptor);
    ::close (descriptor);
}
} // namespace FileRename
