// notify-bench: targetsix-notify's figures on loopback. Starts the server itself over a
// records file of its own, asks it from several connections at once, and prints requests
// per second and the latency percentiles, with keep-alive and with a connection a request;
// then the time an ordinary request waits while many connections dribble their headers.
#include "cli/CommandLine.h"
#include "http/LoopbackClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* kUsage = "usage: notify-bench [--server FILE] [--seconds S] [--connections N] [--dribblers N]\n"
                     "\n"
                     "Starts targetsix-notify on a free port of 127.0.0.1 and prints, for each way of asking,\n"
                     "requests per second and the 50th and 99th percentiles of the time a request takes:\n"
                     "one keep-alive connection, N keep-alive connections, and N clients that open a\n"
                     "connection for each request. Then it opens the dribbling connections, each sending a\n"
                     "header line a second and never ending its request, and prints how long five ordinary\n"
                     "requests wait meanwhile (at most 10 s each).\n"
                     "\n"
                     "  --server FILE     the server to measure (default: targetsix-notify beside this program)\n"
                     "  --seconds S       1 to 60, the time each way of asking runs (default 2)\n"
                     "  --connections N   1 to 256 (default 8)\n"
                     "  --dribblers N     0 to 4000 (default 200)\n"
                     "  --help, --version\n";

const std::string kTarget = "/notification?package=com.targetsix.game&platform=LinuxPlayer&language=es"
                            "&lastDialogId=&version=104&lang=es";

struct Server {
    pid_t pid = -1;
    int port = 0;
};

std::optional<Server> startServer(const std::string& binary, const fs::path& records) {
    std::vector<std::string> args{binary, "--records", records.string(), "--port", "0"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Its log is written as in service, one line a request, and thrown away.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Server s;
    const int spawned = posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string line;
    const auto until = Clock::now() + 10s;
    while (line.find('\n') == std::string::npos && Clock::now() < until) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos || line.find("listening on http://") == std::string::npos) {
        ::kill(s.pid, SIGTERM);
        ::waitpid(s.pid, nullptr, 0);
        return std::nullopt;
    }
    s.port = std::atoi(line.c_str() + colon + 1);
    return s;
}

struct Answer {
    int status = 0; // 0: none came
    bool closes = false; // the server said it closes the connection after this answer
};

// One answer read whole (its head and Content-Length bytes), waiting at most until `until`.
Answer readAnswer(int fd, Clock::time_point until) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t need = 0;
    char buffer[16384];
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = data.substr(0, headEnd);
                std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
                const std::size_t length = head.find("\r\ncontent-length:");
                need = headEnd + 4 +
                       (length == std::string::npos ? 0 : std::strtoul(head.c_str() + length + 17, nullptr, 10));
            }
        }
        if (headEnd != std::string::npos && data.size() >= need)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        data.append(buffer, static_cast<std::size_t>(n));
    }
    Answer a;
    if (data.size() > 12 && data.starts_with("HTTP/1."))
        a.status = std::atoi(data.c_str() + 9);
    std::string head = data.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    a.closes = head.find("\r\nconnection: close") != std::string::npos;
    return a;
}

struct Figures {
    std::size_t answered = 0;
    std::size_t failed = 0;
    double seconds = 0;
    std::vector<double> microseconds; // each answered request's time
};

// `connections` clients asking one after another for `seconds`; with keepAlive each keeps its
// connection while the server does (opening another, in the request's time, when it closes).
Figures measure(int port, int connections, double seconds, bool keepAlive) {
    const std::string request =
        "GET " + kTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    std::vector<Figures> each(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    threads.reserve(each.size());
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&, i] {
            Figures& f = each[static_cast<std::size_t>(i)];
            int fd = -1;
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                if (fd < 0)
                    fd = httpd::connectLoopback(port);
                const Answer a = fd >= 0 && httpd::sendAll(fd, request) ? readAnswer(fd, t0 + 10s) : Answer{};
                if (a.status == 200) {
                    ++f.answered;
                    f.microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                } else {
                    ++f.failed;
                }
                if (!keepAlive || a.closes || a.status == 0) {
                    if (fd >= 0)
                        ::close(fd);
                    fd = -1;
                }
            }
            if (fd >= 0)
                ::close(fd);
        });
    for (std::thread& t : threads)
        t.join();
    Figures all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Figures& f : each) {
        all.answered += f.answered;
        all.failed += f.failed;
        all.microseconds.insert(all.microseconds.end(), f.microseconds.begin(), f.microseconds.end());
    }
    return all;
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void print(const char* name, Figures f) {
    const double p50 = percentile(f.microseconds, 0.50);
    const double p99 = percentile(f.microseconds, 0.99);
    std::printf("%-28s %9.0f requests/s   p50 %8.3f ms   p99 %8.3f ms   %zu failed\n", name,
                static_cast<double>(f.answered) / f.seconds, p50 / 1000, p99 / 1000, f.failed);
}

// Connections that send a request line and then a header line a second, never the blank
// line that ends the head; one the server drops is opened again, so `count` stay open.
class Dribblers {
public:
    Dribblers(int port, int count) : m_port(port), m_fds(static_cast<std::size_t>(count), -1) {
        m_thread = std::thread([this] { run(); });
    }
    ~Dribblers() {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    Dribblers(const Dribblers&) = delete;
    Dribblers& operator=(const Dribblers&) = delete;

    [[nodiscard]] int reopened() const { return m_reopened; }
    [[nodiscard]] bool allOpen() const { return m_allOpen; }

private:
    void run() {
        const std::string head = "GET " + kTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        bool first = true;
        while (!m_stop) {
            for (int& fd : m_fds) {
                if (fd >= 0) {
                    // A dropped connection reads as readable (its end or an answer).
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, 0) > 0 || !httpd::sendAll(fd, "X-Dribble: 1\r\n")) {
                        ::close(fd);
                        fd = -1;
                        ++m_reopened;
                    }
                }
                if (fd < 0) {
                    fd = httpd::connectLoopback(m_port);
                    if (fd >= 0 && !httpd::sendAll(fd, head)) {
                        ::close(fd);
                        fd = -1;
                    }
                }
            }
            if (first)
                m_allOpen = true;
            first = false;
            for (int i = 0; i < 10 && !m_stop; ++i)
                std::this_thread::sleep_for(100ms);
        }
    }

    int m_port;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_allOpen{false};
    std::atomic<int> m_reopened{0};
    std::thread m_thread;
};

int run(const std::string& server, double seconds, int connections, int dribblers) {
    char folderPattern[] = "/tmp/notify-bench-XXXXXX";
    if (::mkdtemp(folderPattern) == nullptr) {
        std::fprintf(stderr, "notify-bench: cannot make a folder under /tmp\n");
        return 1;
    }
    const fs::path folder = folderPattern;
    std::ofstream(folder / "records.tsv") << "com.other\t*\t*\t*\tother\t5\tcom.other\tNot this one\t\n"
                                          << "*\t*\tes\t*\tnews-3\t7\tcom.targetsix.game\tNovedades: "
                                             "https://example.com/news\tbanner_2026\n";
    const std::optional<Server> s = startServer(server, folder / "records.tsv");
    if (!s) {
        std::fprintf(stderr, "notify-bench: %s did not start\n", server.c_str());
        fs::remove_all(folder);
        return 1;
    }
    std::printf("notify-bench: %s, %.0f s a way of asking, %d connections\n", server.c_str(), seconds, connections);
    print("keep-alive, 1 connection", measure(s->port, 1, seconds, true));
    const std::string many = std::to_string(connections);
    print(("keep-alive, " + many + " connections").c_str(), measure(s->port, connections, seconds, true));
    print(("a connection a request, " + many).c_str(), measure(s->port, connections, seconds, false));
    if (dribblers > 0) {
        Dribblers d(s->port, dribblers);
        while (!d.allOpen())
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(500ms);
        std::vector<double> waits;
        for (int i = 0; i < 5; ++i) {
            const auto t0 = Clock::now();
            const int fd = httpd::connectLoopback(s->port);
            const std::string request = "GET " + kTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            const Answer a = fd >= 0 && httpd::sendAll(fd, request) ? readAnswer(fd, t0 + 10s) : Answer{};
            if (fd >= 0)
                ::close(fd);
            if (a.status == 200)
                waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::sort(waits.begin(), waits.end());
        std::printf("%d dribbling connections: ", dribblers);
        if (waits.empty())
            std::printf("no answer within 10 s");
        else
            std::printf("%zu of 5 answered, median %.3f ms, longest %.3f ms", waits.size(), waits[waits.size() / 2],
                        waits.back());
        std::printf(" (%d dribblers dropped by the server meanwhile)\n", d.reopened());
    }
    ::kill(s->pid, SIGTERM);
    ::waitpid(s->pid, nullptr, 0);
    fs::remove_all(folder);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Program program{"notify-bench", std::string("notify-bench ") + TARGETSIX_VERSION, kUsage};
    std::string server = (fs::path(argv[0]).parent_path() / "targetsix-notify").string();
    double seconds = 2;
    int connections = 8;
    int dribblers = 200;
    CLI::App app{"targetsix-notify's figures", program.name};
    app.add_option("--server", server);
    app.add_option("--seconds", seconds);
    app.add_option("--connections", connections);
    app.add_option("--dribblers", dribblers);
    if (const auto exit = cli::parse(app, program, argc, argv))
        return *exit;
    if (seconds < 1 || seconds > 60)
        return cli::refuse(program, "--seconds needs a number from 1 to 60");
    if (connections < 1 || connections > 256)
        return cli::refuse(program, "--connections needs a number from 1 to 256");
    if (dribblers < 0 || dribblers > 4000)
        return cli::refuse(program, "--dribblers needs a number from 0 to 4000");
    // A server that drops a connection must not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    return run(server, seconds, connections, dribblers);
}
