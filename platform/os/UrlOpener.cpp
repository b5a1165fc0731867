#include "platform/os/UrlOpener.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "core/Logs.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/Browser.h"
#endif

extern char** environ;

namespace platform::os {

bool UrlOpener::isAcceptable(std::string_view url) {
    if (url.empty() || url.front() == '-')
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

SpawnResult UrlOpener::open(std::string_view url) {
    SpawnResult result;
    if (!isAcceptable(url)) {
        result.error = "refused to open an empty URL, one that starts with '-' or one with control characters";
        core::Logs::write(core::LogLevel::Warning, result.error);
        return result;
    }
#ifdef __EMSCRIPTEN__
    // The page's own way out: a new tab, which leaves the game running in this one.
    result.started = engine::browser::openInNewTab(url);
    if (!result.started)
        result.error = "the browser refused to open a tab";
    return result;
#else
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // The opener starts with default signal handling and nothing blocked, whatever the
    // game has set for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string arg(url);
    char* argv[] = {const_cast<char*>(kCommand), const_cast<char*>(arg.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, kCommand, &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        result.error = std::string("cannot start ") + kCommand + ": " + std::strerror(rc);
        core::Logs::write(core::LogLevel::Error, result.error);
        return result;
    }
    // xdg-open may stay until the browser it started exits; only this thread waits for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    result.started = true;
    result.pid = pid;
    return result;
#endif
}

} // namespace platform::os
