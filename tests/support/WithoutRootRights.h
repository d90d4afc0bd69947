#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "support/ChildProcessCheck.h"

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

    static const std::string notDropped = "cannot drop root rights";
    ChildProcessCheck child (
        [&]
        {
            const bool dropped = ::geteuid() != 0 || (::setgroups (0, nullptr) == 0 && ::setgid (user->gid) == 0 &&
                                                      ::setuid (user->uid) == 0 && ::geteuid() != 0);
            return dropped ? check() : notDropped;
        },
        300);

    const auto result = child.wait();
    if (!child.started() || result.report == notDropped)
        return {false, result.report};

    return {true, result.finished ? result.report : "the child ended abnormally: " + result.report};
}
} // namespace testing_support
