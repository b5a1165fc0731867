#include "LocalNginx.h"

#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace online {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// nginx.conf.in, as a string literal made by CMake.
const char* const kTemplate =
#include "NginxTemplate.inc"
    ;

constexpr int kAttempts = 8; // ports tried when a bind races with another process
const char* kErrorLog = "error.log";
const char* kOutput = "output.log"; // what nginx and openssl printed
const char* kPidFile = "nginx.pid";

// nginx reads "$" as a variable in some paths and a blank or a quote as the end of one; a
// folder with any of them is refused rather than quoted.
bool plainPath(const fs::path& path) {
    const std::string text = path.string();
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("/._-+", c) != nullptr;
    });
}

// A port nobody on 127.0.0.1 holds now; nginx binds it a moment later, and a start that
// loses the race tries another.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string tailOf(const fs::path& path, std::size_t lines) {
    const std::string text = readAll(path);
    std::size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    for (std::size_t n = 0; n < lines && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

// Whether the child has ended, without reaping it: its pid, and with it the id of its
// process group, stays ours until it is reaped, so the group can still be killed safely.
bool ended(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;
    return info.si_pid == pid;
}

// The guard's whole state; it is a forked copy of us with this one thread.
pid_t g_guardedGroup = 0;

void killGuardedGroup(int /*signal*/) {
    ::kill(-g_guardedGroup, SIGKILL);
    ::_exit(0);
}

// Between fork and its end the guard makes only async-signal-safe calls: another thread
// of ours may have held a lock at the fork, and it stays held in the copy.
[[noreturn]] void runGuard(pid_t parent, pid_t group) {
    g_guardedGroup = group;
    ::setpgid(0, 0); // a Ctrl-C at the terminal is the launcher's to handle, not the guard's
    struct sigaction onEnd {};
    onEnd.sa_handler = killGuardedGroup;
    sigemptyset(&onEnd.sa_mask);
    ::sigaction(SIGTERM, &onEnd, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        killGuardedGroup(0);
    // Holding none of our descriptors: a copy of a pipe's end would keep it open.
    ::close_range(3, ~0U, 0);
    for (;;)
        ::pause();
}

std::optional<pid_t> startGuard(pid_t group, std::string* why) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        runGuard(parent, group);
    if (pid < 0) {
        *why = std::string("cannot fork the front's guard: ") + std::strerror(errno);
        return std::nullopt;
    }
    return pid;
}

// "user NAME GROUP;" when we are root: the workers would run as nobody otherwise, who may
// not enter our folder. Anyone else's workers run as they do, and nginx warns about a
// user line it cannot honour.
std::string userLine() {
    if (::geteuid() != 0)
        return "# not root: the workers run as the user that starts nginx";
    const passwd* user = ::getpwuid(::geteuid());
    const group* grp = ::getgrgid(::getegid());
    return "user " + std::string(user != nullptr ? user->pw_name : "root") + " " +
           std::string(grp != nullptr ? grp->gr_name : "root") + ";";
}

std::string replaceAll(std::string text, const std::string& field, const std::string& value) {
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return text;
}

// The configuration nginx.conf.in makes for these settings.
std::string nginxConfiguration(const LocalNginxOptions& options, const fs::path& dir, int port,
                               const fs::path& certificate, const fs::path& key) {
    std::string upstreams;
    for (const std::string& upstream : options.upstreams)
        upstreams += "        server " + upstream + ";\n";
    if (!upstreams.empty())
        upstreams.pop_back();
    const std::map<std::string, std::string> fields{
        {"@USER@", userLine()},
        {"@WORKERS@", options.workers > 0 ? std::to_string(options.workers) : "auto"},
        {"@NOFILE@", std::to_string(2 * options.workerConnections + 256)},
        {"@CONNECTIONS@", std::to_string(options.workerConnections)},
        {"@KEEPALIVE@", std::to_string(options.keepaliveTimeout.count())},
        {"@UPSTREAMS@", upstreams},
        {"@PORT@", std::to_string(port)},
        {"@CERTIFICATE@", certificate.string()},
        {"@KEY@", key.string()},
        {"@DIR@", dir.string()},
    };
    std::string text = kTemplate;
    for (const auto& [field, value] : fields)
        text = replaceAll(std::move(text), field, value);
    return text;
}

} // namespace

bool makeLoopbackCertificate(const fs::path& certificate, const fs::path& key, int days, std::string* why) {
    const fs::path log = certificate.parent_path() / "openssl.log";
    const std::vector<std::string> argv{"openssl",
                                        "req",
                                        "-x509",
                                        "-newkey",
                                        "ec",
                                        "-pkeyopt",
                                        "ec_paramgen_curve:P-256",
                                        "-nodes",
                                        "-sha256",
                                        "-days",
                                        std::to_string(days),
                                        "-subj",
                                        "/CN=127.0.0.1",
                                        "-addext",
                                        "subjectAltName=IP:127.0.0.1",
                                        "-keyout",
                                        key.string(),
                                        "-out",
                                        certificate.string()};
    const std::optional<pid_t> pid = spawnChild(argv, log, why);
    if (!pid) {
        *why = "cannot make a certificate: " + *why + " (Debian's openssl package)";
        return false;
    }
    const std::optional<int> status = waitChild(*pid, std::chrono::seconds(30));
    const int final = status ? *status : killChild(*pid);
    if (!WIFEXITED(final) || WEXITSTATUS(final) != 0) {
        *why = "openssl req " + describeStatus(final) + ":\n" + tailOf(log, 10);
        return false;
    }
    return true;
}

LocalNginx::LocalNginx(LocalNginxOptions options, fs::path dir)
    : m_options(std::move(options)), m_dir(std::move(dir)) {}

std::unique_ptr<LocalNginx> LocalNginx::start(const LocalNginxOptions& options, std::string* why) {
    if (options.upstreams.empty()) {
        *why = "a front needs at least one upstream";
        return nullptr;
    }
    if (!findExecutable(options.binary)) {
        *why = options.binary + " is not an executable file (Debian's nginx package)";
        return nullptr;
    }
    const std::optional<fs::path> folder = makeThrowawayFolder(options.under, "targetsix-nginx", why);
    if (!folder)
        return nullptr;
    const std::string pattern = folder->string();
    // From here on the destructor removes the folder, whatever happens.
    std::unique_ptr<LocalNginx> nginx(new LocalNginx(options, pattern));
    if (!plainPath(nginx->m_dir)) {
        *why = "nginx would misread the folder " + nginx->m_dir.string() +
               ": give one of letters, digits and / . _ - + only";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(nginx->m_dir / "temp", ec);
    fs::create_directories(nginx->m_dir / "tls", ec);
    nginx->m_certificate = options.certificate;
    nginx->m_key = options.key;
    if (options.certificate.empty() || options.key.empty()) {
        nginx->m_certificate = nginx->m_dir / "tls" / "cert.pem";
        nginx->m_key = nginx->m_dir / "tls" / "key.pem";
        if (!makeLoopbackCertificate(nginx->m_certificate, nginx->m_key, 7, why))
            return nullptr;
    } else if (!plainPath(options.certificate) || !plainPath(options.key)) {
        *why = "nginx would misread the certificate's or the key's path: give one of letters, digits and / . _ - +";
        return nullptr;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        nginx->m_port = options.port != 0 ? options.port : freePort();
        if (nginx->m_port == 0) {
            *why = "no free port on 127.0.0.1";
            return nullptr;
        }
        bool portTaken = false;
        if (nginx->launch(why, &portTaken))
            return nginx;
        if (!portTaken)
            return nullptr;
        if (options.port != 0) {
            *why = "port " + std::to_string(options.port) + " is taken; " + *why;
            return nullptr;
        }
    }
    *why = "every port tried was taken before nginx bound it; the last: " + *why;
    return nullptr;
}

LocalNginx::~LocalNginx() {
    killGroup();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::string LocalNginx::url() const { return "https://127.0.0.1:" + std::to_string(m_port); }

bool LocalNginx::launch(std::string* why, bool* portTaken) {
    *portTaken = false;
    m_configuration = nginxConfiguration(m_options, m_dir, m_port, m_certificate, m_key);
    const fs::path config = m_dir / "nginx.conf";
    {
        std::ofstream out(config, std::ios::trunc);
        out << m_configuration;
        if (!out.flush()) {
            *why = "cannot write " + config.string();
            return false;
        }
    }
    std::error_code ec;
    fs::remove(m_dir / kPidFile, ec);
    // -e: the log of the start itself, before the configuration names one.
    const std::vector<std::string> argv{m_options.binary, "-p", m_dir.string() + "/",         "-c",
                                        config.string(),  "-e", (m_dir / kErrorLog).string(), "-g",
                                        "daemon off;"};
    const std::optional<pid_t> pid = spawnChild(argv, m_dir / kOutput, why);
    if (!pid)
        return false;
    m_pid = *pid;
    const std::optional<pid_t> guard = startGuard(m_pid, why);
    if (!guard) {
        killGroup();
        return false;
    }
    m_guard = *guard;
    const auto until = Clock::now() + m_options.startDeadline;
    while (Clock::now() < until) {
        if (ended(m_pid)) {
            const std::string tail = logTail();
            killGroup();
            *portTaken = tail.find("Address already in use") != std::string::npos;
            *why = "nginx on port " + std::to_string(m_port) + " ended before it listened; its log ends:\n" + tail;
            return false;
        }
        // The master writes its pid once its listening socket is bound; only our own child
        // counts, not another process that has the port.
        const std::string written = readAll(m_dir / kPidFile);
        if (written == std::to_string(m_pid) + "\n" && accepts(m_port))
            return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    killGroup();
    *why = "nginx on port " + std::to_string(m_port) + " did not listen within " +
           std::to_string(m_options.startDeadline.count()) + " ms; its log ends:\n" + logTail();
    return false;
}

void LocalNginx::killGroup() {
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL); // the workers too: the master's pid names the group until it is reaped
        killChild(m_pid);
        m_pid = -1;
    }
    if (m_guard > 0) {
        killChild(m_guard);
        m_guard = -1;
    }
}

bool LocalNginx::alive() {
    if (m_pid < 0)
        return false;
    if (ended(m_pid)) {
        killGroup();
        return false;
    }
    return true;
}

void LocalNginx::stop(milliseconds grace) {
    if (m_pid < 0)
        return;
    ::kill(m_pid, SIGQUIT);
    const auto until = Clock::now() + grace;
    while (!ended(m_pid) && Clock::now() < until)
        std::this_thread::sleep_for(milliseconds(5));
    killGroup();
}

std::string LocalNginx::logTail(std::size_t lines) const {
    std::string out = tailOf(m_dir / kErrorLog, lines);
    const std::string printed = tailOf(m_dir / kOutput, lines);
    if (!printed.empty())
        out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("-- printed:\n") + printed;
    return out;
}

} // namespace online
