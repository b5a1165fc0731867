#include "BenchLoad.h"

#include "http/LoopbackClient.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <queue>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Past the end of the window, answers still in flight get this long before their
// connections are given up (they are not counted either way).
constexpr std::chrono::seconds kDrain{10};

void makeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Where `name` (lower case, with its colon) starts a header line of head, or npos.
std::size_t findHeader(std::string_view head, std::string_view name) {
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
        const std::string_view rest = head.substr(at + 2);
        if (rest.size() >= name.size() &&
            std::equal(name.begin(), name.end(), rest.begin(), [](char a, char b) { return a == lowered(b); }))
            return at + 2 + name.size();
    }
    return std::string_view::npos;
}

struct Connection {
    int fd = -1;
    int index = 0;
    std::uint64_t sequence = 0;
    std::string out;
    std::size_t sent = 0;
    std::string in;
    Clock::time_point began;
    bool busy = false; // a request sent, its answer not yet whole
};

class Worker {
public:
    Worker(const LoadOptions& options, const RequestMaker& make, const std::vector<int>& indexes,
           Clock::time_point from, Clock::time_point until)
        : m_options(options), m_make(make), m_from(from), m_until(until) {
        for (const int i : indexes) {
            Connection c;
            c.index = i;
            m_connections.push_back(std::move(c));
        }
    }
    ~Worker() {
        for (const Connection& c : m_connections)
            if (c.fd >= 0)
                ::close(c.fd);
        if (m_epoll >= 0)
            ::close(m_epoll);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run() {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        for (std::size_t i = 0; i < m_connections.size(); ++i)
            if (open(i))
                next(i);
        epoll_event events[256];
        const Clock::time_point giveUp = m_until + kDrain;
        for (;;) {
            const auto now = Clock::now();
            const bool anyBusy =
                std::any_of(m_connections.begin(), m_connections.end(), [](const Connection& c) { return c.busy; });
            if ((now >= m_until && !anyBusy) || now >= giveUp)
                break;
            const int n = ::epoll_wait(m_epoll, events, static_cast<int>(std::size(events)), 10);
            for (int e = 0; e < n; ++e) {
                const auto i = static_cast<std::size_t>(events[e].data.u64);
                if ((events[e].events & EPOLLOUT) != 0)
                    flush(i);
                if ((events[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0)
                    receive(i);
            }
        }
    }

    LoadResult& result() { return m_result; }

private:
    bool open(std::size_t i) {
        Connection& c = m_connections[i];
        c.fd = httpd::connectLoopback(m_options.port);
        c.in.clear();
        c.busy = false;
        if (c.fd < 0) {
            count(Clock::now(), 0, "connect failed");
            return false;
        }
        makeNonBlocking(c.fd);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = i;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, c.fd, &e);
        return true;
    }

    void reopen(std::size_t i) {
        Connection& c = m_connections[i];
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        if (Clock::now() < m_until && open(i))
            next(i);
    }

    void next(std::size_t i) {
        Connection& c = m_connections[i];
        c.out = m_make(c.index, c.sequence++);
        c.sent = 0;
        c.busy = true;
        c.began = Clock::now();
        flush(i);
    }

    void flush(std::size_t i) {
        Connection& c = m_connections[i];
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLIN | EPOLLOUT);
                return;
            }
            if (n <= 0) {
                lost(i);
                return;
            }
            c.sent += static_cast<std::size_t>(n);
        }
        watch(c, EPOLLIN);
    }

    void watch(const Connection& c, std::uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.u64 = static_cast<std::uint64_t>(&c - m_connections.data());
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &e);
    }

    void lost(std::size_t i) {
        if (m_connections[i].busy)
            count(Clock::now(), 0, "the connection ended before the answer");
        reopen(i);
    }

    void receive(std::size_t i) {
        Connection& c = m_connections[i];
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                lost(i);
                return;
            }
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof buffer)
                break;
        }
        const std::size_t headEnd = c.in.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return;
        const std::string_view head(c.in.data(), headEnd + 2);
        const std::size_t length = findHeader(head, "content-length:");
        const std::size_t bodyBytes =
            length == std::string_view::npos ? 0 : std::strtoul(head.data() + length, nullptr, 10);
        if (c.in.size() < headEnd + 4 + bodyBytes)
            return;
        const auto now = Clock::now();
        const int status = c.in.size() > 12 && c.in.starts_with("HTTP/1.") ? std::atoi(c.in.c_str() + 9) : 0;
        const bool closes = findHeader(head, "connection: close") != std::string_view::npos;
        if (now >= m_from && now <= m_until) {
            m_result.latencies.push_back(static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - c.began).count()));
            count(now, status, status == 200 ? std::string() : c.in.substr(0, headEnd + 4 + bodyBytes));
        }
        c.in.erase(0, headEnd + 4 + bodyBytes);
        c.busy = false;
        if (closes)
            reopen(i);
        else if (now < m_until)
            next(i);
    }

    void count(Clock::time_point now, int status, const std::string& error) {
        if (now < m_from || now > m_until)
            return;
        ++m_result.answered;
        ++m_result.statuses[status];
        if (status != 200) {
            ++m_result.errors;
            if (m_result.firstError.empty())
                m_result.firstError = error;
        }
    }

    const LoadOptions& m_options;
    const RequestMaker& m_make;
    Clock::time_point m_from;
    Clock::time_point m_until;
    int m_epoll = -1;
    std::vector<Connection> m_connections;
    LoadResult m_result;
};

} // namespace

double LoadResult::quantileMs(double q) const {
    if (latencies.empty())
        return 0;
    std::vector<std::uint32_t> sorted = latencies;
    const auto at = static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at] / 1000.0;
}

double LoadResult::maxMs() const {
    return latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end()) / 1000.0;
}

LoadResult runLoad(const LoadOptions& options, const RequestMaker& make) {
    const int threads = std::clamp(options.threads, 1, std::max(1, options.connections));
    std::vector<std::vector<int>> indexes(static_cast<std::size_t>(threads));
    for (int i = 0; i < options.connections; ++i)
        indexes[static_cast<std::size_t>(i % threads)].push_back(i);
    const auto from = Clock::now() + options.warmup;
    const auto until = from + options.measure;
    std::vector<std::unique_ptr<Worker>> workers;
    workers.reserve(indexes.size());
    for (const std::vector<int>& mine : indexes)
        workers.push_back(std::make_unique<Worker>(options, make, mine, from, until));
    std::vector<std::thread> running;
    running.reserve(workers.size());
    for (const std::unique_ptr<Worker>& w : workers)
        running.emplace_back([&worker = *w] { worker.run(); });
    for (std::thread& t : running)
        t.join();
    LoadResult total;
    total.seconds = std::chrono::duration<double>(options.measure).count();
    for (const std::unique_ptr<Worker>& w : workers) {
        LoadResult& r = w->result();
        total.answered += r.answered;
        total.errors += r.errors;
        total.latencies.insert(total.latencies.end(), r.latencies.begin(), r.latencies.end());
        for (const auto& [status, n] : r.statuses)
            total.statuses[status] += n;
        if (total.firstError.empty())
            total.firstError = r.firstError;
    }
    return total;
}

// A head that never ends: its padding header outlasts any request deadline at these gaps.
struct Dribblers::State {
    struct Slow {
        int fd = -1;
        std::size_t at = 0; // the next byte of kHead to send
    };
    static constexpr std::string_view kHead = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Dribble: ";

    DribbleOptions options;
    std::vector<Slow> slow;
    std::thread thread;
    std::atomic<bool> stopping{false};
    DribbleResult result;

    bool open(Slow& s) {
        s.fd = httpd::connectLoopback(options.port);
        s.at = 0;
        if (s.fd < 0) {
            ++result.refused;
            return false;
        }
        makeNonBlocking(s.fd);
        ++result.opened;
        return true;
    }

    // Whether the server has ended the connection (or answered it, which it does only to end it).
    static bool ended(const Slow& s) {
        char buffer[512];
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }

    void run() {
        std::mt19937 random(12345);
        std::uniform_int_distribution<long long> gap(options.minGap.count(), options.maxGap.count());
        using Due = std::pair<Clock::time_point, std::size_t>;
        std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < slow.size(); ++i)
            due.emplace(now + std::chrono::milliseconds(gap(random)), i);
        while (!stopping.load(std::memory_order_acquire) && !due.empty()) {
            const auto [when, i] = due.top();
            if (Clock::now() < when) {
                std::this_thread::sleep_until(std::min(when, Clock::now() + std::chrono::milliseconds(20)));
                continue;
            }
            due.pop();
            Slow& s = slow[i];
            if (s.fd >= 0 && ended(s)) {
                ++result.cut;
                ::close(s.fd);
                s.fd = -1;
            }
            if (s.fd < 0)
                open(s);
            if (s.fd >= 0) {
                const char byte = s.at < kHead.size() ? kHead[s.at] : 'x';
                ++s.at;
                if (::send(s.fd, &byte, 1, MSG_NOSIGNAL) != 1) {
                    ++result.cut;
                    ::close(s.fd);
                    s.fd = -1;
                }
            }
            due.emplace(Clock::now() + std::chrono::milliseconds(gap(random)), i);
        }
    }
};

Dribblers::Dribblers(DribbleOptions options) : m_state(std::make_unique<State>()) {
    m_state->options = options;
    m_state->slow.resize(static_cast<std::size_t>(std::max(0, options.connections)));
}

Dribblers::~Dribblers() { stop(); }

void Dribblers::start() {
    for (State::Slow& s : m_state->slow)
        m_state->open(s);
    m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

DribbleResult Dribblers::stop() {
    m_state->stopping.store(true, std::memory_order_release);
    if (m_state->thread.joinable())
        m_state->thread.join();
    for (State::Slow& s : m_state->slow)
        if (s.fd >= 0) {
            ::close(s.fd);
            s.fd = -1;
        }
    return m_state->result;
}

} // namespace bench
