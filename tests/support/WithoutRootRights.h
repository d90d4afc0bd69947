#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Permission checks mean nothing to root, who may write any file. These run a
// check as a user without root rights: in a forked child that drops to
// "nobody" when this process is root, or as this user otherwise.
namespace testing_support
{
struct UnprivilegedUser
{
    uid_t uid;
    gid_t gid;
};

// The user the checks run as, or none when root cannot become one.
inline std::optional<UnprivilegedUser> unprivilegedUser()
{
    if (::geteuid() != 0)
        return UnprivilegedUser{::geteuid(), ::getegid()};

    if (const auto* nobody = ::getpwnam ("nobody"); nobody != nullptr && nobody->pw_uid != 0)
        return UnprivilegedUser{nobody->pw_uid, nobody->pw_gid};

    return std::nullopt;
}

// What a run reports: whether it ran, and the failures the check found
// (empty when it passed) or why it could not run.
struct UnprivilegedRun
{
    bool ran = false;
    std::string report;
};

// Runs the check in a forked child as the unprivileged user. The check
// returns its failures as text, empty when it passed; the child does nothing
// after it but report and exit.
inline UnprivilegedRun runWithoutRootRights (const std::function<std::string()>& check)
{
    const auto user = unprivilegedUser();
    if (!user.has_value())
        return {false, "no user without root rights to run as"};

    int channel[2];
    if (::pipe (channel) != 0)
        return {false, "no pipe to the child"};

    const auto child = ::fork();
    if (child < 0)
    {
        ::close (channel[0]);
        ::close (channel[1]);
        return {false, "cannot fork"};
    }

    if (child == 0)
    {
        ::close (channel[0]);
        const bool dropped = ::geteuid() != 0 || (::setgroups (0, nullptr) == 0 && ::setgid (user->gid) == 0 &&
                                                  ::setuid (user->uid) == 0 && ::geteuid() != 0);
        const auto report = dropped ? check() : std::string ("cannot drop root rights");
        ssize_t ignored = ::write (channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit (dropped ? 0 : 2);
    }

    ::close (channel[1]);
    std::string report;
    char buffer[512];
    for (;;)
    {
        const auto n = ::read (channel[0], buffer, sizeof (buffer));
        if (n > 0)
            report.append (buffer, static_cast<size_t> (n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close (channel[0]);

    int status = 0;
    ::waitpid (child, &status, 0);

    if (WIFEXITED (status) && WEXITSTATUS (status) == 2)
        return {false, report};
    if (!WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return {true, "the child ended abnormally"};

    return {true, report};
}
} // namespace testing_support
