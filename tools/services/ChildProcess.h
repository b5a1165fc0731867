#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Child processes of the local servers (redis-server, redis-cli, targetsix-services):
// started with fork and exec, never through a shell, and tied to their parent so that no
// server outlives a test or launcher that was killed outright.
namespace online {

// Starts argv[0] with argv. argv[0] is a path, or a name looked up on PATH. The child
// - reads standard input from /dev/null and appends standard output and error to `output`
//   (an empty path keeps the parent's own);
// - gets SIGKILL when the thread that started it ends (PR_SET_PDEATHSIG: the thread, not
//   the process), so start children from a thread that outlives them;
// - runs in a process group of its own, so a Ctrl-C at the terminal reaches the parent,
//   which stops its children in order;
// - inherits no descriptor but 0 to 2, no blocked signal and no ignored one.
// Returns the child's pid, or nothing with *why (also when the program cannot be run).
[[nodiscard]] std::optional<pid_t> spawnChild(const std::vector<std::string>& argv, const std::filesystem::path& output,
                                              std::string* why);

// `name` when it holds a slash, else the first executable file of that name on PATH.
[[nodiscard]] std::optional<std::filesystem::path> findExecutable(const std::string& name);

// `name` in the folder of the running program (where the build puts its siblings), or the
// bare name when the program's own path cannot be read.
[[nodiscard]] std::filesystem::path besideThisProgram(const std::string& name);

// A new folder "<prefix>-XXXXXX" in `under`, or in the temporary folder when `under` is
// empty; nothing with *why when it cannot be made. The caller removes it.
[[nodiscard]] std::optional<std::filesystem::path> makeThrowawayFolder(const std::filesystem::path& under,
                                                                       const std::string& prefix, std::string* why);

// The wait status of a child once it has ended, reaped; nothing when it is still running
// after `patience`.
[[nodiscard]] std::optional<int> waitChild(pid_t pid, std::chrono::milliseconds patience);

// SIGTERM, then SIGKILL once `grace` has passed; reaped. Returns the wait status.
int stopChild(pid_t pid, std::chrono::milliseconds grace);

// SIGKILL; reaped. Returns the wait status.
int killChild(pid_t pid);

// "exited with 1", "killed by signal 9 (Killed)".
[[nodiscard]] std::string describeStatus(int status);

} // namespace online
