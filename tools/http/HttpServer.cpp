#include "http/HttpServer.h"

#include "core/TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace httpd {
namespace {

using Clock = std::chrono::steady_clock;

// How often the loops look for connections past their deadlines; a deadline is kept to
// within this much.
constexpr std::chrono::milliseconds kSweepEvery{100};
// A closing connection's wait for its client to end after the last answer, so that bytes
// still coming do not reset the connection and destroy the answer in flight.
constexpr std::chrono::milliseconds kLinger{1000};

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

std::string lowerCased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The characters of a method or a header name.
bool isToken(std::string_view text) {
    static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kMarks.find(c) != std::string_view::npos;
    });
}

// A Content-Length's digits; a number past what a size holds reads as the largest size,
// which no limit allows.
std::size_t readLength(std::string_view digits) {
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    std::size_t n = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::size_t>(c - '0');
        if (n > (kLargest - digit) / 10)
            return kLargest;
        n = n * 10 + digit;
    }
    return n;
}

// What a head says, or the status that refuses it.
struct Head {
    int refusal = 0;
    std::string why;
    bool keepAlive = true;
    bool http10 = false;
    std::size_t contentLength = 0; // the body's bytes, which follow the head
    bool expectContinue = false; // the client waits for "100 Continue" before its body
};

// Reads the request line and the headers of a head, which ends with its blank line.
Head readHead(std::string_view head, HttpRequest& request, std::size_t maxBodyBytes) {
    Head h;
    auto refuse = [&h](int status, std::string why) {
        h.refusal = status;
        h.why = std::move(why);
        h.keepAlive = false;
        return h;
    };
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < head.size();) {
        std::size_t end = head.find('\n', at);
        if (end == std::string_view::npos)
            end = head.size();
        std::string_view line = head.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty()) // only the blank line that ends the head
            lines.push_back(line);
        at = end + 1;
    }
    const std::string_view requestLine = lines.empty() ? std::string_view{} : lines.front();
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 =
        space1 == std::string_view::npos ? std::string_view::npos : requestLine.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || requestLine.find(' ', space2 + 1) != std::string_view::npos)
        return refuse(400, "the request line is not METHOD TARGET VERSION");
    const std::string_view method = requestLine.substr(0, space1);
    const std::string_view target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    const std::string_view version = requestLine.substr(space2 + 1);
    if (!isToken(method))
        return refuse(400, "the method is not a word");
    request.method = method;
    if (target.empty() || target.front() != '/' || std::any_of(target.begin(), target.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return refuse(400, "the target is not a path");
    request.target = target;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        const bool isVersion = version.size() == 8 && version.starts_with("HTTP/") && version[6] == '.';
        return isVersion ? refuse(505, "only HTTP/1.0 and HTTP/1.1 are spoken")
                         : refuse(400, "the version is not HTTP/1.x");
    }
    h.http10 = version == "HTTP/1.0";
    h.keepAlive = !h.http10;

    bool hasLength = false;
    request.headers.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return refuse(400, "a header line is not NAME: VALUE");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimBlanks(line.substr(colon + 1));
        request.headers.emplace_back(lowerCased(name), value);
        if (equalsIgnoringCase(name, "Connection")) {
            for (std::size_t at = 0; at <= value.size();) {
                std::size_t end = value.find(',', at);
                if (end == std::string_view::npos)
                    end = value.size();
                const std::string_view option = trimBlanks(value.substr(at, end - at));
                if (equalsIgnoringCase(option, "close"))
                    h.keepAlive = false;
                else if (equalsIgnoringCase(option, "keep-alive") && h.http10)
                    h.keepAlive = true;
                at = end + 1;
            }
        } else if (equalsIgnoringCase(name, "Content-Length")) {
            if (value.empty() ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                (hasLength && readLength(value) != h.contentLength))
                return refuse(400, "the Content-Length is not one number");
            h.contentLength = readLength(value);
            hasLength = true;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            // Our clients all send a Content-Length; reading no other framing leaves no
            // second way to tell where a body ends and the next request begins.
            return refuse(411, "a body is read by its Content-Length only, never by a Transfer-Encoding");
        } else if (equalsIgnoringCase(name, "Expect")) {
            h.expectContinue = equalsIgnoringCase(value, "100-continue");
        }
    }
    // An HTTP/1.0 client knows no interim answer (and waits for none).
    h.expectContinue = h.expectContinue && !h.http10 && h.contentLength > 0;
    if (h.contentLength > maxBodyBytes)
        return refuse(413, maxBodyBytes == 0 ? "a request carries no body"
                                             : "the body is longer than " + std::to_string(maxBodyBytes) + " bytes");

    const std::string_view withoutFragment = target.substr(0, target.find('#'));
    const std::size_t question = withoutFragment.find('?');
    request.path = percentDecode(withoutFragment.substr(0, question), false);
    if (question != std::string_view::npos) {
        const std::string_view query = withoutFragment.substr(question + 1);
        for (std::size_t at = 0; at <= query.size();) {
            std::size_t end = query.find('&', at);
            if (end == std::string_view::npos)
                end = query.size();
            const std::string_view pair = query.substr(at, end - at);
            if (!pair.empty()) {
                const std::size_t equals = pair.find('=');
                request.params.emplace_back(
                    percentDecode(pair.substr(0, equals), true),
                    equals == std::string_view::npos ? std::string() : percentDecode(pair.substr(equals + 1), true));
            }
            at = end + 1;
        }
    }
    return h;
}

} // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name))
            return value;
    return std::nullopt;
}

std::size_t raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t connectionRoom(std::size_t margin) {
    const std::size_t limit = raiseDescriptorLimit();
    if (limit == 0)
        return 256;
    return limit > 2 * margin ? limit - margin : 64;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && core::hexDigit(text[i + 1]) >= 0 && core::hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(core::hexDigit(text[i + 1]) * 16 + core::hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return out;
}

// One connection. It is always in one state, and its deadline is the state's:
//   Idle     waiting for a request's first byte (accepted, or kept after an answer);
//   Reading  a request begun, its head or its body not yet whole;
//   Writing  an answer not yet taken whole by the kernel;
//   Draining its last answer taken, our side shut, waiting for the client to close;
//   Closed   its socket closed; the object lives on to the end of the loop's turn, so
//            whoever held it can see that.
struct Connection {
    enum class State { Idle, Reading, Writing, Draining, Closed };
    int fd = -1;
    std::string remote;
    State state = State::Idle;
    Clock::time_point since; // when the current wait began
    Clock::time_point deadline;
    Clock::time_point answerDeadline; // Writing only: the whole answer's
    std::string in; // received, not yet answered; never past the body's length and the head limit
    std::size_t lineStart = 0; // in `in`: where the head's first unread line begins
    std::size_t lines = 0; // of the head so far
    std::optional<HttpRequest> request; // Reading: its head read, and `in` begins with its body
    Head head; // the head of `request`
    std::string interim; // Reading: what the kernel has not taken of a "100 Continue"
    std::string out;
    std::size_t sent = 0;
    bool closeAfter = false; // the answer being written is the connection's last
};

class HttpServer::Loop {
public:
    Loop(HttpServer& server, std::size_t maxConnections) : m_server(server), m_maxConnections(maxConnections) {}
    ~Loop() {
        for (auto& [fd, c] : m_connections)
            ::close(fd);
        if (m_epoll >= 0)
            ::close(m_epoll);
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool open() {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        if (m_epoll < 0)
            return false;
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = m_server.m_wake;
        return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_server.m_wake, &wake) == 0 && watchListener();
    }

    void run() {
        epoll_event events[256];
        auto lastSweep = Clock::now();
        while (!m_server.m_stopping.load(std::memory_order_acquire)) {
            const int n = ::epoll_wait(m_epoll, events, static_cast<int>(std::size(events)),
                                       static_cast<int>(kSweepEvery.count()));
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == m_server.m_wake)
                    continue;
                if (fd == m_server.m_listen) {
                    acceptAll();
                    continue;
                }
                const auto found = m_connections.find(fd);
                if (found == m_connections.end())
                    continue;
                Connection& c = *found->second;
                const std::uint32_t happened = events[i].events;
                if ((happened & EPOLLERR) != 0) {
                    drop(c);
                } else if (c.state == Connection::State::Writing) {
                    if ((happened & EPOLLOUT) != 0)
                        flush(c);
                    else if ((happened & EPOLLHUP) != 0)
                        drop(c);
                    // Requests sent while it waited on the client are answered now.
                    if (c.state == Connection::State::Idle && !c.in.empty()) {
                        startRequest(c);
                        serve(c);
                    }
                } else {
                    if ((happened & EPOLLOUT) != 0 && sendInterim(c))
                        watch(c, EPOLLIN);
                    if (c.state != Connection::State::Closed && (happened & (EPOLLIN | EPOLLHUP)) != 0)
                        receive(c);
                }
            }
            const auto now = Clock::now();
            if (now - lastSweep >= kSweepEvery) {
                lastSweep = now;
                sweep(now);
            }
            m_closed.clear();
        }
    }

private:
    bool watchListener() {
        epoll_event listen{};
        // One loop is woken for a new connection, not all of them.
        listen.events = EPOLLIN | EPOLLEXCLUSIVE;
        listen.data.fd = m_server.m_listen;
        m_listening = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_server.m_listen, &listen) == 0;
        return m_listening;
    }

    void acceptAll() {
        for (int i = 0; i < 64; ++i) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = ::accept4(m_server.m_listen, reinterpret_cast<sockaddr*>(&address), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: make room, or stop taking connections until the
                    // next sweep rather than spin on a listener that stays readable.
                    if (!dropLongestWaiting()) {
                        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_server.m_listen, nullptr);
                        m_listening = false;
                        return;
                    }
                    continue;
                }
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return; // EAGAIN: another loop took it, or none is left
            }
            if (m_connections.size() >= m_maxConnections && !dropLongestWaiting()) {
                ::close(fd);
                continue;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->remote = addressText(address);
            c->since = Clock::now();
            c->deadline = c->since + m_server.m_limits.requestDeadline;
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = fd;
            if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e) != 0) {
                ::close(fd);
                continue;
            }
            m_connections.emplace(fd, std::move(c));
        }
    }

    static std::string addressText(const sockaddr_storage& address) {
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
        else if (address.ss_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
        return text;
    }

    void watch(Connection& c, std::uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.fd = c.fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &e);
    }

    void receive(Connection& c) {
        const HttpLimits& limits = m_server.m_limits;
        char buffer[4096];
        // Past the head limit a request is refused, and a body is answered once its length
        // is in, so no more than a body and a head beyond it is ever kept.
        const std::size_t keep = limits.maxHeadBytes + 1 + (c.request ? c.head.contentLength : 0);
        for (;;) {
            const std::size_t room = c.state == Connection::State::Draining
                                         ? sizeof buffer
                                         : std::min(sizeof buffer, keep - std::min(c.in.size(), keep));
            if (room == 0)
                break;
            const ssize_t n = ::recv(c.fd, buffer, room, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                drop(c);
                return;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (c.state == Connection::State::Draining)
                continue;
            if (c.state == Connection::State::Idle)
                startRequest(c);
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (c.in.size() >= keep || static_cast<std::size_t>(n) < room)
                break;
        }
        if (c.state == Connection::State::Reading)
            serve(c);
    }

    // A request's clock starts at its first byte, and only its answer stops it: blank lines
    // or a dribbled head do not wind it back.
    void startRequest(Connection& c) {
        c.state = Connection::State::Reading;
        c.since = Clock::now();
        c.deadline = c.since + m_server.m_limits.requestDeadline;
    }

    // Answers the requests whole in `in`, one after another, until one is partial, an
    // answer waits for the client to take it, or the connection ends.
    void serve(Connection& c) {
        while (c.state == Connection::State::Reading) {
            if (!c.request && !takeHead(c))
                return;
            if (c.in.size() < c.head.contentLength)
                return; // the rest of the body to come, within the deadline
            HttpRequest request = std::move(*c.request);
            c.request.reset();
            request.body.assign(c.in, 0, c.head.contentLength);
            c.in.erase(0, c.head.contentLength);
            HttpResponse response;
            try {
                m_server.m_handler(request, response);
            } catch (const std::exception& e) {
                response = HttpResponse{};
                response.status = 500;
                response.body = "the answer failed\n";
                response.note = e.what();
            }
            m_server.m_logger(request, response);
            answer(c, response, c.head.keepAlive, c.head.http10, request.method == "HEAD");
            if (c.state == Connection::State::Idle && !c.in.empty())
                startRequest(c); // the next request, sent already
        }
    }

    // Reads the head at the start of `in` into `request` once it is whole; false while more
    // of it is to come, or when it was refused.
    bool takeHead(Connection& c) {
        const HttpLimits& limits = m_server.m_limits;
        // Blank lines before a request line are allowed and skipped.
        if (c.lines == 0) {
            const std::size_t first = c.in.find_first_not_of("\r\n");
            c.in.erase(0, first == std::string::npos ? c.in.size() : first);
            if (c.in.empty())
                return false;
        }
        std::size_t headEnd = std::string::npos;
        for (std::size_t nl = c.in.find('\n', c.lineStart); nl != std::string::npos;
             nl = c.in.find('\n', c.lineStart)) {
            const std::size_t length = nl - c.lineStart;
            const bool blank = length == 0 || (length == 1 && c.in[c.lineStart] == '\r');
            c.lineStart = nl + 1;
            if (blank) {
                headEnd = nl + 1;
                break;
            }
            ++c.lines;
        }
        HttpRequest request;
        request.remoteAddress = c.remote;
        if ((headEnd == std::string::npos ? c.in.size() : headEnd) > limits.maxHeadBytes) {
            refuse(c, request, c.lines == 0 ? 414 : 431, "the request's head is longer than the limit");
            return false;
        }
        if (c.lines > limits.maxHeaderLines + 1) {
            refuse(c, request, 431, "the request has more header lines than the limit");
            return false;
        }
        if (headEnd == std::string::npos)
            return false; // more to come, within the deadline
        c.head = readHead(std::string_view(c.in).substr(0, headEnd), request, limits.maxBodyBytes);
        c.in.erase(0, headEnd);
        c.lineStart = 0;
        c.lines = 0;
        if (c.head.refusal != 0) {
            refuse(c, request, c.head.refusal, c.head.why);
            return false;
        }
        c.request = std::move(request);
        if (c.head.expectContinue && c.in.size() < c.head.contentLength) {
            c.interim = "HTTP/1.1 100 Continue\r\n\r\n";
            sendInterim(c);
        }
        return c.state == Connection::State::Reading;
    }

    // Hands the kernel what is left of a "100 Continue"; true once it has taken it whole.
    // Until then the loop also waits for room to send, and the body may come meanwhile.
    bool sendInterim(Connection& c) {
        while (!c.interim.empty()) {
            const ssize_t n = ::send(c.fd, c.interim.data(), c.interim.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLIN | EPOLLOUT);
                return false;
            }
            if (n <= 0) {
                drop(c);
                return false;
            }
            c.interim.erase(0, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Answers a request that cannot be served and ends the connection: what follows the
    // refused head cannot be told from a new request.
    void refuse(Connection& c, const HttpRequest& request, int status, std::string why) {
        HttpResponse response;
        response.status = status;
        response.body = why + "\n";
        response.note = std::move(why);
        m_server.m_logger(request, response);
        answer(c, response, false, false, false);
    }

    void answer(Connection& c, const HttpResponse& response, bool keepAlive, bool http10, bool isHead) {
        std::string& out = c.out;
        // An interim answer the kernel has not taken whole leaves first.
        out = std::move(c.interim);
        c.interim.clear();
        out += "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
        auto header = [&out](std::string_view name, std::string_view value) {
            out.append(name).append(": ");
            // A handler's header never splits into two.
            for (const char ch : value)
                out += ch == '\r' || ch == '\n' ? ' ' : ch;
            out += "\r\n";
        };
        // A default the answer names itself gives way, so no header goes out twice.
        for (const auto& fallback : m_server.m_defaultHeaders)
            if (std::none_of(response.headers.begin(), response.headers.end(), [&fallback](const auto& own) {
                    return lowerCased(own.first) == lowerCased(fallback.first);
                }))
                header(fallback.first, fallback.second);
        for (const auto& [name, value] : response.headers)
            header(name, value);
        header("Content-Type", response.contentType);
        header("Content-Length", std::to_string(response.body.size()));
        if (!keepAlive)
            header("Connection", "close");
        else if (http10)
            header("Connection", "keep-alive");
        out += "\r\n";
        if (!isHead)
            out += response.body;
        c.sent = 0;
        c.closeAfter = !keepAlive;
        c.state = Connection::State::Writing;
        c.since = Clock::now();
        c.deadline = c.since + m_server.m_limits.sendDeadline;
        c.answerDeadline = c.since + m_server.m_limits.answerDeadline;
        flush(c);
    }

    void flush(Connection& c) {
        if (c.state != Connection::State::Writing)
            return;
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLOUT);
                return;
            }
            if (n <= 0) {
                drop(c);
                return;
            }
            c.sent += static_cast<std::size_t>(n);
            c.deadline = Clock::now() + m_server.m_limits.sendDeadline;
        }
        c.out.clear();
        c.out.shrink_to_fit();
        const auto now = Clock::now();
        c.since = now;
        if (c.closeAfter) {
            ::shutdown(c.fd, SHUT_WR);
            c.state = Connection::State::Draining;
            c.deadline = now + kLinger;
        } else {
            c.state = Connection::State::Idle;
            c.deadline = now + m_server.m_limits.idleDeadline;
        }
        watch(c, EPOLLIN);
    }

    // A connection past its deadline: a request still arriving is told so.
    void expire(Connection& c) {
        if (c.state != Connection::State::Reading) {
            drop(c);
            return;
        }
        // A request whose head came is logged with its method and target.
        HttpRequest request = c.request ? std::move(*c.request) : HttpRequest{};
        c.request.reset();
        request.remoteAddress = c.remote;
        refuse(c, request, 408, "the request did not arrive whole in time");
        // Its answer is not waited for: the client is not keeping up.
        if (c.state == Connection::State::Writing)
            drop(c);
    }

    void sweep(Clock::time_point now) {
        std::vector<int> late;
        for (const auto& [fd, c] : m_connections)
            if (now >= c->deadline || (c->state == Connection::State::Writing && now >= c->answerDeadline))
                late.push_back(fd);
        for (const int fd : late)
            if (const auto found = m_connections.find(fd); found != m_connections.end())
                expire(*found->second);
        if (!m_listening)
            watchListener();
    }

    // Makes room for a new connection by ending the one, idle or still sending its request,
    // that has waited longest; false when every connection is taking an answer.
    bool dropLongestWaiting() {
        Connection* oldest = nullptr;
        for (const auto& [fd, c] : m_connections)
            if ((c->state == Connection::State::Idle || c->state == Connection::State::Reading) &&
                (!oldest || c->since < oldest->since))
                oldest = c.get();
        if (!oldest)
            return false;
        expire(*oldest);
        if (oldest->state != Connection::State::Closed)
            drop(*oldest);
        return true;
    }

    void drop(Connection& c) {
        if (c.state == Connection::State::Closed)
            return;
        c.state = Connection::State::Closed;
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        const auto found = m_connections.find(c.fd);
        m_closed.push_back(std::move(found->second));
        m_connections.erase(found);
    }

    HttpServer& m_server;
    std::size_t m_maxConnections;
    int m_epoll = -1;
    bool m_listening = false;
    std::unordered_map<int, std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Connection>> m_closed; // freed at the end of each turn
};

HttpServer::HttpServer(Handler handler, Logger logger, HttpLimits limits,
                       std::vector<std::pair<std::string, std::string>> defaultHeaders)
    : m_handler(std::move(handler)), m_logger(std::move(logger)), m_limits(limits),
      m_defaultHeaders(std::move(defaultHeaders)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HttpServer::~HttpServer() {
    if (m_listen >= 0)
        ::close(m_listen);
    if (m_wake >= 0)
        ::close(m_wake);
}

std::optional<int> HttpServer::listen(const std::string& address, int port, std::string* why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found); failed != 0) {
        *why = ::gai_strerror(failed);
        return std::nullopt;
    }
    *why = "no address";
    for (const addrinfo* a = found; a != nullptr && m_listen < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, m_limits.backlog) != 0) {
            *why = std::strerror(errno);
            ::close(fd);
            continue;
        }
        m_listen = fd;
    }
    ::freeaddrinfo(found);
    if (m_listen < 0)
        return std::nullopt;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<const sockaddr_in&>(bound).sin_port);
}

bool HttpServer::run() {
    if (m_listen < 0 || m_wake < 0)
        return false;
    const int count = std::max(1, m_limits.loops);
    const std::size_t each = std::max<std::size_t>(1, m_limits.maxConnections / static_cast<std::size_t>(count));
    std::vector<std::unique_ptr<Loop>> loops;
    for (int i = 0; i < count; ++i) {
        loops.push_back(std::make_unique<Loop>(*this, each));
        if (!loops.back()->open())
            return false;
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops.size(); ++i)
        threads.emplace_back([&loop = *loops[i]] { loop.run(); });
    loops.front()->run();
    for (std::thread& t : threads)
        t.join();
    return true;
}

void HttpServer::stop() {
    m_stopping.store(true, std::memory_order_release);
    // Level-triggered and never read, so every loop sees it at its next wait.
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

} // namespace httpd
