// The HTTP server in this process, asked over loopback byte by byte.
#include "http/HttpServer.h"
#include "http/LoopbackClient.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A server on a free port of 127.0.0.1, serving on a thread of its own from construction
// until destruction, so it stops however the test ends.
class RunningServer {
public:
    RunningServer(const httpd::HttpLimits& limits, httpd::HttpServer::Handler handler)
        : m_server(std::move(handler), [](const httpd::HttpRequest&, const httpd::HttpResponse&) {}, limits, {}) {
        std::string why;
        if (const std::optional<int> bound = m_server.listen("127.0.0.1", 0, &why)) {
            m_port = *bound;
            m_thread = std::thread([this] { m_server.run(); });
        }
    }
    ~RunningServer() {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    [[nodiscard]] int port() const { return m_port; } // 0 when it could not listen

private:
    httpd::HttpServer m_server;
    int m_port = 0;
    std::thread m_thread;
};

void answerHello(const httpd::HttpRequest&, httpd::HttpResponse& response) { response.body = "hello\n"; }

// What the server sends until it closes the connection, or until `wait` has passed.
std::string readUntilClosed(int fd, std::chrono::milliseconds wait) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1,
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(HttpServer, AHeadPastItsLimitsIsRefused) {
    RunningServer server(httpd::HttpLimits{}, answerHello);
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* why;
        std::string headers;
        const char* status;
    };
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "X-Line: " + std::to_string(i) + "\r\n";
    std::string long8k;
    for (int i = 0; i < 60; ++i)
        long8k += "X-Wide-" + std::to_string(i) + ": " + std::string(150, 'w') + "\r\n";
    const Case cases[] = {
        {"10,000 header lines", many, "HTTP/1.1 431 "},
        {"60 header lines of 160 bytes", long8k, "HTTP/1.1 431 "},
    };
    for (const Case& c : cases) {
        const int fd = httpd::connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        httpd::sendAll(fd, "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n");
        const std::string answer = readUntilClosed(fd, 5s);
        ::close(fd);
        EXPECT_EQ(answer.substr(0, std::string(c.status).size()), c.status) << c.why << ": " << answer.substr(0, 80);
    }
}

// Connections that send a request line and then a header line every quarter second, and
// never the blank line that ends their head.
TEST(HttpServer, AClientIsAnsweredWhileHundredsDribbleAndTheyEndAtTheDeadline) {
    constexpr int kDribblers = 300;
    constexpr auto kDeadline = 2s;
    httpd::HttpLimits limits;
    limits.requestDeadline = kDeadline;
    limits.maxConnections = 4 * kDribblers; // room for all, so none is dropped early
    RunningServer server(limits, answerHello);
    ASSERT_NE(server.port(), 0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> dribblers;
    for (int i = 0; i < kDribblers; ++i) {
        const int fd = httpd::connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(httpd::sendAll(fd, "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: 1\r\n"));
        dribblers.push_back(fd);
    }
    std::vector<std::string> heard(kDribblers);
    // One round of the dribblers: a line from each still open; what a closed one heard.
    auto dribble = [&] {
        int open = 0;
        for (int i = 0; i < kDribblers; ++i) {
            int& fd = dribblers[static_cast<std::size_t>(i)];
            if (fd < 0)
                continue;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 || !httpd::sendAll(fd, "X-Slow: 1\r\n")) {
                heard[static_cast<std::size_t>(i)] = readUntilClosed(fd, 2s);
                ::close(fd);
                fd = -1;
                continue;
            }
            ++open;
        }
        return open;
    };
    dribble();

    const int client = httpd::connectLoopback(server.port());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(httpd::sendAll(client, "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const std::string answer = readUntilClosed(client, 1s);
    ::close(client);
    ASSERT_EQ(answer.substr(0, 13), "HTTP/1.1 200 ")
        << "no answer within a second among " << kDribblers << " dribbling connections";
    EXPECT_TRUE(answer.ends_with("\r\n\r\nhello\n")) << answer;
    ASSERT_LT(std::chrono::steady_clock::now() - start, kDeadline)
        << "the machine was too slow for the test to tell an answer from a freed server";
    EXPECT_EQ(dribble(), kDribblers) << "the answer came while every dribbler was still held open";

    const auto until = start + kDeadline + 3s;
    while (dribble() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(250ms);
    for (int i = 0; i < kDribblers; ++i) {
        EXPECT_EQ(dribblers[static_cast<std::size_t>(i)], -1) << "dribbler " << i << " still open past its deadline";
        EXPECT_EQ(heard[static_cast<std::size_t>(i)].substr(0, 13), "HTTP/1.1 408 ") << "dribbler " << i;
        if (dribblers[static_cast<std::size_t>(i)] >= 0)
            ::close(dribblers[static_cast<std::size_t>(i)]);
    }
}

} // namespace
