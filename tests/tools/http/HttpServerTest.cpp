// The HTTP server in this process, asked over loopback: request by request through the
// loopback client, or byte by byte.
#include "http/HttpServer.h"
#include "http/LoopbackClient.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Headers = std::vector<std::pair<std::string, std::string>>;

// A server on a free port of 127.0.0.1, serving on a thread of its own from construction
// until destruction, so it stops however the test ends.
class RunningServer {
public:
    // The second callback given to the server does nothing here. Limits and default headers pass
    // straight through, so a test sets only what it is about.
    RunningServer(const httpd::HttpLimits& limits, httpd::HttpServer::Handler handler, Headers defaults = {})
        : m_server(
              std::move(handler), [](const httpd::HttpRequest&, const httpd::HttpResponse&) {}, limits,
              std::move(defaults)) {
        std::string why;
        // Port 0 asks the system for any free port, so tests running side by side do not collide.
        // The thread starts only once listening has succeeded, and a client may connect as soon as
        // the constructor returns. On failure the port stays 0 and no thread exists.
        if (const std::optional<int> bound = m_server.listen("127.0.0.1", 0, &why)) {
            m_port = *bound;
            m_thread = std::thread([this] { m_server.run(); });
        }
    }
    ~RunningServer() {
        // stop() has to come before join(), which waits for run() to return. The joinable() test
        // covers a server that could not listen, since joining a thread that was not started
        // throws.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    // The serving thread holds this object's address, so it must stay where it was built. Deleting
    // the copies also rules out moves, which is why the fixture keeps it behind a unique_ptr.
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    [[nodiscard]] int port() const { return m_port; } // 0 when it could not listen

private:
    httpd::HttpServer m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A server whose handler keeps each request it is given and answers with its body, or with
// its method and path when it has none, and its method in X-Method.
class HttpServerTest : public ::testing::Test {
protected:
    // Must succeed before port() is used, as there is no server until then. False means it could
    // not listen, so each test asserts on the result.
    [[nodiscard]] bool start(const httpd::HttpLimits& limits = {}) {
        m_server = std::make_unique<RunningServer>(
            limits, [this](const httpd::HttpRequest& request, httpd::HttpResponse& response) {
                {
                    // The handler runs on the server's thread while the test reads m_seen from its
                    // own. The inner block releases the lock before the answer is built.
                    std::lock_guard lock(m_mutex);
                    m_seen.push_back(request);
                }
                // The body is echoed, so a test can compare what the server read with what was
                // sent. The status is left at its default, which the tests expect to be 200.
                response.body = request.body.empty() ? request.method + " " + request.path : request.body;
                response.headers.emplace_back("X-Method", request.method);
            });
        return m_server->port() != 0;
    }
    [[nodiscard]] int port() const { return m_server->port(); }
    // Returns a copy made under the lock, so a test can inspect it while the server still runs.
    // Each request is stored before its answer is filled in, so once a client holds an answer, its
    // request is in here.
    [[nodiscard]] std::vector<httpd::HttpRequest> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<httpd::HttpRequest> m_seen;
    std::unique_ptr<RunningServer> m_server; // last, so it stops before what its handler uses
};

// n bytes of a text that does not repeat within 26.
std::string bodyOf(std::size_t n) {
    std::string body(n, ' ');
    // A piece that is lost, doubled or swapped changes the text unless it shifts it by a multiple
    // of 26, which a run of one letter would not show at all.
    for (std::size_t i = 0; i < n; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// Takes the body before the headers, the reverse of the order in the struct it fills, so that most
// calls can leave the headers out.
httpd::LoopbackRequest post(std::string target, std::string body, Headers headers = {}) {
    return {"POST", std::move(target), std::move(headers), std::move(body)};
}

// What the server sends until it closes the connection, or until `wait` has passed.
std::string readUntilClosed(int fd, std::chrono::milliseconds wait) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + wait;
    // The time left is worked out anew for each poll, so `wait` bounds the whole read and not each
    // piece. Under a millisecond is cut to 0, so the read may end that little bit early.
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1,
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative value an error such as a reset. Both end the read
        // and keep the text so far, and the descriptor stays open for the caller to close.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST_F(HttpServerTest, ABodyArrivesWholeHoweverItIsWritten) {
    ASSERT_TRUE(start());
    struct Case {
        const char* why;
        std::string body;
        std::size_t piece; // bytes a write, head and body alike; 0: all in one
        std::chrono::milliseconds pause; // between writes
    };
    // The last body is given its length of 26 because a plain literal would stop at the inner NUL,
    // after 23 bytes. The count takes in that NUL, the z and the literal's own closing NUL, so the
    // body ends in a NUL as well.
    const Case cases[] = {
        {"in one write with its head", bodyOf(3000), 0, 0ms},
        {"split across writes, one of them across the head's end", bodyOf(300), 70, 20ms},
        {"a byte at a time", bodyOf(40), 1, 5ms},
        {"bytes that read as a head's end, a request and a NUL", std::string("a\r\n\r\nGET / HTTP/1.1\r\n\r\n\0z", 26),
         0, 0ms},
    };
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port());
        ASSERT_TRUE(client.connected()) << c.why;
        const std::string bytes = httpd::requestBytes(post("/body", c.body));
        // A piece of 0 becomes the full length, so the loop runs once. Stepping by 0 would not
        // end.
        const std::size_t piece = c.piece == 0 ? bytes.size() : c.piece;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            ASSERT_TRUE(client.send(std::string_view(bytes).substr(at, piece))) << c.why;
            // TCP may join writes that follow each other at once. The pause gives the server a
            // chance to read each piece separately.
            std::this_thread::sleep_for(c.pause);
        }
        const httpd::LoopbackAnswer answer = client.receive(5s);
        EXPECT_EQ(answer.status, 200) << c.why;
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not thousands of
        // bytes of body.
        EXPECT_TRUE(answer.body == c.body) << c.why << ": " << answer.body.size() << " bytes of " << c.body.size();
        // HTTP/1.1 keeps a connection unless told otherwise, so a missing header is the sign that
        // it stays open.
        EXPECT_EQ(answer.header("Connection"), std::nullopt) << c.why << ": the connection is kept";
    }
    // The echo alone does not show what the handler was given, so the stored requests are compared
    // too. Each case waits for its answer before the next connects, so the two orders agree.
    const std::vector<httpd::HttpRequest> requests = seen();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_TRUE(requests[i].body == cases[i].body) << cases[i].why;
}

TEST_F(HttpServerTest, ABodyPastTheLimitIsRefusedUnreadAndTheConnectionEnds) {
    ASSERT_TRUE(start());
    // Taken from a default HttpLimits, the same as start() uses when given none, so the cases
    // follow if the default changes.
    const std::size_t limit = httpd::HttpLimits{}.maxBodyBytes;
    struct Case {
        const char* why;
        std::string head; // the request line and headers, without the blank line
        std::string body;
        int status;
    };
    // The third length is 2^64 times 10000, so a parser that wrapped at 64 bits would read it as 0
    // and accept it. The last two send no body at all: the refusal must come from the declared
    // length alone.
    const Case cases[] = {
        {"as long as the limit", "POST /big HTTP/1.1\r\nContent-Length: " + std::to_string(limit), bodyOf(limit), 200},
        {"a byte past it", "POST /big HTTP/1.1\r\nContent-Length: " + std::to_string(limit + 1), bodyOf(limit + 1),
         413},
        {"a length past what a size holds", "POST /big HTTP/1.1\r\nContent-Length: 184467440737095516160000", "", 413},
        {"past it, waiting for 100 Continue",
         "POST /big HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(limit + 1), "", 413},
    };
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port());
        ASSERT_TRUE(client.send(c.head + "\r\nHost: 127.0.0.1\r\n\r\n" + c.body)) << c.why;
        const httpd::LoopbackAnswer answer = client.receive(5s);
        // The first answer read is the one compared, so a 100 sent before the refusal would fail
        // the case that expects 413.
        EXPECT_EQ(answer.status, c.status) << c.why << ": the first answer, no interim one";
        if (c.status == 200) {
            EXPECT_TRUE(answer.body == c.body) << c.why << ": " << answer.body.size() << " bytes";
            // A second request is understood only if exactly the declared bytes were taken. One
            // byte left over would become the start of its request line.
            EXPECT_EQ(client.ask({"GET", "/next", {}, ""}).body, "GET /next") << c.why << ": the connection is kept";
        } else {
            EXPECT_EQ(answer.header("Connection"), "close") << c.why;
            EXPECT_TRUE(client.endsWithin(3s)) << c.why;
        }
    }
    // The accepted POST and the GET that followed it on the same connection.
    EXPECT_EQ(seen().size(), 2u) << "the refused requests never reached the handler";
}

TEST(HttpServerDefaults, GoOnEveryAnswerRefusalsIncludedAndGiveWayToTheHandlersOwn) {
    const Headers defaults{{"X-Everywhere", "default"}, {"X-Replaced", "default"}};
    // Built directly and not through the fixture, whose start() has no way to pass default
    // headers.
    RunningServer server(
        {},
        [](const httpd::HttpRequest& request, httpd::HttpResponse& response) {
            // Spelled in lower case while the default is X-Replaced, so the server has to match
            // names without regard to case or both would be sent.
            if (request.path == "/own")
                response.headers.emplace_back("x-replaced", "the handler's");
        },
        defaults);
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* why;
        std::string request;
        int status;
        const char* replaced;
    };
    // The third row declares 999999 bytes and sends none, so it needs the default body limit to be
    // lower than that.
    const Case cases[] = {
        {"a handler's answer", "GET /plain HTTP/1.1\r\nHost: a\r\n\r\n", 200, "default"},
        {"a handler's answer naming one of them", "GET /own HTTP/1.1\r\nHost: a\r\n\r\n", 200, "the handler's"},
        {"the server's refusal of a body past the limit",
         "POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: 999999\r\n\r\n", 413, "default"},
        {"the server's refusal of a bad request line", "NOT A REQUEST\r\n\r\n", 400, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        httpd::LoopbackClient client(server.port());
        ASSERT_TRUE(client.send(c.request));
        const httpd::LoopbackAnswer answer = client.receive(5s);
        EXPECT_EQ(answer.status, c.status);
        // Collects each value under a name, so a header sent twice gives two entries and fails the
        // comparison. The match is exact, and the names asked for are in lower case.
        const auto valuesOf = [&answer](const std::string& name) {
            std::vector<std::string> values;
            for (const auto& [n, v] : answer.headers)
                if (n == name)
                    values.push_back(v);
            return values;
        };
        EXPECT_EQ(valuesOf("x-everywhere"), std::vector<std::string>{"default"});
        EXPECT_EQ(valuesOf("x-replaced"), std::vector<std::string>{c.replaced}) << "once, whoever set it";
    }
}

TEST_F(HttpServerTest, ABodyNotWholeByTheDeadlineFromTheFirstByteIsAnswered408) {
    httpd::HttpLimits limits;
    // Short enough to keep the test quick, yet well apart from the 4 s bound below that tells a
    // fixed deadline from one that restarts.
    limits.requestDeadline = 500ms;
    ASSERT_TRUE(start(limits));
    struct Case {
        const char* why;
        std::size_t sentAtOnce; // of the body, with the head
        bool dribbleTheRest; // a byte every 100 ms, each before the deadline of the one before
    };
    const Case cases[] = {
        {"half the body, then nothing", 50, false},
        {"a byte every 100 ms", 0, true},
    };
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port());
        const std::string body = bodyOf(100);
        // Read before anything is sent, so the time measured here cannot be shorter than the
        // server's own count from the first byte.
        const auto start = std::chrono::steady_clock::now();
        const std::string bytes = httpd::requestBytes(post("/slow", body));
        // The body is the tail of the bytes, so the total less the body's length is the head. The
        // first case sends the head and 50 of 100 bytes, the second the head alone.
        ASSERT_TRUE(client.send(bytes.substr(0, bytes.size() - body.size() + c.sentAtOnce))) << c.why;
        httpd::LoopbackAnswer answer;
        // Status 0 means no answer yet. The 100 ms receive also sets the pace of the dribble, and
        // the 5 s cap ends the loop if no answer comes.
        for (std::size_t next = c.sentAtOnce; answer.status == 0 && std::chrono::steady_clock::now() - start < 5s;) {
            answer = client.receive(100ms);
            // The result of this send is ignored, since the server may already have answered and
            // closed its end.
            if (c.dribbleTheRest && next < body.size())
                client.send(body.substr(next++, 1));
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(answer.status, 408) << c.why;
        EXPECT_GE(waited, limits.requestDeadline) << c.why << ": answered before its deadline";
        // If each byte restarted the 500 ms, the dribbled body would stay alive for its full 100
        // bytes, about 10 s, and the loop would give up first.
        EXPECT_LT(waited, 4s) << c.why << ": the bytes that came wound the deadline back";
        EXPECT_EQ(answer.header("Connection"), "close") << c.why;
        EXPECT_TRUE(client.endsWithin(3s)) << c.why;
    }
    // A request that was cut off must not reach the handler, not even with the part of the body
    // that did arrive.
    EXPECT_TRUE(seen().empty());
}

TEST_F(HttpServerTest, ATransferEncodingIsRefused411AndTheConnectionEnds) {
    ASSERT_TRUE(start());
    // Even identity is refused, as is chunked in either case: what counts is that the header is
    // there and not which coding it names.
    const char* const encodings[] = {"chunked", "gzip, chunked", "identity", "Chunked"};
    for (const char* encoding : encodings) {
        httpd::LoopbackClient client(port());
        const Headers headers{{"Transfer-Encoding", encoding}};
        // A chunked body follows the head. Since the server does not decode it, it cannot tell
        // where the next request would start, so the connection has to end.
        ASSERT_TRUE(client.send(httpd::requestBytes({"POST", "/chunks", headers, ""}) + "5\r\nhello\r\n0\r\n\r\n"));
        const httpd::LoopbackAnswer answer = client.receive(5s);
        EXPECT_EQ(answer.status, 411) << encoding;
        EXPECT_EQ(answer.header("Connection"), "close") << encoding;
        EXPECT_TRUE(client.endsWithin(3s)) << encoding;
    }
    // Beside a Content-Length too: the two framings could be read two ways.
    httpd::LoopbackClient client(port());
    EXPECT_EQ(client.ask(post("/chunks", "hello", {{"Transfer-Encoding", "chunked"}})).status, 411);
    EXPECT_TRUE(seen().empty());
}

TEST_F(HttpServerTest, AContentLengthMustBeOneNumber) {
    ASSERT_TRUE(start());
    struct Case {
        const char* why;
        std::string lengths; // header lines
        int status;
    };
    // A repeated length is accepted only when both agree, and leading zeros still mean a decimal
    // 5. Every row is followed by the same five bytes, hello.
    const Case cases[] = {
        {"letters", "Content-Length: five\r\n", 400},
        {"a sign", "Content-Length: +5\r\n", 400},
        {"negative", "Content-Length: -5\r\n", 400},
        {"empty", "Content-Length: \r\n", 400},
        {"a list", "Content-Length: 5, 5\r\n", 400},
        {"two that differ", "Content-Length: 5\r\nContent-Length: 6\r\n", 400},
        {"the same twice", "Content-Length: 5\r\ncontent-length: 5\r\n", 200},
        {"leading zeros", "Content-Length: 005\r\n", 200},
    };
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port());
        ASSERT_TRUE(client.send("POST /length HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.lengths + "\r\nhello"));
        const httpd::LoopbackAnswer answer = client.receive(5s);
        EXPECT_EQ(answer.status, c.status) << c.why;
        if (c.status == 200) {
            EXPECT_EQ(answer.body, "hello") << c.why;
        } else {
            // Without a length that can be relied on, the end of this request is unknown, so
            // nothing after it can be read as another one.
            EXPECT_TRUE(client.endsWithin(3s)) << c.why;
        }
    }
}

TEST_F(HttpServerTest, PipelinedRequestsEachGetTheirOwnBodyAndAnswer) {
    ASSERT_TRUE(start());
    httpd::LoopbackClient client(port());
    // All four go out in one send, so the server has to keep what it read past the end of one
    // request for the next. The second body holds text that looks like a request, and only its
    // length shows that it is not.
    ASSERT_TRUE(client.send(httpd::requestBytes(post("/one", "first")) +
                            httpd::requestBytes(post("/two", "second\r\n\r\nPOST /not HTTP/1.1\r\n\r\n")) +
                            httpd::requestBytes({"HEAD", "/three", {}, ""}) +
                            httpd::requestBytes({"GET", "/four", {}, ""})));
    const httpd::LoopbackAnswer one = client.receive(5s);
    const httpd::LoopbackAnswer two = client.receive(5s);
    // The flag tells the client to expect no body. HEAD's answer still declares 11 bytes, the
    // length of HEAD /three, and a client that waited for them would eat into the answer to /four.
    const httpd::LoopbackAnswer three = client.receive(5s, true);
    const httpd::LoopbackAnswer four = client.receive(5s);
    EXPECT_EQ(one.body, "first");
    EXPECT_EQ(two.body, "second\r\n\r\nPOST /not HTTP/1.1\r\n\r\n");
    EXPECT_EQ(three.status, 200);
    EXPECT_EQ(three.header("Content-Length"), std::to_string(std::string_view("HEAD /three").size()))
        << "HEAD's answer has the length of the body it leaves out";
    EXPECT_EQ(four.body, "GET /four") << "no body of HEAD's answer came before it";
    const std::vector<httpd::HttpRequest> requests = seen();
    // Four and no more: a fifth would mean that the text inside the second body had been taken for
    // a request.
    ASSERT_EQ(requests.size(), 4u);
    const char* const paths[] = {"/one", "/two", "/three", "/four"};
    const char* const bodies[] = {"first", "second\r\n\r\nPOST /not HTTP/1.1\r\n\r\n", "", ""};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].path, paths[i]);
        EXPECT_EQ(requests[i].body, bodies[i]) << paths[i];
    }
}

TEST_F(HttpServerTest, AKeptConnectionTakesAGetAfterAPost) {
    ASSERT_TRUE(start());
    httpd::LoopbackClient client(port());
    // ask() returns with the whole answer, so the GET below goes out on a connection that is idle
    // again, unlike the pipelined test above.
    const httpd::LoopbackAnswer posted = client.ask(post("/first", bodyOf(500)));
    EXPECT_EQ(posted.status, 200);
    EXPECT_TRUE(posted.body == bodyOf(500)) << posted.body.size() << " bytes";
    const httpd::LoopbackAnswer got = client.ask({"GET", "/then", {}, ""});
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "GET /then");
    const std::vector<httpd::HttpRequest> requests = seen();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].body, "");
}

TEST_F(HttpServerTest, TheHandlerSeesHeadersLowerCasedTrimmedAndInOrder) {
    ASSERT_TRUE(start());
    httpd::LoopbackClient client(port());
    // Written by hand to control the spacing: blanks before a value, a blank and a tab after it,
    // no blank after a colon, and one name given twice in different case.
    ASSERT_TRUE(
        client.send("PUT /h HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Thing:   a  b \t\r\nCONTENT-TYPE:application/json\r\n"
                    "x-thing: second\r\nAuthorization: Bearer p.s\r\nContent-Length: 2\r\n\r\n{}"));
    EXPECT_EQ(client.receive(5s).status, 200);
    const std::vector<httpd::HttpRequest> requests = seen();
    ASSERT_EQ(requests.size(), 1u);
    const httpd::HttpRequest& r = requests[0];
    // The double blank inside the value stays, as only the ends are trimmed. The two x-thing lines
    // stay separate entries and are not joined into one.
    const Headers expected{{"host", "127.0.0.1"},
                           {"x-thing", "a  b"},
                           {"content-type", "application/json"},
                           {"x-thing", "second"},
                           {"authorization", "Bearer p.s"},
                           {"content-length", "2"}};
    EXPECT_EQ(r.headers, expected);
    // Lookup ignores the case of the name asked for, though the stored names are all in lower
    // case.
    EXPECT_EQ(r.header("X-THING"), "a  b") << "the first of two";
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer p.s");
    EXPECT_EQ(r.header("X-Absent"), std::nullopt);
    EXPECT_EQ(r.body, "{}");
}

TEST_F(HttpServerTest, AnyMethodOfTokenCharactersReachesTheHandler) {
    ASSERT_TRUE(start());
    struct Case {
        std::string method;
        int status;
    };
    // Lower-case get is a method of its own and must come through unchanged. A parenthesis and a
    // control character are not token characters in HTTP, so those two are refused.
    const Case cases[] = {{"PUT", 200},      {"DELETE", 200}, {"PATCH", 200}, {"OPTIONS", 200},
                          {"M-SEARCH", 200}, {"get", 200},    {"GE(T", 400},  {"G\x01T", 400}};
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port());
        const httpd::LoopbackAnswer answer = client.ask({c.method, "/m", {}, ""});
        EXPECT_EQ(answer.status, c.status) << c.method;
        if (c.status == 200) {
            EXPECT_EQ(answer.header("X-Method"), c.method);
        }
    }
    // The six accepted methods. The two that were refused did not get this far.
    EXPECT_EQ(seen().size(), 6u);
}

TEST_F(HttpServerTest, Expect100ContinueIsAnsweredBeforeTheBodyIsSent) {
    ASSERT_TRUE(start());
    // The value is matched without regard to case.
    const char* const expectations[] = {"100-continue", "100-Continue"};
    for (const char* expectation : expectations) {
        httpd::LoopbackClient client(port());
        const std::string body = bodyOf(2000);
        ASSERT_TRUE(client.send("POST /large HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: " + std::string(expectation) +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
        // The body is held back until this arrives. A server that waited for the body first would
        // leave both sides waiting, and the 3 s would run out with no 100.
        const httpd::LoopbackAnswer interim = client.receive(3s);
        EXPECT_EQ(interim.status, 100) << expectation;
        ASSERT_TRUE(client.send(body));
        const httpd::LoopbackAnswer answer = client.receive(5s);
        EXPECT_EQ(answer.status, 200) << expectation;
        EXPECT_TRUE(answer.body == body) << expectation << ": " << answer.body.size() << " bytes";
    }
}

TEST_F(HttpServerTest, AHeadPastItsLimitsIsRefused) {
    ASSERT_TRUE(start());
    struct Case {
        const char* why;
        std::string headers;
        const char* status;
    };
    // Very many short lines, as against the few long ones of the next case.
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "X-Line: " + std::to_string(i) + "\r\n";
    // Each line is 162 or 163 bytes with its line end, so 60 of them make about 9,770 bytes from a
    // modest number of headers.
    std::string long8k;
    for (int i = 0; i < 60; ++i)
        long8k += "X-Wide-" + std::to_string(i) + ": " + std::string(150, 'w') + "\r\n";
    const Case cases[] = {
        {"10,000 header lines", many, "HTTP/1.1 431 "},
        {"60 header lines of 160 bytes", long8k, "HTTP/1.1 431 "},
    };
    for (const Case& c : cases) {
        const int fd = httpd::connectLoopback(port());
        ASSERT_GE(fd, 0);
        // The result is not checked: the server may refuse and close before it has taken the whole
        // head, and the send can then fail although all is well.
        httpd::sendAll(fd, "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n");
        const std::string answer = readUntilClosed(fd, 5s);
        ::close(fd);
        // The expected text ends in a blank, so the status must be exactly three digits. An empty
        // answer simply compares unequal.
        EXPECT_EQ(answer.substr(0, std::string(c.status).size()), c.status) << c.why << ": " << answer.substr(0, 80);
    }
}

// Connections that send a request line and then a header line every quarter second, and
// never the blank line that ends their head.
TEST_F(HttpServerTest, AClientIsAnsweredWhileHundredsDribbleAndTheyEndAtTheDeadline) {
    constexpr int kDribblers = 300;
    constexpr auto kDeadline = 2s;
    httpd::HttpLimits limits;
    limits.requestDeadline = kDeadline;
    // Server and clients share this process, so each connection costs two descriptors: the 300
    // dribblers alone need about 600 under the open-file limit.
    limits.maxConnections = 4 * kDribblers; // room for all, so none is dropped early
    ASSERT_TRUE(start(limits));
    // Taken before the first connection, so no dribbler can reach its deadline sooner than
    // kDeadline after this.
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> dribblers;
    for (int i = 0; i < kDribblers; ++i) {
        const int fd = httpd::connectLoopback(port());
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
            // Anything to read, be it an answer or a close, means the server has finished with
            // this connection, so no further line is sent. A failed send is taken the same way.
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
    // Gives every dribbler a fresh line just before the client asks, so the server has their
    // traffic to deal with as well as their open connections.
    dribble();

    httpd::LoopbackClient client(port());
    const httpd::LoopbackAnswer answer = client.ask({"GET", "/a", {}, ""}, 1s);
    ASSERT_EQ(answer.status, 200) << "no answer within a second among " << kDribblers << " dribbling connections";
    EXPECT_EQ(answer.body, "GET /a");
    // Past the deadline the server may already have dropped the dribblers, and a quick answer
    // would then prove nothing.
    ASSERT_LT(std::chrono::steady_clock::now() - start, kDeadline)
        << "the machine was too slow for the test to tell an answer from a freed server";
    // A count of 300 means that none of them had been answered, closed or failed to send by this
    // point.
    EXPECT_EQ(dribble(), kDribblers) << "the answer came while every dribbler was still held open";

    const auto until = start + kDeadline + 3s;
    // Each test of the condition is itself a round, so the dribblers go on sending up to the end.
    // That shows the lines do not extend the deadline, and 3 s beyond it leaves room for a slow
    // machine.
    while (dribble() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(250ms);
    for (int i = 0; i < kDribblers; ++i) {
        EXPECT_EQ(dribblers[static_cast<std::size_t>(i)], -1) << "dribbler " << i << " still open past its deadline";
        // Thirteen characters cover the version, the status and the blank after it.
        EXPECT_EQ(heard[static_cast<std::size_t>(i)].substr(0, 13), "HTTP/1.1 408 ") << "dribbler " << i;
        // Only a dribbler that failed the check above still has an open descriptor. It is closed
        // here so that it does not leak into later tests.
        if (dribblers[static_cast<std::size_t>(i)] >= 0)
            ::close(dribblers[static_cast<std::size_t>(i)]);
    }
}

} // namespace
