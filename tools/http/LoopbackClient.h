#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The client side of a loopback connection, for the benches and the tests that speak HTTP
// to our servers: byte by byte (dribbling heads, oversized ones), or a request at a time.
namespace httpd {

// A connected socket to 127.0.0.1:port with TCP_NODELAY, or -1.
int connectLoopback(int port);
// Sends all of data; false once the peer has gone.
bool sendAll(int fd, std::string_view data);

struct LoopbackRequest {
    std::string method = "GET";
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers; // besides Host and Content-Length
    std::string body; // sent with its Content-Length when not empty
};

struct LoopbackAnswer {
    int status = 0; // 0: no whole answer came in time, or the connection ended first
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased, in order
    std::string body;

    // The value of the first header of that name (in any case), or empty when none came.
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// Its request line, Host, its headers, a Content-Length when it has a body, then the body.
[[nodiscard]] std::string requestBytes(const LoopbackRequest& request);

// One connection whose answers are read one after another: what arrives past an answer is
// kept for the next, so pipelined answers are told apart.
class LoopbackClient {
public:
    explicit LoopbackClient(int port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    [[nodiscard]] bool connected() const { return m_fd >= 0; }
    bool send(std::string_view bytes);
    // The next answer, an interim (1xx) one included. An answer to HEAD has no body to read,
    // whatever its Content-Length says; one without a Content-Length ends with the connection.
    [[nodiscard]] LoopbackAnswer receive(std::chrono::milliseconds wait, bool toHead = false);
    // Sends the request whole and returns its final answer, past any interim one.
    [[nodiscard]] LoopbackAnswer ask(const LoopbackRequest& request,
                                     std::chrono::milliseconds wait = std::chrono::seconds(5));
    // True when the server ends the connection within `wait` with nothing more sent.
    [[nodiscard]] bool endsWithin(std::chrono::milliseconds wait);

private:
    // Reads what has come into m_in, waiting until `until` for something; false when nothing
    // more will come.
    bool readMore(std::chrono::steady_clock::time_point until);

    int m_fd;
    std::string m_in; // received, not yet taken by an answer
};

} // namespace httpd
