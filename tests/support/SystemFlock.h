#pragma once

// The system's flock as this test binary sees it: the kernel's own, or, while
// an object below lives, as a network file system carries it out, or failing
// with a fixed error. Forked children inherit what is in force.
namespace testing_support
{
enum class FlockBehaviour
{
    kernel,
    // As on NFS, where flock is a byte-range lock: an exclusive one needs a
    // descriptor open for writing, and fails with EBADF on any other.
    networkFileSystem,
    // Every lock fails with the given error.
    failing
};

class ScopedFlockBehaviour
{
public:
    explicit ScopedFlockBehaviour (FlockBehaviour behaviour, int error = 0);
    ~ScopedFlockBehaviour();

    ScopedFlockBehaviour (const ScopedFlockBehaviour&) = delete;
    ScopedFlockBehaviour& operator= (const ScopedFlockBehaviour&) = delete;
};
} // namespace testing_support
