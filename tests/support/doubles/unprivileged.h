// Runs part of a test as a user whom permissions stop: the test process itself
// when it is not root, otherwise a child process that has become "nobody"
// (65534). Permission tests then test the same thing whoever runs them.
#pragma once

#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace lumbra::testing {

inline constexpr uid_t UnprivilegedId = 65534;

// The user the body runs as.
inline uid_t unprivilegedUser()
{
    return ::geteuid() == 0 ? UnprivilegedId : ::geteuid();
}

// The body's result (0 for success); 125 when the child could not change user,
// 126 when it could not be started.
inline int runUnprivileged(const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child < 0)
        return 126;
    if (child == 0) {
        if (::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0)
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

// Gives the file or folder to the user the body runs as (a no-op when that is us).
inline void giveToUnprivileged(const std::filesystem::path& path)
{
    if (::geteuid() == 0)
        (void)::chown(path.c_str(), UnprivilegedId, UnprivilegedId);
}

} // namespace lumbra::testing
