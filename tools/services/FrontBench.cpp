// front-bench: the figures that choose the front of the online services. Starts a Redis,
// targetsix-services over it and nginx in front of it (TLS) on 127.0.0.1, then measures
// against the service directly and through the front: a kept connection's latency, an
// ordinary client's latency while hundreds of connections dribble their heads, and the
// throughput wrk gets from one board read.
#include "ChildProcess.h"
#include "CurlClient.h"
#include "LocalNginx.h"
#include "LocalRedis.h"
#include "LocalServices.h"
#include "cli/CommandLine.h"

#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using nlohmann::json;

const char* const kWrkScript =
#include "WrkBearer.inc"
    ;

const char* kUsage = "usage: front-bench [--services FILE] [--nginx FILE] [--wrk FILE] [--nginx-workers N]\n"
                     "                   [--runs N] [--requests N] [--dribblers N] [--seconds S] [--wrk-seconds S]\n"
                     "                   [--wrk-threads N] [--wrk-connections N]\n"
                     "\n"
                     "Starts redis-server, targetsix-services over it and nginx in front of it (TLS, the\n"
                     "configuration of tools/services/nginx.conf.in) on free ports of 127.0.0.1, and prints,\n"
                     "for the service reached directly (plain HTTP) and through the front (verified HTTPS):\n"
                     "  - one kept connection's latency over N requests (a board read, a resent submission),\n"
                     "    and a new connection's for each of N/4 reads, with the processor time it cost;\n"
                     "  - an ordinary client's latency, a read every 10 ms on a kept connection and on a new one\n"
                     "    each time: alone for 3 s, then for S s while the dribblers each send a byte of a head\n"
                     "    that never ends every 100 to 500 ms (over TLS to the front);\n"
                     "  - wrk's requests per second reading GET /v1/boards/global/me as one player (the Lua\n"
                     "    script tools/services/wrk-bearer.lua), each run and their median, with the latency of\n"
                     "    the median run and the processor time nginx, the service and Redis spent.\n"
                     "Each is measured --runs times; latencies are the medians of the runs' p50, p99 and\n"
                     "longest, in milliseconds. Everything shares the processors this runs on (run it under\n"
                     "taskset); their count is printed first.\n"
                     "\n"
                     "  --services FILE     default: targetsix-services beside this program\n"
                     "  --nginx FILE        default /usr/sbin/nginx\n"
                     "  --wrk FILE          default: wrk on PATH\n"
                     "  --nginx-workers N   0 to 64; 0 is nginx's auto (the online processors, whatever the\n"
                     "                      affinity); default: the processors this runs on\n"
                     "  --runs N            1 to 9 (default 3)\n"
                     "  --requests N        100 to 100000 (default 2000)\n"
                     "  --dribblers N       0 to 5000 (default 500)\n"
                     "  --seconds S         1 to 120 (default 10)\n"
                     "  --wrk-seconds S     1 to 60 (default 5)\n"
                     "  --wrk-threads N     1 to 64 (default 2)\n"
                     "  --wrk-connections N 1 to 10000 (default 32)\n"
                     "  --help, --version\n";

struct Options {
    std::string services;
    std::string nginx = "/usr/sbin/nginx";
    std::string wrk = "wrk";
    int nginxWorkers = -1; // -1: the processors this runs on
    int requests = 2000;
    int dribblers = 500;
    int seconds = 10;
    int runs = 3;
    int wrkSeconds = 5;
    int wrkThreads = 2;
    int wrkConnections = 32;
};

std::optional<Options> parse(int argc, char** argv, int* exitCode) {
    const cli::Program program{"front-bench", std::string("front-bench ") + TARGETSIX_VERSION, kUsage};
    Options o;
    CLI::App app{"the front's figures", program.name};
    app.add_option("--services", o.services);
    app.add_option("--nginx", o.nginx);
    app.add_option("--wrk", o.wrk);
    app.add_option("--nginx-workers", o.nginxWorkers)->check(CLI::Range(0, 64));
    app.add_option("--requests", o.requests)->check(CLI::Range(100, 100000));
    app.add_option("--dribblers", o.dribblers)->check(CLI::Range(0, 5000));
    app.add_option("--seconds", o.seconds)->check(CLI::Range(1, 120));
    app.add_option("--runs", o.runs)->check(CLI::Range(1, 9));
    app.add_option("--wrk-seconds", o.wrkSeconds)->check(CLI::Range(1, 60));
    app.add_option("--wrk-threads", o.wrkThreads)->check(CLI::Range(1, 64));
    app.add_option("--wrk-connections", o.wrkConnections)->check(CLI::Range(1, 10000));
    if (const auto exit = cli::parse(app, program, argc, argv)) {
        *exitCode = *exit;
        return std::nullopt;
    }
    if (o.wrkConnections < o.wrkThreads) {
        *exitCode = cli::refuse(program, "--wrk-connections must be at least --wrk-threads");
        return std::nullopt;
    }
    *exitCode = 0;
    return o;
}

int processorsWeRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nearest-rank percentiles of what was measured, in milliseconds.
struct Latencies {
    std::vector<double> ms;
    int failed = 0; // no answer, or not the one expected
    std::string firstFailure;
    std::optional<Clock::time_point> since; // when set, the summary says when the longest came
    double longestAt = 0; // seconds after `since`

    void add(double taken, Clock::time_point started) {
        if (since && (ms.empty() || taken > *std::max_element(ms.begin(), ms.end())))
            longestAt = std::chrono::duration<double>(started - *since).count();
        ms.push_back(taken);
    }

    [[nodiscard]] double at(double q) const {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(q * static_cast<double>(sorted.size()) + 0.999999);
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
    void fail(const online::CurlAnswer& a) {
        if (failed++ == 0)
            firstFailure = a.status == 0 ? a.error : std::to_string(a.status) + " " + a.body.substr(0, 80);
    }
};

double medianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One figure over the runs: the median of each run's p50, p99 and longest, and the longest
// of them all with when it started.
struct Figure {
    std::vector<double> p50;
    std::vector<double> p99;
    std::vector<double> longest;
    double worst = 0;
    std::optional<double> worstAt;
    int failed = 0;
    std::string firstFailure;

    void add(const Latencies& run) {
        p50.push_back(run.at(0.5));
        p99.push_back(run.at(0.99));
        longest.push_back(run.at(1.0));
        if (run.at(1.0) >= worst) {
            worst = run.at(1.0);
            worstAt = run.since ? std::optional<double>(run.longestAt) : std::nullopt;
        }
        if (run.failed > 0 && failed == 0)
            firstFailure = run.firstFailure;
        failed += run.failed;
    }
    [[nodiscard]] std::string summary() const {
        char text[200];
        std::snprintf(text, sizeof text, "p50 %7.3f  p99 %7.3f  max %7.3f  longest of all %7.3f", medianOf(p50),
                      medianOf(p99), medianOf(longest), worst);
        std::string out = text;
        if (worstAt) {
            std::snprintf(text, sizeof text, " at %.1f s", *worstAt);
            out += text;
        }
        if (failed > 0)
            out += "  (" + std::to_string(failed) + " failed: " + firstFailure + ")";
        return out;
    }
};

// The service reached one way: its address and how a client trusts it.
struct Way {
    const char* name;
    std::string base; // "http://127.0.0.1:P" or "https://127.0.0.1:P"
    int port = 0;
    bool tls = false;
    online::CurlClientOptions client;
};

struct Player {
    std::string header; // "Authorization: Bearer ..."
    std::string bearer; // "PLAYER.SECRET"
    std::string submission; // a win it already sent, sent again as a duplicate
};

std::optional<Player> newPlayer(const Way& way, std::string* why) {
    online::CurlClient client(way.client);
    const online::CurlAnswer created = client.request("POST", way.base + "/v1/accounts");
    const json account = json::parse(created.body, nullptr, false);
    if (created.status != 201 || !account.is_object()) {
        *why = "no account: " + std::to_string(created.status) + " " + created.error + created.body;
        return std::nullopt;
    }
    Player p;
    p.bearer = account["player"].get<std::string>() + "." + account["secret"].get<std::string>();
    p.header = "Authorization: Bearer " + p.bearer;
    p.submission =
        json{{"id", "bench-1"}, {"mode", 1}, {"level", 1}, {"lines", {"25 * 8 = 200"}}, {"time", 1050}}.dump();
    const online::CurlAnswer won = client.request("POST", way.base + "/v1/submissions", p.submission, {p.header});
    if (won.status != 200) {
        *why = "the win was refused: " + std::to_string(won.status) + " " + won.error + won.body;
        return std::nullopt;
    }
    return p;
}

// One request, timed; counted as failed unless it is answered 200.
void timed(online::CurlClient& client, const std::string& method, const std::string& url, const std::string& body,
           const Player& player, Latencies* out, bool mustReuse) {
    const auto start = Clock::now();
    const online::CurlAnswer a = client.request(method, url, body, {player.header});
    const double ms = msSince(start);
    if (a.status != 200 || (mustReuse && a.newConnection)) {
        out->fail(a.status == 200
                      ? online::CurlAnswer{0, {}, "a new connection where the kept one should serve", false, {}}
                      : a);
        return;
    }
    out->add(ms, start);
}

Latencies keptConnection(const Way& way, const Player& player, const std::string& method, const std::string& path,
                         const std::string& body, int requests) {
    online::CurlClient client(way.client);
    Latencies warm;
    for (int i = 0; i < 20; ++i)
        timed(client, method, way.base + path, body, player, &warm, false);
    Latencies out;
    for (int i = 0; i < requests; ++i)
        timed(client, method, way.base + path, body, player, &out, true);
    return out;
}

Latencies newConnections(const Way& way, const Player& player, int requests) {
    online::CurlClientOptions options = way.client;
    options.freshConnections = true;
    online::CurlClient client(options);
    Latencies first; // untimed: what libcurl and OpenSSL set up once per handle
    timed(client, "GET", way.base + "/v1/boards/global/me", {}, player, &first, false);
    Latencies out;
    for (int i = 0; i < requests; ++i)
        timed(client, "GET", way.base + "/v1/boards/global/me", {}, player, &out, false);
    return out;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // each byte leaves on its own
    return fd;
}

// Connections that each send a byte of a head that never ends every 100 to 500 ms, on one
// thread; a connection the server ends is opened again at once, so `count` stay open.
class Dribblers {
public:
    Dribblers(const Way& way, int count) : m_way(way), m_count(count) {
        if (way.tls) {
            m_tls = SSL_CTX_new(TLS_client_method());
            SSL_CTX_set_verify(m_tls, SSL_VERIFY_NONE, nullptr); // a slow client trusts anything
        }
        m_thread = std::thread([this] { run(); });
    }
    ~Dribblers() {
        m_stop = true;
        m_thread.join();
        if (m_tls != nullptr)
            SSL_CTX_free(m_tls);
    }
    Dribblers(const Dribblers&) = delete;
    Dribblers& operator=(const Dribblers&) = delete;

    // Whether every one of them is open, within `wait`.
    bool allOpenWithin(std::chrono::milliseconds wait) const {
        const auto until = Clock::now() + wait;
        while (m_open.load() < m_count && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        return m_open.load() >= m_count;
    }
    [[nodiscard]] int open() const { return m_open.load(); }
    [[nodiscard]] int ended() const { return m_ended.load(); } // by the server, since the start
    [[nodiscard]] int answered() const { return m_answered.load(); } // got bytes back (a 408)

private:
    struct Connection {
        int fd = -1;
        SSL* ssl = nullptr;
        std::size_t sent = 0;
        Clock::time_point next;
    };

    static char byteOf(std::size_t at) {
        static const std::string kHead = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Dribble: ";
        return at < kHead.size() ? kHead[at] : 'x';
    }

    void close(Connection& c) {
        if (c.ssl != nullptr)
            SSL_free(c.ssl);
        if (c.fd >= 0) {
            ::close(c.fd);
            --m_open;
        }
        c = Connection{};
    }

    void openOne(Connection& c, Clock::time_point now) {
        c.next = now + 100ms; // a failed attempt is tried again then
        c.fd = connectTo(m_way.port);
        if (c.fd < 0)
            return;
        ++m_open;
        if (m_tls != nullptr) {
            c.ssl = SSL_new(m_tls);
            SSL_set_fd(c.ssl, c.fd);
            if (SSL_connect(c.ssl) != 1) {
                close(c);
                return;
            }
        }
        // Non-blocking from here: TLS 1.3 tickets arrive after the handshake, and a read of
        // them alone must not wait for more.
        ::fcntl(c.fd, F_SETFL, ::fcntl(c.fd, F_GETFL) | O_NONBLOCK);
        c.next = now + pause();
    }

    Clock::duration pause() {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 500)(m_random));
    }

    // False once the server has ended the connection.
    bool readWhatCame(Connection& c) {
        char buffer[512];
        for (;;) {
            if (c.ssl != nullptr) {
                const int n = SSL_read(c.ssl, buffer, sizeof buffer);
                if (n > 0) {
                    ++m_answered; // application data only: TLS 1.3 tickets are taken inside
                    continue;
                }
                const int error = SSL_get_error(c.ssl, n);
                return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
            }
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                ++m_answered;
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    bool sendByte(Connection& c) {
        const char byte = byteOf(c.sent);
        if (c.ssl != nullptr) {
            if (SSL_write(c.ssl, &byte, 1) != 1)
                return false;
        } else if (::send(c.fd, &byte, 1, MSG_NOSIGNAL) != 1) {
            return false;
        }
        ++c.sent;
        return true;
    }

    void run() {
        std::vector<Connection> connections(static_cast<std::size_t>(m_count));
        const auto started = Clock::now();
        for (Connection& c : connections)
            openOne(c, started);
        std::vector<pollfd> polled;
        std::vector<Connection*> owners;
        while (!m_stop) {
            polled.clear();
            owners.clear();
            for (Connection& c : connections)
                if (c.fd >= 0) {
                    polled.push_back(pollfd{c.fd, POLLIN, 0});
                    owners.push_back(&c);
                }
            ::poll(polled.data(), polled.size(), 10);
            const auto now = Clock::now();
            for (std::size_t i = 0; i < polled.size(); ++i)
                if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readWhatCame(*owners[i])) {
                    close(*owners[i]);
                    ++m_ended;
                }
            for (Connection& c : connections) {
                if (c.next > now)
                    continue;
                if (c.fd < 0) {
                    openOne(c, now);
                } else if (!sendByte(c)) {
                    close(c);
                    ++m_ended;
                } else {
                    c.next = now + pause();
                }
            }
        }
        for (Connection& c : connections)
            close(c);
    }

    const Way& m_way;
    const int m_count;
    SSL_CTX* m_tls = nullptr;
    std::mt19937 m_random{12345};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_open{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

// An ordinary player's client: a board read every 10 ms for `seconds`, on a kept connection
// and, beside it, on a new connection each time.
struct Ordinary {
    Latencies kept;
    Latencies fresh;
};

// The summaries say when the longest request started, counted from `since`.
Ordinary ordinaryClients(const Way& way, const Player& player, std::chrono::milliseconds length,
                         Clock::time_point since) {
    Ordinary out;
    out.kept.since = since;
    out.fresh.since = since;
    const auto until = Clock::now() + length;
    const auto client = [&](bool freshConnections, Latencies* into) {
        online::CurlClientOptions options = way.client;
        options.freshConnections = freshConnections;
        online::CurlClient c(options);
        // Untimed: the first request pays for what libcurl and OpenSSL set up once per
        // handle, and a kept connection is opened before the clock starts.
        Latencies first;
        timed(c, "GET", way.base + "/v1/boards/global/me", {}, player, &first, false);
        while (Clock::now() < until) {
            timed(c, "GET", way.base + "/v1/boards/global/me", {}, player, into, false);
            std::this_thread::sleep_for(10ms);
        }
    };
    std::thread kept(client, false, &out.kept);
    std::thread fresh(client, true, &out.fresh);
    kept.join();
    fresh.join();
    return out;
}

struct WrkRun {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    long long failed = 0; // non-2xx answers and socket errors
    long long requests = 0;
};

// The processor time, user and system, in milliseconds, that the processes of a group (or
// the one process, when `group` is false) have used, from /proc.
double processorMs(pid_t id, bool group) {
    static const double kTick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    double total = 0;
    const auto add = [&](const fs::path& stat) {
        std::ifstream in(stat);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')'); // the name may hold blanks and parentheses
        if (close == std::string::npos)
            return;
        std::istringstream fields(text.substr(close + 2));
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
        // From the state on: state ppid pgrp session tty tpgid flags minflt cminflt majflt
        // cmajflt utime stime.
        if (f.size() < 13 || (group && std::atoi(f[2].c_str()) != id))
            return;
        total += static_cast<double>(std::atoll(f[11].c_str()) + std::atoll(f[12].c_str())) * kTick;
    };
    if (!group) {
        add(fs::path("/proc") / std::to_string(id) / "stat");
        return total;
    }
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            add(e.path() / "stat");
    }
    return total;
}

// What the servers spent on a wrk run, per thousand answers.
struct Cost {
    pid_t nginx = -1;
    pid_t service = -1;
    pid_t redis = -1;
    double at[3] = {0, 0, 0};

    void start() {
        at[0] = processorMs(nginx, true);
        at[1] = processorMs(service, false);
        at[2] = processorMs(redis, false);
    }
    [[nodiscard]] std::vector<double> per1000(long long requests) const {
        const double n = static_cast<double>(std::max(requests, 1LL)) / 1000;
        return {(processorMs(nginx, true) - at[0]) / n, (processorMs(service, false) - at[1]) / n,
                (processorMs(redis, false) - at[2]) / n};
    }
};

std::optional<WrkRun> runWrk(const Options& o, const Way& way, const fs::path& script, const fs::path& dir,
                             std::string* why) {
    const fs::path output = dir / "wrk.out";
    std::error_code ec;
    fs::remove(output, ec);
    const std::vector<std::string> argv{o.wrk,
                                        "-t",
                                        std::to_string(o.wrkThreads),
                                        "-c",
                                        std::to_string(o.wrkConnections),
                                        "-d",
                                        std::to_string(o.wrkSeconds) + "s",
                                        "-s",
                                        script.string(),
                                        way.base + "/v1/boards/global/me"};
    const std::optional<pid_t> pid = online::spawnChild(argv, output, why);
    if (!pid)
        return std::nullopt;
    const std::optional<int> status = online::waitChild(*pid, std::chrono::seconds(o.wrkSeconds + 30));
    const int final = status ? *status : online::killChild(*pid);
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("wrk-bearer: ");
    long long requests = 0;
    long long non2xx = 0;
    long long socket = 0;
    long long p50 = 0;
    long long p99 = 0;
    long long duration = 0;
    if (!WIFEXITED(final) || WEXITSTATUS(final) != 0 || at == std::string::npos ||
        std::sscanf(text.c_str() + at,
                    "wrk-bearer: requests %lld non2xx %lld socket %lld p50 %lld p99 %lld duration %lld", &requests,
                    &non2xx, &socket, &p50, &p99, &duration) != 6 ||
        duration <= 0) {
        *why = "wrk " + online::describeStatus(final) + ":\n" + text;
        return std::nullopt;
    }
    return WrkRun{static_cast<double>(requests) * 1e6 / static_cast<double>(duration), static_cast<double>(p50) / 1000,
                  static_cast<double>(p99) / 1000, non2xx + socket, requests};
}

int fail(const std::string& why) {
    std::fprintf(stderr, "front-bench: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parse(argc, argv, &exitCode);
    if (!options)
        return exitCode;
    const Options& o = *options;
    std::signal(SIGPIPE, SIG_IGN); // a dribbler's peer may be gone when OpenSSL writes to it
    const std::string services =
        o.services.empty() ? online::besideThisProgram("targetsix-services").string() : o.services;
    if (!online::findExecutable(o.wrk))
        return fail(o.wrk + " is not there (Debian's wrk package)");

    const int processors = processorsWeRunOn();
    std::string why;
    const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start({}, &why);
    if (!redis)
        return fail("Redis did not start: " + why);
    online::LocalServicesOptions serviceOptions;
    serviceOptions.binary = services;
    serviceOptions.redis = {redis->address()};
    // One player asks as fast as wrk can: no limit of the service's may be what is measured.
    serviceOptions.args = {"--quiet", "--trusted-proxy", "127.0.0.1", "--account-rate",  "1e9", "--account-burst",
                           "1e9",     "--address-rate",  "1e9",       "--address-burst", "1e9"};
    const std::unique_ptr<online::LocalServices> service = online::LocalServices::start(serviceOptions, &why);
    if (!service)
        return fail("targetsix-services did not start: " + why);
    online::LocalNginxOptions frontOptions;
    frontOptions.upstreams = {service->address()};
    frontOptions.binary = o.nginx;
    frontOptions.workers = o.nginxWorkers < 0 ? processors : o.nginxWorkers;
    const std::unique_ptr<online::LocalNginx> front = online::LocalNginx::start(frontOptions, &why);
    if (!front)
        return fail("nginx did not start: " + why);

    Way direct{"direct", service->url(), service->port(), false, {}};
    Way viaFront{"front", front->url(), front->port(), true, {}};
    viaFront.client.caFile = front->certificate();
    const std::optional<Player> player = newPlayer(direct, &why);
    if (!player)
        return fail(why);

    std::printf("front-bench: %d processors shared by nginx (%s workers), targetsix-services (4 loops), one Redis\n"
                "and the clients; direct is plain HTTP to the service, front is HTTPS to nginx before it\n",
                processors, frontOptions.workers == 0 ? "auto" : std::to_string(frontOptions.workers).c_str());

    Cost cost{front->pid(), service->pid(), redis->pid(), {}};
    const Way* const ways[2] = {&direct, &viaFront};
    Figure kept[2][3];
    std::vector<double> handshake[2][2]; // processor ms per new connection: nginx, the service
    for (int run = 0; run < o.runs; ++run)
        for (int w = 0; w < 2; ++w) {
            const Way& way = *ways[w];
            kept[w][0].add(keptConnection(way, *player, "GET", "/v1/boards/global/me", {}, o.requests));
            kept[w][1].add(keptConnection(way, *player, "POST", "/v1/submissions", player->submission, o.requests));
            cost.start();
            const Latencies fresh = newConnections(way, *player, o.requests / 4);
            const std::vector<double> spent = cost.per1000(static_cast<long long>(fresh.ms.size()));
            kept[w][2].add(fresh);
            handshake[w][0].push_back(spent[0] / 1000);
            handshake[w][1].push_back(spent[1] / 1000);
        }
    std::printf("\none connection, %d requests each, and %d on a new connection each (ms; medians of %d runs)\n",
                o.requests, o.requests / 4, o.runs);
    for (int w = 0; w < 2; ++w) {
        std::printf("  %-6s kept, GET board/me          %s\n", ways[w]->name, kept[w][0].summary().c_str());
        std::printf("  %-6s kept, POST a resent win     %s\n", ways[w]->name, kept[w][1].summary().c_str());
        std::printf("  %-6s new connection, GET         %s\n", ways[w]->name, kept[w][2].summary().c_str());
        std::printf("  %-6s   processor ms per new connection's request: nginx %.3f, targetsix-services %.3f\n",
                    ways[w]->name, medianOf(handshake[w][0]), medianOf(handshake[w][1]));
    }

    // Alone, kept and new; among the dribblers, kept and new.
    Figure ordinary[2][4];
    std::vector<std::string> dribbled[2];
    for (int run = 0; run < o.runs; ++run)
        for (int w = 0; w < 2; ++w) {
            const Way& way = *ways[w];
            const Ordinary alone = ordinaryClients(way, *player, 3s, Clock::now());
            ordinary[w][0].add(alone.kept);
            ordinary[w][1].add(alone.fresh);
            if (o.dribblers == 0)
                continue;
            const auto dribbling = Clock::now();
            const Dribblers dribblers(way, o.dribblers);
            if (!dribblers.allOpenWithin(20s))
                dribbled[w].push_back("only " + std::to_string(dribblers.open()) + " could open");
            // The server takes in the last of them; what is measured is their dribbling.
            std::this_thread::sleep_for(1s);
            const Ordinary among = ordinaryClients(way, *player, std::chrono::seconds(o.seconds), dribbling);
            ordinary[w][2].add(among.kept);
            ordinary[w][3].add(among.fresh);
            dribbled[w].push_back(std::to_string(dribblers.open()) + " open, " + std::to_string(dribblers.ended()) +
                                  " ended by the server, " + std::to_string(dribblers.answered()) + " with an answer");
        }
    std::printf("\nan ordinary client, a board read every 10 ms, alone for 3 s, then for %d s among %d connections\n"
                "dribbling a head a byte every 100 to 500 ms over what the way speaks (ms; medians of %d runs; the\n"
                "longest of all is timed from the dribblers' start: a server ends a head not whole after 5 s)\n",
                o.seconds, o.dribblers, o.runs);
    for (int w = 0; w < 2; ++w) {
        std::printf("  %-6s alone,     kept            %s\n", ways[w]->name, ordinary[w][0].summary().c_str());
        std::printf("  %-6s alone,     new connection  %s\n", ways[w]->name, ordinary[w][1].summary().c_str());
        if (o.dribblers == 0)
            continue;
        std::printf("  %-6s dribblers, kept            %s\n", ways[w]->name, ordinary[w][2].summary().c_str());
        std::printf("  %-6s dribblers, new connection  %s\n", ways[w]->name, ordinary[w][3].summary().c_str());
        for (const std::string& line : dribbled[w])
            std::printf("  %-6s   dribblers at the end: %s\n", ways[w]->name, line.c_str());
    }

    const fs::path script = front->dataDir() / "wrk-bearer.lua";
    std::ofstream(script) << kWrkScript;
    ::setenv("TARGETSIX_BEARER", player->bearer.c_str(), 1);
    std::printf("\nwrk -t%d -c%d -d%ds GET /v1/boards/global/me, kept connections, %d runs (requests/s; ms)\n",
                o.wrkThreads, o.wrkConnections, o.wrkSeconds, o.runs);
    std::vector<WrkRun> runs[2];
    std::vector<std::vector<double>> costs[2];
    for (int run = 0; run < o.runs; ++run)
        for (int w = 0; w < 2; ++w) {
            cost.start();
            const std::optional<WrkRun> r = runWrk(o, w == 0 ? direct : viaFront, script, front->dataDir(), &why);
            if (!r)
                return fail(why);
            runs[w].push_back(*r);
            costs[w].push_back(cost.per1000(r->requests));
        }
    for (int w = 0; w < 2; ++w) {
        std::vector<WrkRun> sorted = runs[w];
        std::sort(sorted.begin(), sorted.end(),
                  [](const WrkRun& a, const WrkRun& b) { return a.perSecond < b.perSecond; });
        const WrkRun& median = sorted[sorted.size() / 2];
        std::string each;
        long long failed = 0;
        for (const WrkRun& r : runs[w]) {
            each += std::to_string(static_cast<long long>(r.perSecond)) + " ";
            failed += r.failed;
        }
        std::printf("  %-6s median %8.0f/s  p50 %6.3f  p99 %6.3f   runs: %s%s\n", w == 0 ? "direct" : "front",
                    median.perSecond, median.p50, median.p99, each.c_str(),
                    failed > 0 ? ("(" + std::to_string(failed) + " failed)").c_str() : "");
        // Medians of the runs, each server on its own.
        double per[3];
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<double> values;
            for (const std::vector<double>& c : costs[w])
                values.push_back(c[k]);
            per[k] = medianOf(values);
        }
        std::printf("  %-6s processor ms per 1000 answers: nginx %.1f, targetsix-services %.1f, redis %.1f\n",
                    w == 0 ? "direct" : "front", per[0], per[1], per[2]);
    }
    return 0;
}
