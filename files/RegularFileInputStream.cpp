/*
 * Opens a path without blocking and keeps the descriptor only when it names a regular file, then
 * reads it with plain POSIX calls; readWhole builds on the stream to load a bounded file into
 * memory. The length is fixed when the file is opened, position counts the bytes delivered, and
 * exhausted is set at end or on error and cleared again by a successful seek.
 */
#include "files/RegularFileInputStream.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileInputStream::RegularFileInputStream (const juce::File& file)
{
    // Without waiting: opening a FIFO for reading would block until a writer comes.
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;

    struct stat status
    {
    };
    // fstat on the descriptor already opened, rather than stat on the path, checks the very file
    // that will be read, after any link has been followed.
    if (::fstat (descriptor, &status) != 0 || !S_ISREG (status.st_mode))
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }

    length = static_cast<juce::int64> (status.st_size);
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

int RegularFileInputStream::read (void* destination, int maximumBytes)
{
    if (descriptor < 0 || maximumBytes <= 0)
        return 0;

    for (;;)
    {
        const auto got = ::read (descriptor, destination, static_cast<size_t> (maximumBytes));
        // A read interrupted by a signal is retried instead of being taken for the end or a
        // failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            exhausted = true;
            // -1 for an error, 0 at the end; both mark the stream exhausted.
            return got < 0 ? -1 : 0;
        }
        position += got;
        return static_cast<int> (got);
    }
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    if (descriptor < 0 || ::lseek (descriptor, static_cast<off_t> (newPosition), SEEK_SET) < 0)
        return false;

    position = newPosition;
    exhausted = false;
    return true;
}

bool RegularFileInputStream::readWhole (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maximumBytes)
{
    bytes.reset();
    RegularFileInputStream in (file);
    if (!in.openedOk() || in.getTotalLength() > maximumBytes)
        return false;

    // The size may change while it is read: take what is there, within the bound.
    bool complete = false;
    {
        juce::MemoryOutputStream out (bytes, false);
        out.preallocate (static_cast<size_t> (in.getTotalLength()));
        char buffer[65536];
        for (juce::int64 total = 0;;)
        {
            const auto got = in.read (buffer, sizeof (buffer));
            // total counts every byte read, so a file grown past the bound since it was opened
            // fails instead of being cut short: with a bound of 100 and reads of 64 and 64, total
            // reaches 128 and the loop stops incomplete.
            if (got < 0 || (total += got) > maximumBytes)
                break;
            if (got == 0)
            {
                complete = true;
                break;
            }
            out.write (buffer, static_cast<size_t> (got));
        }
    }

    // Any early stop, on an error or past the bound, leaves the block empty, so no caller sees
    // part of a file.
    if (!complete)
        bytes.reset();
    return complete;
}
