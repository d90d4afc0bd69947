#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// A check run in a forked child process: another process working on the same
// files as this one, or a call that may stall or run away kept where it can
// be stopped. The child has the time limit to finish (it is killed after it)
// and must start no threads; it does nothing after the check but report.
namespace testing_support
{
class ChildProcessCheck
{
public:
    struct Result
    {
        bool finished = false;
        std::string report; // the check's failures, empty when it passed
    };

    ChildProcessCheck (const std::function<std::string()>& check, unsigned timeLimitSeconds)
    {
        int channel[2];
        if (::pipe (channel) != 0)
            return;

        child = ::fork();
        if (child == 0)
        {
            ::close (channel[0]);
            ::alarm (timeLimitSeconds);
            const auto report = check();
            ssize_t ignored = ::write (channel[1], report.data(), report.size());
            (void)ignored;
            ::_exit (0);
        }

        ::close (channel[1]);
        reader = child > 0 ? channel[0] : -1;
        if (child < 0)
            ::close (channel[0]);
    }

    ~ChildProcessCheck() { wait(); }

    bool started() const { return child > 0; }

    // Whether the child is still at work.
    bool running()
    {
        if (child <= 0 || ended)
            return false;
        const auto waited = ::waitpid (child, &status, WNOHANG);
        ended = waited == child;
        return waited == 0;
    }

    // Waits for the child and says how it ended.
    Result wait()
    {
        Result result;
        if (child <= 0)
            return {false, "cannot fork"};

        char buffer[512];
        while (reader >= 0)
        {
            const auto n = ::read (reader, buffer, sizeof (buffer));
            if (n > 0)
                report.append (buffer, static_cast<size_t> (n));
            else if (n == 0 || errno != EINTR)
            {
                ::close (reader);
                reader = -1;
            }
        }

        while (!ended && ::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
        ended = true;

        result.finished = WIFEXITED (status) && WEXITSTATUS (status) == 0;
        result.report = result.finished                                        ? report
                        : WIFSIGNALED (status) && WTERMSIG (status) == SIGALRM ? "did not finish within its time"
                                                                               : "ended abnormally";
        return result;
    }

private:
    pid_t child = -1;
    int reader = -1;
    int status = 0;
    bool ended = false;
    std::string report;
};
} // namespace testing_support
