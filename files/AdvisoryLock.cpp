#include "files/AdvisoryLock.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const AdvisoryLock::fileName = ".morvane-lock";

namespace
{
// One holder at a time in this process; the thread that holds it may nest.
std::recursive_mutex& processLock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Polled rather than timed: the thread sanitizer does not follow the timed
// wait the standard library uses, and a wait here is rare and short.
bool lockProcessBy (std::chrono::steady_clock::time_point deadline)
{
    while (!processLock().try_lock())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

struct HeldLock
{
    int descriptor;
    int depth;
};

// The folders this process holds, guarded by processLock().
std::map<std::string, HeldLock>& heldLocks()
{
    static std::map<std::string, HeldLock> locks;
    return locks;
}

std::string keyFor (const juce::File& folder)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : real.string();
}

// The lock file in the folder, made where missing. Opened for writing where
// this user may, since a network file system takes an exclusive lock only on
// a file open for writing; another user's lock file is opened for reading,
// which still locks on a local disk. -1 where no regular lock file is to be
// had: nothing else is ever locked, so every process locks the same file.
int openLockFile (const std::string& folder)
{
    const auto path = folder + "/" + AdvisoryLock::fileName;
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    auto descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS))
        descriptor = ::open (path.c_str(), O_RDONLY | flags);

    struct stat status
    {
    };
    if (descriptor >= 0 && (::fstat (descriptor, &status) != 0 || !S_ISREG (status.st_mode)))
    {
        ::close (descriptor);
        return -1;
    }
    return descriptor;
}

// What the system answers for a file system that has no such locks at all
// (EOPNOTSUPP is also ENOTSUP here): nothing can be shared through one.
bool meansNoLocksAtAll (int error)
{
    return error == EOPNOTSUPP || error == ENOSYS;
}
} // namespace

AdvisoryLock::AdvisoryLock (const juce::File& folder, int maximumWaitMilliseconds) : key (keyFor (folder))
{
    // One deadline for both waits, so the wait within this process is not
    // followed by the whole wait again for another process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (maximumWaitMilliseconds);
    if (!lockProcessBy (deadline))
        return;

    auto& locks = heldLocks();
    if (const auto found = locks.find (key); found != locks.end())
    {
        ++found->second.depth;
        held = counted = true;
        return;
    }

    held = lockFolder (key, deadline);
    if (!held)
        processLock().unlock();
}

bool AdvisoryLock::lockFolder (const std::string& folder, std::chrono::steady_clock::time_point deadline)
{
    const auto descriptor = openLockFile (folder);
    if (descriptor < 0)
        return false;

    while (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const auto error = errno;
        if (error == EINTR)
            continue;

        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
        {
            ::close (descriptor);
            return meansNoLocksAtAll (error);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    heldLocks()[folder] = {descriptor, 1};
    counted = true;
    return true;
}

AdvisoryLock::~AdvisoryLock()
{
    if (!held)
        return;

    if (counted)
    {
        auto& locks = heldLocks();
        const auto found = locks.find (key);
        if (--found->second.depth == 0)
        {
            ::close (found->second.descriptor); // releases the lock
            locks.erase (found);
        }
    }

    processLock().unlock();
}
