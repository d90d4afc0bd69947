#pragma once

#include "files/AdvisoryLock.h"

#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process that takes a folder's lock and is stopped while it holds
// it, as a host halted in a debugger, suspended with Ctrl+Z or stuck on a
// slow disk is: the lock stays taken until it runs on. Resumed, it does what
// it was given and ends, which releases the lock. It is killed with this
// object, or with this process, if still there.
namespace testing_support
{
class StoppedLockHolder
{
public:
    explicit StoppedLockHolder (const juce::File& folder, std::function<void()> whenResumed = {})
    {
        int channel[2];
        if (::pipe (channel) != 0)
            return;

        child = ::fork();
        if (child == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);
            ::close (channel[0]);
            const AdvisoryLock lock (folder);
            const char took = lock.isHeld() ? 1 : 0;
            ssize_t ignored = ::write (channel[1], &took, 1);
            (void)ignored;
            if (took != 0)
            {
                ::raise (SIGSTOP);
                if (whenResumed)
                    whenResumed();
            }
            ::_exit (0);
        }

        ::close (channel[1]);
        char took = 0;
        if (child > 0 && ::read (channel[0], &took, 1) == 1 && took != 0)
            holding = waitUntilStopped();
        ::close (channel[0]);
    }

    ~StoppedLockHolder()
    {
        if (child > 0 && !ended)
        {
            ::kill (child, SIGKILL);
            reap();
        }
    }

    // Whether it took the lock and is stopped holding it.
    bool isHolding() const { return holding; }

    // Lets it run on, do its work and end; returns once it has.
    void resumeAndWait()
    {
        if (child <= 0 || ended)
            return;
        ::kill (child, SIGCONT);
        reap();
    }

private:
    bool waitUntilStopped()
    {
        int status = 0;
        while (::waitpid (child, &status, WUNTRACED) < 0)
            if (errno != EINTR)
                return false;
        ended = !WIFSTOPPED (status);
        return !ended;
    }

    void reap()
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
        ended = true;
        holding = false;
    }

    pid_t child = -1;
    bool holding = false;
    bool ended = false;

    JUCE_DECLARE_NON_COPYABLE (StoppedLockHolder)
};
} // namespace testing_support
