#include "support/ProcessorTesting.h"
#include "support/StoppedLockHolder.h"
#include "support/SystemFlock.h"
#include "support/WithoutRootRights.h"

#include "files/AdvisoryLock.h"

#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

// The presets folder's lock between processes, on the folders users have:
// an ordinary one, one they may write but not list, one on a network file
// system, and one where something else took the lock file's name.
using namespace testing_support;

namespace
{
constexpr int shortWait = 50;

bool takenWithin (const juce::File& folder)
{
    const AdvisoryLock lock (folder, shortWait);
    return lock.isHeld();
}

// What goes wrong when another process holds the folder's lock and is
// stopped, then dies; empty when the lock kept this one out until then.
std::string shutOutWhileAnotherHolds (const juce::File& folder)
{
    std::string failures;
    {
        const StoppedLockHolder other (folder);
        if (!other.isHolding())
            return "the other process did not get the lock";
        if (takenWithin (folder))
            failures += "taken while another process holds it; ";
    }
    if (!takenWithin (folder))
        failures += "not taken once the other process is gone; ";
    return failures;
}

void setOwnerAndMode (const juce::File& item, const UnprivilegedUser& user, mode_t mode)
{
    ASSERT_EQ (::chown (item.getFullPathName().toRawUTF8(), user.uid, user.gid), 0);
    ASSERT_EQ (::chmod (item.getFullPathName().toRawUTF8(), mode), 0);
}

TEST (AdvisoryLockAcrossProcesses, AnotherProcessIsShutOutInAnOrdinaryFolder)
{
    TemporaryFolder folder;
    EXPECT_EQ (shutOutWhileAnotherHolds (folder.get()), "");
}

// On NFS the kernel refuses an exclusive flock on a descriptor that is not
// open for writing, such as a folder's.
TEST (AdvisoryLockAcrossProcesses, AnotherProcessIsShutOutWithANetworkFileSystemsLocks)
{
    TemporaryFolder folder;
    const ScopedFlockBehaviour networkLocks (FlockBehaviour::networkFileSystem);
    EXPECT_EQ (shutOutWhileAnotherHolds (folder.get()), "");
}

TEST (AdvisoryLockAcrossProcesses, AnotherProcessIsShutOutInAFolderThatCannotBeListed)
{
    const auto user = unprivilegedUser();
    if (!user.has_value())
        GTEST_SKIP() << "no user without root rights to run as";

    TemporaryFolder root;
    const auto presets = root.get().getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    setOwnerAndMode (root.get(), *user, 0777);
    setOwnerAndMode (presets, *user, 0300);

    const auto run = runWithoutRootRights ([&] { return shutOutWhileAnotherHolds (presets); });
    ::chmod (presets.getFullPathName().toRawUTF8(), 0700);
    if (!run.ran)
        GTEST_SKIP() << run.report;
    EXPECT_EQ (run.report, "");
}

//==============================================================================
// Only a file system that has no such locks at all lets a lock count as held
// without taking it; any other failure is no lock, and the caller writes
// nothing.
struct LockFailure
{
    const char* name;
    std::function<void (const juce::File& folder, const juce::File& outside)> arrange;
    int flockError; // 0: the kernel's own flock
    bool counts;
};

const LockFailure lockFailures[] = {
    {"a folder in the lock file's place",
     [] (const juce::File& folder, const juce::File&)
     { folder.getChildFile (AdvisoryLock::fileName).createDirectory(); },
     0, false},
    {"a FIFO in the lock file's place",
     [] (const juce::File& folder, const juce::File&)
     { ::mkfifo (folder.getChildFile (AdvisoryLock::fileName).getFullPathName().toRawUTF8(), 0644); },
     0, false},
    {"a link out of the folder in the lock file's place",
     [] (const juce::File& folder, const juce::File& outside)
     { outside.createSymbolicLink (folder.getChildFile (AdvisoryLock::fileName), false); },
     0, false},
    {"the folder is missing", [] (const juce::File& folder, const juce::File&) { folder.deleteRecursively(); }, 0,
     false},
    {"no lock records left (ENOLCK)", [] (const juce::File&, const juce::File&) {}, ENOLCK, false},
    {"a descriptor the lock refuses (EBADF)", [] (const juce::File&, const juce::File&) {}, EBADF, false},
    {"a file system without such locks (EOPNOTSUPP)", [] (const juce::File&, const juce::File&) {}, EOPNOTSUPP, true},
};

TEST (AdvisoryLockFailures, OnlyAFileSystemWithoutLocksCountsAsHeld)
{
    for (const auto& failure : lockFailures)
    {
        SCOPED_TRACE (failure.name);
        TemporaryFolder root;
        const auto folder = root.get().getChildFile ("Presets");
        const auto outside = root.get().getChildFile ("outside");
        ASSERT_TRUE (folder.createDirectory());
        failure.arrange (folder, outside);

        const ScopedFlockBehaviour flock (failure.flockError != 0 ? FlockBehaviour::failing : FlockBehaviour::kernel,
                                          failure.flockError);
        EXPECT_EQ (takenWithin (folder), failure.counts);
        EXPECT_FALSE (outside.exists()) << "made through the link";
    }
}
} // namespace

//==============================================================================
// The whole wait has one deadline. A thread of ours holds a lock (on another
// folder: this process has one holder at a time) for three quarters of the
// wait, and the other process lets go half a wait after the deadline. A wait
// for the other process begun afresh when our thread let go would still see
// it let go; one that ends at the deadline does not.
TEST (AdvisoryLockWait, TheWaitWithinThisProcessCountsTowardsTheDeadline)
{
    using namespace std::chrono;
    constexpr auto wait = milliseconds (1000);
    TemporaryFolder folder;
    TemporaryFolder elsewhere;
    StoppedLockHolder other (folder.get());
    ASSERT_TRUE (other.isHolding());

    std::promise<bool> oursTaken;
    std::promise<steady_clock::time_point> waitBegan;
    std::thread ours (
        [&, began = waitBegan.get_future()]() mutable
        {
            steady_clock::time_point start;
            {
                const AdvisoryLock lock (elsewhere.get());
                oursTaken.set_value (lock.isHeld());
                start = began.get();
                std::this_thread::sleep_until (start + wait * 3 / 4);
            }
            std::this_thread::sleep_until (start + wait * 3 / 2);
            other.resumeAndWait();
        });
    const bool oursHeld = oursTaken.get_future().get();
    waitBegan.set_value (steady_clock::now());
    const bool taken = AdvisoryLock (folder.get(), static_cast<int> (wait.count())).isHeld();
    ours.join();

    EXPECT_TRUE (oursHeld);
    EXPECT_FALSE (taken);
}
