/*
 * Writes a file, or makes a folder, under a random hidden name in the target folder, then moves it
 * to its final name in one rename, so the final name never holds partial content. The object owns
 * the item until it is placed: the destructor closes any open descriptor and deletes the item
 * unless a successful replace or placeAsNew cleared file. Calls go construct, write or writeFrom,
 * optionally takePermissionsOf, then replace or placeAsNew, both of which run finish first.
 * removeStaleIn clears leftovers of this naming scheme that are older than staleAfterMilliseconds.
 */
#include "files/PartialFile.h"

#include "files/FileRename.h"
#include "files/FolderListing.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::String prefix{".morvane-partial-"};
constexpr int hexDigits = 16;

juce::String randomName()
{
    std::random_device device;
    // Two 32-bit draws make one 64-bit value, padded with zeros to 16 hex digits, the shape
    // isPartialName accepts.
    const auto value = (static_cast<juce::uint64> (device()) << 32) | static_cast<juce::uint64> (device());
    return prefix + juce::String::toHexString (static_cast<juce::int64> (value)).paddedLeft ('0', hexDigits);
}

// Creates the item under a fresh name; -2 for a folder made, -1 on failure,
// otherwise the open file.
int create (const juce::File& item, PartialFile::Kind kind, int permissions)
{
    const auto path = item.getFullPathName().toRawUTF8();

    if (kind == PartialFile::Kind::folder)
        return ::mkdir (path, 0777) == 0 ? -2 : -1;

    // O_EXCL makes a name clash fail with EEXIST, which the constructor retries; O_NOFOLLOW
    // refuses to open through a link.
    return ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t> (permissions));
}

bool isStale (const juce::File& item, juce::int64 now)
{
    struct stat status
    {
    };

    // lstat, so a link is judged by itself and never followed.
    if (::lstat (item.getFullPathName().toRawUTF8(), &status) != 0 ||
        !(S_ISREG (status.st_mode) || S_ISDIR (status.st_mode)))
        return false; // we never make links or anything else

    // st_mtime is in seconds and now in milliseconds; an item changed 10 s ago gives 10000 to
    // compare with the limit.
    return now - static_cast<juce::int64> (status.st_mtime) * 1000 > PartialFile::staleAfterMilliseconds;
}
} // namespace

PartialFile::PartialFile (const juce::File& folder, Kind kindToMake, int permissions) : kind (kindToMake)
{
    // A name taken meanwhile is tried again; anything else fails at once.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto candidate = folder.getChildFile (randomName());
        const auto made = create (candidate, kind, permissions);

        if (made != -1)
        {
            file = candidate;
            // A folder keeps -1, so a write to it fails.
            descriptor = made >= 0 ? made : -1;
            return;
        }

        if (errno != EEXIST)
            return;
    }
}

PartialFile::~PartialFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (isValid())
        kind == Kind::folder ? FolderListing::deleteRecursively (file) : file.deleteFile();
}

bool PartialFile::write (const void* data, size_t size)
{
    // Once failed is set, later writes do nothing; a zero-byte write also counts as failure, so
    // the loop cannot spin.
    for (auto* bytes = static_cast<const char*> (data); !failed && size > 0;)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        failed = written <= 0;
        if (!failed)
        {
            bytes += written;
            size -= static_cast<size_t> (written);
        }
    }

    return !failed && descriptor >= 0;
}

bool PartialFile::writeFrom (juce::InputStream& source)
{
    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        // Copied in 64 KiB chunks.
        const auto read = source.read (buffer, 65536);

        if (read < 0)
            failed = true;
        if (read <= 0)
            return !failed && source.isExhausted() && descriptor >= 0;
        if (!write (buffer, static_cast<size_t> (read)))
            return false;
    }
}

void PartialFile::takePermissionsOf (const juce::File& existing)
{
    struct stat status
    {
    };

    if (descriptor < 0 || ::stat (existing.getFullPathName().toRawUTF8(), &status) != 0)
        return;

    // Owner first: changing it may clear the set-id bits the mode then restores.
    if (::fchown (descriptor, status.st_uid, status.st_gid) != 0)
        juce::ignoreUnused (::fchown (descriptor, static_cast<uid_t> (-1), status.st_gid));

    // Masks off the file-type bits and keeps the permission, set-id and sticky bits.
    if (::fchmod (descriptor, status.st_mode & 07777) != 0)
        failed = true;
}

bool PartialFile::finish()
{
    if (kind == Kind::folder)
        return isValid();

    if (descriptor < 0)
        return false;

    // The data reaches the disk before the rename can make it visible under the final name; failed
    // gathers every earlier error.
    failed = ::fsync (descriptor) != 0 || failed;
    failed = ::close (descriptor) != 0 || failed;
    // Keeps the destructor from closing it again; a second finish returns false.
    descriptor = -1;
    return !failed;
}

bool PartialFile::placed (bool done, const juce::File& where)
{
    if (!done)
        return false;

    // Clearing file stops the destructor from deleting the placed item; the sync makes the new
    // entry last.
    file = juce::File(); // no longer ours to remove
    FileRename::syncFolder (where.getParentDirectory());
    return true;
}

bool PartialFile::replace (const juce::File& target)
{
    // When the rename fails, file is still set, so the destructor removes the partial item.
    return finish() && placed (FileRename::replacing (file, target) == FileRename::Result::done, target);
}

bool PartialFile::placeAsNew (const juce::File& destination)
{
    return finish() &&
           placed (FileRename::withoutReplacing (file, destination) == FileRename::Result::done, destination);
}

bool PartialFile::isPartialName (const juce::String& fileName)
{
    // The wildcard also matches longer names and, ignoring case, upper-case ones; this exact check
    // rejects them.
    return fileName.length() == prefix.length() + hexDigits && fileName.startsWith (prefix) &&
           fileName.substring (prefix.length()).containsOnly ("0123456789abcdef");
}

void PartialFile::removeStaleIn (const juce::File& folder)
{
    const auto now = juce::Time::currentTimeMillis();

    for (const auto& entry : FolderListing::list (folder, juce::File::findFilesAndDirectories, prefix + "*"))
    {
        const auto& item = entry.file;

        if (!isPartialName (item.getFileName()) || !isStale (item, now))
            continue;

        if (entry.isFolder)
            FolderListing::deleteRecursively (item);
        else
            item.deleteFile();
    }
}
