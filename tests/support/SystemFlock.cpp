#include "support/SystemFlock.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using testing_support::FlockBehaviour;

std::atomic<FlockBehaviour> behaviourNow{FlockBehaviour::kernel};
std::atomic<int> failingError{0};
} // namespace

namespace testing_support
{
ScopedFlockBehaviour::ScopedFlockBehaviour (FlockBehaviour behaviour, int error)
{
    failingError = error;
    behaviourNow = behaviour;
}

ScopedFlockBehaviour::~ScopedFlockBehaviour()
{
    behaviourNow = FlockBehaviour::kernel;
}
} // namespace testing_support

// Takes the place of the C library's flock for the whole test binary, the
// plug-in's code linked into it included.
extern "C" int flock (int descriptor, int operation) noexcept
{
    switch (behaviourNow.load())
    {
    case FlockBehaviour::failing:
        errno = failingError;
        return -1;
    case FlockBehaviour::networkFileSystem:
        if ((operation & LOCK_EX) != 0 && (::fcntl (descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY)
        {
            errno = EBADF;
            return -1;
        }
        break;
    case FlockBehaviour::kernel:
        break;
    }

    return static_cast<int> (::syscall (SYS_flock, descriptor, operation));
}
