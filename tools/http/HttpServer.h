#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The HTTP/1.1 server our services sit on (targetsix-notify, targetsix-services): any
// method, keep-alive, request bodies of a Content-Length; the handler decides what a method
// means, and HEAD's answer leaves without its body.
//
// A few event loops (epoll, level-triggered) share one listening socket and own the
// connections they accept, so a connection costs a socket and its buffers, never a thread:
// a client that sends its request a byte at a time holds no one else's answer. Every
// request has a deadline from its first byte to the end of its body, a head has a size and
// a line limit and a body a size limit; a kept connection has a deadline for its next
// request, and an answer a deadline for being taken. A connection past any of them is
// closed (with 408, 413, 414 or 431 when it was still sending). A Transfer-Encoding of any
// kind is refused with 411, and "Expect: 100-continue" is answered "100 Continue" before
// the body is read. Answers leave in one send with TCP_NODELAY, so a kept connection's next
// request never waits on a delayed acknowledgement.
namespace httpd {

struct HttpRequest {
    std::string remoteAddress; // "127.0.0.1", "::1"
    std::string method; // as sent; empty when no request line was read
    std::string target; // as sent, for the log
    std::string path; // percent-decoded
    std::vector<std::pair<std::string, std::string>> params; // the query, decoded, in order
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased, values trimmed, in order
    std::string body; // its Content-Length bytes, as sent

    // The value of the first header of that name (in any case), or empty when none came.
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides the server's own
    std::string note; // why, for the log line only; never sent
};

struct HttpLimits {
    std::chrono::milliseconds requestDeadline{5000}; // first byte to the end of the body
    std::chrono::milliseconds idleDeadline{5000}; // a kept connection's wait for a request
    std::chrono::milliseconds sendDeadline{5000}; // an answer that is not taken at all meanwhile
    std::chrono::milliseconds answerDeadline{60000}; // an answer taken ever so slowly
    std::size_t maxHeadBytes = 8192; // the request line and the headers
    std::size_t maxHeaderLines = 100;
    std::size_t maxBodyBytes = 16384; // a longer Content-Length is answered 413 unread
    std::size_t maxConnections = 1000; // past it, the longest-waiting slow one is dropped
    int backlog = 4096; // the kernel caps it at net.core.somaxconn
    int loops = 4;
};

class HttpServer {
public:
    // Called on a loop's thread, several at once: each must be safe to call so.
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Every answer, refused requests' included, and every request dropped unanswered.
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;

    // defaultHeaders go on every answer, the server's own refusals included, unless the
    // handler's answer names the same header (in any case): then only the handler's goes.
    HttpServer(Handler handler, Logger logger, HttpLimits limits,
               std::vector<std::pair<std::string, std::string>> defaultHeaders);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The port it listens on (port 0 takes a free one), or empty with the reason.
    [[nodiscard]] std::optional<int> listen(const std::string& address, int port, std::string* why);
    // Serves until stop(); false when a loop could not start.
    bool run();
    // From any thread; run() returns soon after, dropping the connections it holds.
    void stop();

private:
    class Loop;
    Handler m_handler;
    Logger m_logger;
    HttpLimits m_limits;
    std::vector<std::pair<std::string, std::string>> m_defaultHeaders;
    int m_wake; // an eventfd every loop watches; written by stop()
    int m_listen = -1;
    std::atomic<bool> m_stopping{false};
};

// Raises the process's descriptor limit to its hard limit; the limit now, 0 when unknown.
std::size_t raiseDescriptorLimit();

// After raiseDescriptorLimit(), how many connections fit with margin descriptors kept for
// everything else (files an answer opens, the connections to a store), so slow clients
// never run a server out of descriptors.
[[nodiscard]] std::size_t connectionRoom(std::size_t margin);

// Percent-decodes text; "+" reads as a blank when plusIsSpace (a query). A "%" that does
// not start two hexadecimal digits is kept as it is.
[[nodiscard]] std::string percentDecode(std::string_view text, bool plusIsSpace);

} // namespace httpd
