#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace online {
namespace {

namespace fs = std::filesystem;

bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Between fork and exec only async-signal-safe calls: the parent may have other threads,
// and a lock one of them held at the fork stays locked in the child forever.
[[noreturn]] void runChild(const char* path, char* const* argv, pid_t parent, int input, int output, int errorPipe) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above; the child would then never get it.
    if (::getppid() != parent)
        ::_exit(127);
    ::setpgid(0, 0);
    // A parent that takes its signals with sigwait blocks them; exec keeps the mask and
    // the ignored signals, and a server with SIGTERM blocked never stops.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &byDefault, nullptr); // the C library's own signals refuse; no matter
    ::dup2(input, STDIN_FILENO);
    if (output >= 0) {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
    }
    // Closed at exec rather than now, so the error pipe still reports a failed exec.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        rlimit limit{};
        const int top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                            ? static_cast<int>(limit.rlim_cur)
                            : 65536;
        for (int fd = 3; fd < top; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::execv(path, argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

std::optional<fs::path> findExecutable(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name))
            return fs::path(name);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string_view dir = dirs.substr(at, end - at);
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / name;
        if (isExecutableFile(candidate))
            return candidate;
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<pid_t> spawnChild(const std::vector<std::string>& argv, const fs::path& output, std::string* why) {
    if (argv.empty()) {
        *why = "no program to run";
        return std::nullopt;
    }
    const std::optional<fs::path> program = findExecutable(argv[0]);
    if (!program) {
        *why = argv[0].find('/') != std::string::npos ? argv[0] + " is not an executable file"
                                                      : argv[0] + " is not on PATH";
        return std::nullopt;
    }
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    pointers.reserve(args.size() + 1);
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = output.empty() ? -1 : ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int errorPipe[2] = {-1, -1};
    const auto closeAll = [&] {
        for (const int fd : {input, out, errorPipe[0], errorPipe[1]})
            if (fd >= 0)
                ::close(fd);
    };
    if (input < 0 || (!output.empty() && out < 0) || ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        *why = std::string("cannot prepare a child process: ") + std::strerror(errno) +
               (out < 0 && !output.empty() ? " (" + output.string() + ")" : "");
        closeAll();
        return std::nullopt;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        runChild(program->c_str(), pointers.data(), parent, input, out, errorPipe[1]);
    if (pid < 0) {
        *why = std::string("cannot fork: ") + std::strerror(errno);
        closeAll();
        return std::nullopt;
    }
    ::close(errorPipe[1]);
    errorPipe[1] = -1;
    int error = 0;
    ssize_t n = 0;
    do
        n = ::read(errorPipe[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    closeAll();
    if (n == static_cast<ssize_t>(sizeof error)) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        *why = "cannot run " + program->string() + ": " + std::strerror(error);
        return std::nullopt;
    }
    return pid;
}

std::optional<int> waitChild(pid_t pid, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return -1; // not a child of ours, or reaped already: it has ended either way
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

int stopChild(pid_t pid, std::chrono::milliseconds grace) {
    ::kill(pid, SIGTERM);
    if (const std::optional<int> status = waitChild(pid, grace))
        return *status;
    return killChild(pid);
}

int killChild(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    pid_t ended = 0;
    do
        ended = ::waitpid(pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    return ended == pid ? status : -1;
}

std::string describeStatus(int status) {
    if (status == -1)
        return "ended (reaped elsewhere)";
    if (WIFEXITED(status))
        return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return "ended with wait status " + std::to_string(status);
}

fs::path besideThisProgram(const std::string& name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(name) : self.parent_path() / name;
}

std::optional<fs::path> makeThrowawayFolder(const fs::path& under, const std::string& prefix, std::string* why) {
    std::error_code ec;
    const fs::path in = under.empty() ? fs::temp_directory_path(ec) : under;
    if (ec) {
        *why = "no folder for temporary files: " + ec.message();
        return std::nullopt;
    }
    std::string pattern = (in / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        *why = "cannot make a folder in " + in.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return fs::path(pattern);
}

} // namespace online
