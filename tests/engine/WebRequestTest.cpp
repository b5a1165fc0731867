/*
 * Runs WebRequest against an HTTP server inside the test process and checks texts, images, errors,
 * size limits, deadlines, cancelling and certificates. The server answers on its own threads, and
 * a finished answer becomes visible only when MainThreadQueue is drained, so the tests play the
 * game loop through waitDone(). One server, its port and the stopping flag serve the whole suite.
 * Tests that change the log sink or the transfer deadline put it back before they end.
 */
#include "engine/WebRequest.h"

#include "core/Logs.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image_write.h>

#include "RefusedPort.h"
#include "TempDir.h"
#include "engine/Image.h"
#include "engine/MainThreadQueue.h"

namespace {

using engine::WebRequest;
using Result = WebRequest::Result;
using namespace std::chrono_literals;

constexpr std::string_view kTextBody = R"(["7","3","com.example","hola","abc"])";

// Red grows with x and green with y, so a flipped or swapped axis shows up in a comparison. Both
// sides must be at least 2, because the divisors are w - 1 and h - 1. In a 64 x 48 picture the
// pixel at (30, 20) gets red 7650 / 63 = 121 and green 5100 / 47 = 108.
engine::ImageData gradient(int w, int h) {
    engine::ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The row offset is widened before multiplying, so the index is computed in size_t
            // rather than int.
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = 255;
        }
    return img;
}

std::string pngOf(const engine::ImageData& img) {
    const auto bytes = engine::Image::encodePng(img);
    return {bytes.begin(), bytes.end()};
}

std::string jpegOf(const engine::ImageData& img) {
    std::string out;
    // stb hands the file over in pieces, and the context pointer carries the string that each
    // piece is appended to. JPEG has no alpha, so the fourth channel is dropped.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, img.width, img.height, 4, img.rgba.data(), 95);
    return out;
}

// The CRC-32 that closes each PNG chunk (over its type and data).
std::uint32_t pngCrc(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const unsigned char b : bytes) {
        crc ^= b;
        // Handles one bit a round. 0 - (crc & 1) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // PNG wants the register to start as all ones and to be inverted at the end.
    return crc ^ 0xffffffffu;
}

// A well-formed PNG whose header claims 5000 x 5000 pixels: refused from the header alone.
std::string hugePngHeader() {
    // Starting from a real encoded picture keeps the signature and the other chunks valid, so only
    // the claimed size is out of the ordinary.
    std::string png = pngOf(gradient(2, 2));
    const unsigned char side[4] = {0, 0, 0x13, 0x88}; // 5000, big-endian
    // The signature takes 8 bytes, the chunk length 4 and "IHDR" 4, which puts the width at offset
    // 16 and the height at 20.
    png.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    png.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    // The checksum covers bytes 12 to 28 and is stored at 29. It has to be computed again after
    // the edit, or a decoder could refuse the file for a bad checksum instead of its size.
    const std::uint32_t crc = pngCrc(std::string_view(png).substr(12, 17)); // "IHDR" and its 13 bytes
    const unsigned char crcBytes[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                       static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    png.replace(29, 4, reinterpret_cast<const char*>(crcBytes), 4);
    return png;
}

class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keeps a proxy configured on the machine from coming between the tests and the loopback
        // server.
        WebRequest::setNoProxy("*");
        server = std::make_unique<httplib::Server>();
        auto& s = *server;
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kTextBody), "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // These 12 bytes are the body size that the 404 rows of kAnswers expect.
            res.set_content("no such page", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
            // Waits in slices of 10 ms and looks at stopping between them, so the end of the suite
            // need not sit out a long delay such as the 8 s one.
            const int ms = req.has_param("ms") ? std::atoi(req.get_param_value("ms").c_str()) : 800;
            for (int waited = 0; waited < ms && !stopping; waited += 10)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        s.Get("/exactly-max", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(WebRequest::kMaxBodyBytes, 'm'), "application/octet-stream");
        });
        s.Get("/big-announced", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, and set_content() sends the length in the header, so the
            // client can refuse before reading the body.
            res.set_content(std::string(WebRequest::kMaxBodyBytes + 1, 'b'), "application/octet-stream");
        });
        // No Content-Length: only counting while receiving can stop it.
        s.Get("/big-streamed", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 // offset counts the bytes produced so far. The
                                                 // stream ends properly at three times the limit, so
                                                 // a client that failed to cut it off would receive
                                                 // the whole body and report success, which the test
                                                 // would notice.
                                                 if (offset >= 3 * WebRequest::kMaxBodyBytes) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(64 * 1024, 'c');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // A byte every 50 ms, no Content-Length, never done: fast enough for any low-speed
        // limit, so only an overall deadline ends it.
        s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                // Returning false breaks off the endless answer, so the server thread can finish
                // when the suite ends.
                if (stopping)
                    return false;
                std::this_thread::sleep_for(50ms);
                return sink.write("t", 1);
            });
        });
        s.Get("/png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngOf(gradient(300, 200)), "image/png");
        });
        s.Get("/jpeg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(jpegOf(gradient(64, 48)), "image/jpeg");
        });
        s.Get("/huge-image",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(hugePngHeader(), "image/png"); });
        // The system picks a free port, so runs side by side do not collide.
        port = s.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // Bound means listening: connections wait in the backlog until the loop runs.
        thread = std::thread([] { server->listen_after_bind(); });
        // stop() before the loop runs is lost and the loop then never ends: wait for it.
        while (!server->is_running())
            std::this_thread::sleep_for(1ms);
    }

    // The order matters. The flag first lets waiting handlers leave their loops, then the client
    // ends its transfers, and only then is the server stopped. The thread uses the server, so it
    // is joined before the server is destroyed. Clearing the queue last removes answers that were
    // posted but not drained.
    static void TearDownTestSuite() {
        stopping = true;
        WebRequest::shutdown();
        server->stop();
        thread.join();
        server.reset();
        engine::MainThreadQueue::instance().clear();
    }

    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // The game loop's part: drain the queue until the answer is in (bounded).
    static bool waitDone(const WebRequest& r, std::chrono::milliseconds limit = 10s) {
        // The steady clock keeps the limit right even if the system time is changed meanwhile. On
        // a timeout the function returns false and leaves the request running.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!r.isDone() && std::chrono::steady_clock::now() < end) {
            engine::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(2ms);
        }
        return r.isDone();
    }

    static inline std::unique_ptr<httplib::Server> server;
    static inline std::thread thread;
    static inline int port = 0;
    // Written by the test thread and read by the server's handler threads, hence atomic.
    static inline std::atomic<bool> stopping{false};
};

TEST_F(WebRequestTest, TextAnswerArrivesOnTheMainThreadOnlyWhenTheQueueIsDrained) {
    auto req = WebRequest::getText(url("/text"));
    std::vector<std::string> calls;
    std::thread::id callbackThread;
    req->onDone([&](const WebRequest& r) {
        calls.push_back("first " + r.text());
        callbackThread = std::this_thread::get_id();
    });
    req->onDone([&](const WebRequest&) { calls.push_back("second"); });

    // However long the worker has had, nothing shows before the main thread drains.
    const auto end = std::chrono::steady_clock::now() + 5s;
    // Waits until the worker has posted its answer but does not drain it. The checks below then
    // show that a finished transfer stays invisible until the drain, not merely that it is still
    // under way.
    while (engine::MainThreadQueue::instance().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->result(), Result::InProgress);
    EXPECT_EQ(req->text(), "");
    EXPECT_TRUE(calls.empty());

    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->result(), Result::Success);
    EXPECT_EQ(req->status(), 200);
    EXPECT_EQ(req->text(), kTextBody);
    EXPECT_EQ(req->error(), "");
    EXPECT_FALSE(req->image());
    // Callbacks run in the order they were added, and the text is already in place when they do.
    EXPECT_EQ(calls, (std::vector<std::string>{"first " + req->text(), "second"}));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    bool late = false;
    req->onDone([&](const WebRequest&) { late = true; });
    EXPECT_TRUE(late) << "a callback added after the answer runs at once";
}

TEST_F(WebRequestTest, AnAnswerCallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> exceptions;
    // The sink refers to a local vector, so it is removed before the first ASSERT, which could
    // leave the test early.
    core::Logs::setSink([&](core::LogLevel level, std::string_view line) {
        if (level == core::LogLevel::Exception)
            exceptions.emplace_back(line);
    });
    auto req = WebRequest::getText(url("/text"));
    std::vector<std::string> calls;
    req->onDone([&](const WebRequest&) { calls.push_back("first"); });
    req->onDone([](const WebRequest&) { throw std::runtime_error("cannot parse"); });
    req->onDone([&](const WebRequest&) { calls.push_back("third"); });
    const bool done = waitDone(*req); // the drain is the game loop's: nothing may escape it
    core::Logs::setSink({});
    ASSERT_TRUE(done);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    // The log line names the address and the exception's text, and the throwing callback keeps
    // neither neighbour from running.
    EXPECT_EQ(exceptions, (std::vector<std::string>{"answer callback of " + url("/text") + ": cannot parse"}));
}

struct AnswerCase {
    const char* why;
    const char* path;
    WebRequest::Kind kind;
    Result result;
    long status;
    long long bodySize; // -1: any
    const char* errorPart; // "" : no error
};
// An oversize body leaves status 200 but no text, whereas a body that is no image is kept beside
// the error. For an image request the HTTP status is judged first, so the 404 page reports "Not
// Found" and not a decoding error.
const AnswerCase kAnswers[] = {
    {"a 404 keeps its body", "/missing", WebRequest::Kind::Text, Result::ProtocolError, 404, 12, "404"},
    {"a redirect is followed", "/redirect", WebRequest::Kind::Text, Result::Success, 200, kTextBody.size(), ""},
    {"a body of exactly the limit is fine", "/exactly-max", WebRequest::Kind::Text, Result::Success, 200,
     static_cast<long long>(WebRequest::kMaxBodyBytes), ""},
    {"an announced oversize body is refused", "/big-announced", WebRequest::Kind::Text, Result::DataError, 200, 0,
     "larger than 4194304"},
    {"an unannounced oversize body is cut off", "/big-streamed", WebRequest::Kind::Text, Result::DataError, 200, 0,
     "larger than 4194304"},
    {"text is no image", "/text", WebRequest::Kind::Image, Result::DataError, 200, kTextBody.size(),
     "not a PNG or JPEG"},
    {"a picture over 4096 a side is refused", "/huge-image", WebRequest::Kind::Image, Result::DataError, 200, -1,
     "4096"},
    {"an error page is not decoded", "/missing", WebRequest::Kind::Image, Result::ProtocolError, 404, 12, "Not Found"},
};

TEST_F(WebRequestTest, AnswersAndTheirErrors) {
    for (const AnswerCase& c : kAnswers) {
        auto req =
            c.kind == WebRequest::Kind::Text ? WebRequest::getText(url(c.path)) : WebRequest::getImage(url(c.path));
        ASSERT_TRUE(waitDone(*req)) << c.why;
        EXPECT_EQ(req->result(), c.result) << c.why;
        EXPECT_EQ(req->status(), c.status) << c.why;
        if (c.bodySize >= 0) {
            EXPECT_EQ(static_cast<long long>(req->text().size()), c.bodySize) << c.why;
        }
        // No row yields a picture, not even the image requests that received a full body.
        EXPECT_FALSE(req->image()) << c.why;
        if (*c.errorPart)
            EXPECT_NE(req->error().find(c.errorPart), std::string::npos) << c.why << ": " << req->error();
        else
            EXPECT_EQ(req->error(), "") << c.why;
    }
}

TEST_F(WebRequestTest, PngAndJpegBodiesAreDecoded) {
    auto png = WebRequest::getImage(url("/png"));
    auto jpeg = WebRequest::getImage(url("/jpeg"));
    ASSERT_TRUE(waitDone(*png));
    ASSERT_TRUE(waitDone(*jpeg));
    ASSERT_EQ(png->result(), Result::Success) << png->error();
    // Stops the test before an absent picture is dereferenced.
    ASSERT_TRUE(png->image());
    EXPECT_EQ(png->image()->width, 300);
    EXPECT_EQ(png->image()->height, 200);
    // PNG is lossless, so each byte must match the source.
    EXPECT_EQ(png->image()->rgba, gradient(300, 200).rgba);

    ASSERT_EQ(jpeg->result(), Result::Success) << jpeg->error();
    ASSERT_TRUE(jpeg->image());
    EXPECT_EQ(jpeg->image()->width, 64);
    EXPECT_EQ(jpeg->image()->height, 48);
    // Lossy: compare a few pixels with a tolerance.
    const auto expected = gradient(64, 48);
    // Byte offsets of the first pixel, the one at (30, 20) and the last at (63, 47). The last is 4
    // * 3071 = 12284, whose four channels end exactly at the buffer's 12288 bytes.
    for (std::size_t i : {0u, 4u * (20 * 64 + 30), 4u * (47 * 64 + 63)})
        for (std::size_t ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(jpeg->image()->rgba[i + ch], expected.rgba[i + ch], 12) << i << "/" << ch;
}

TEST_F(WebRequestTest, RefusedConnectionIsAConnectionError) {
    const std::string address = refusedAddress();
    ASSERT_FALSE(address.empty());
    auto req = WebRequest::getText(address);
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->result(), Result::ConnectionError);
    // No HTTP answer came, so there is no status to report.
    EXPECT_EQ(req->status(), 0);
    EXPECT_NE(req->error().find("connect"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "");
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
    // A refused address still finishes like any other request, with an error and no text, so a
    // caller waiting for the answer does not hang. A file address that was read would show up as
    // text.
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
        auto req = WebRequest::getText(address);
        ASSERT_TRUE(waitDone(*req)) << address;
        EXPECT_EQ(req->result(), Result::ConnectionError) << address;
        EXPECT_EQ(req->text(), "") << address;
        EXPECT_FALSE(req->error().empty()) << address;
    }
}

TEST_F(WebRequestTest, SlowAnswerStaysPendingAcrossFramesThenArrives) {
    auto req = WebRequest::getText(url("/slow?ms=800"));
    const auto start = std::chrono::steady_clock::now();
    // 20 frames of 16 ms are 320 ms, well short of the server's 800.
    for (int frame = 0; frame < 20; ++frame) { // about 0.3 s of frames
        engine::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(16ms);
    }
    EXPECT_FALSE(req->isDone());
    ASSERT_TRUE(waitDone(*req));
    // The clock starts just after the request was sent, so the bound leaves 100 ms of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms);
    EXPECT_EQ(req->result(), Result::Success);
    EXPECT_EQ(req->text(), "late");
}

TEST_F(WebRequestTest, ABodyThatTricklesForeverEndsAtTheTransferDeadline) {
    WebRequest::setTransferDeadline(1500ms);
    auto req = WebRequest::getText(url("/trickle"));
    // The limit lies far above the 1.5 s deadline, so running into it means the deadline did not
    // work.
    const bool done = waitDone(*req, 20s);
    // Put back before any ASSERT can leave the test, since the deadline is shared by all requests.
    WebRequest::setTransferDeadline(0ms);
    if (!done)
        WebRequest::shutdown(); // ends the transfer, so the next test starts clean
    ASSERT_TRUE(done) << "still receiving after 20 s";
    EXPECT_EQ(req->result(), Result::ConnectionError);
    // Leaves out the first letter to match both "Timeout" and "timeout".
    EXPECT_NE(req->error().find("imeout"), std::string::npos) << req->error();
    EXPECT_EQ(WebRequest::transferDeadline(), WebRequest::kTransferDeadline) << "0 puts the default back";
}

TEST_F(WebRequestTest, ShutdownCancelsTheTransferAndWaitingRequestsAndCanRestart) {
    auto slow = WebRequest::getText(url("/slow?ms=8000"));
    auto waiting = WebRequest::getText(url("/text"));
    // Gives the first transfer time to start. The second request, though quick, is still waiting
    // behind it when the shutdown comes, so both must end as cancelled.
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    WebRequest::shutdown();
    // The slow answer takes 8 s, so returning within 3 s shows that the transfer was broken off
    // and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Cancelled requests also answer through the queue, and one drain must be enough because
    // shutdown() has already posted them.
    engine::MainThreadQueue::instance().drain();
    for (const auto& req : {slow, waiting}) {
        ASSERT_TRUE(req->isDone());
        EXPECT_EQ(req->result(), Result::ConnectionError);
        EXPECT_EQ(req->error(), "cancelled");
    }
    // A request made after a shutdown has to bring the transfers back by itself.
    auto again = WebRequest::getText(url("/text"));
    ASSERT_TRUE(waitDone(*again));
    EXPECT_EQ(again->result(), Result::Success);
}

TEST_F(WebRequestTest, CertificatesAreVerified) {
    if (std::system("command -v openssl > /dev/null") != 0)
        GTEST_SKIP() << "no openssl command to make a certificate";
    TempDir dir;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                             key + " -out " + cert + " 2> /dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    const int tlsPort = tls.bind_to_any_port("127.0.0.1");
    std::thread tlsThread([&] { tls.listen_after_bind(); });

    auto req = WebRequest::getText("https://127.0.0.1:" + std::to_string(tlsPort) + "/");
    const bool done = waitDone(*req);
    // The server is stopped and its thread joined before the ASSERT, because destroying a thread
    // that is still joinable ends the whole program.
    tls.stop();
    tlsThread.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(req->result(), Result::ConnectionError);
    // The page must not come through when the certificate is refused.
    EXPECT_EQ(req->text(), "");
    EXPECT_NE(req->error().find("certificate"), std::string::npos) << req->error();
}

} // namespace
