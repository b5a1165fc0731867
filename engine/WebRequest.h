#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace engine {

// One HTTP(S) request (a GET, or a write with a body), run by libcurl on the engine's single web worker thread (in the browser,
// by the page's fetch, whose answer comes back on the main thread). The answer is
// handed to the main thread through MainThreadQueue: until the queue is drained after the
// transfer ends, isDone() is false and every other getter reads empty, so main-thread code
// never sees a half-filled request. TLS certificates and host names are always verified.
// Redirects are followed (up to 10, http and https only). A transfer that has not ended
// within the transfer deadline is a ConnectionError, however steadily its bytes trickle in.
//
//   auto req = engine::WebRequest::getText(url);
//   req->onDone([](const engine::WebRequest& r) { ... });    // runs on the main thread
class WebRequest final {
public:
    // A body larger than this is an error and is never held in memory: a larger announced
    // Content-Length is refused before receiving, and a body that grows past it is cut off.
    static constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;
    // From the request's start on the worker to its last byte: 4 MiB in 60 s is a line of
    // about 0.6 Mbit/s, slower than any the game is played on.
    static constexpr std::chrono::milliseconds kTransferDeadline{60'000};

    enum class Kind { Text, Image };
    enum class Result {
        InProgress,
        Success, // an answer with a 1xx-3xx status (and, for images, a decoded picture)
        ConnectionError, // no answer: refused, unresolved, TLS failure, timeout, cancelled
        ProtocolError, // an answer with status 400 or higher; its body is kept
        DataError, // an answer whose body is too large, or an image that cannot be decoded
    };

    static std::shared_ptr<WebRequest> getText(std::string url);
    static std::shared_ptr<WebRequest> getImage(std::string url);

    // A text request of any method with its own header lines ("Name: value") and body. A
    // method other than GET follows no redirect: a 3xx would turn the write into a GET.
    // Header values may hold secrets: nothing here logs them.
    struct Send {
        std::string method = "GET";
        std::string url;
        std::vector<std::string> headers;
        std::string body;
        // A PEM file of the certificates an https answer must chain to, in place of the
        // system's (a private deployment's own authority); empty: the system's.
        std::string trustedCertificates;
    };
    static std::shared_ptr<WebRequest> send(Send request);

    [[nodiscard]] const std::string& url() const { return m_url; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::string& method() const { return m_method; }
    [[nodiscard]] const std::vector<std::string>& headers() const { return m_headers; }
    [[nodiscard]] const std::string& requestBody() const { return m_requestBody; }
    [[nodiscard]] const std::string& trustedCertificates() const { return m_trustedCertificates; }
    [[nodiscard]] bool isDone() const { return m_result != Result::InProgress; }
    [[nodiscard]] Result result() const { return m_result; }
    [[nodiscard]] long status() const { return m_status; } // 0 when no answer came
    [[nodiscard]] const std::string& text() const { return m_body; } // the body, for either kind
    [[nodiscard]] const std::optional<ImageData>& image() const { return m_image; }
    [[nodiscard]] const std::string& error() const { return m_error; } // empty on success

    // Runs callback on the main thread once the answer is in; at once when it already is.
    // Callbacks run in the order they were added.
    void onDone(std::function<void(const WebRequest&)> callback);

    // Proxy bypass list handed to CURLOPT_NOPROXY for every later request; tests pass "*"
    // so loopback servers are reached even when the environment names a proxy.
    static void setNoProxy(std::string hosts);
    // The deadline of every later transfer (the desktop's; the browser keeps its own
    // watch); tests shorten it. Values under one millisecond mean kTransferDeadline.
    static void setTransferDeadline(std::chrono::milliseconds deadline);
    [[nodiscard]] static std::chrono::milliseconds transferDeadline();
    // Stops the worker: the transfer in progress is aborted and waiting requests are
    // dropped; each of them answers ConnectionError "cancelled" through the queue. The next
    // request starts the worker again. Also runs at exit.
    static void shutdown();

    // What the worker hands back; applied on the main thread.
    struct Answer {
        Result result = Result::ConnectionError;
        long status = 0;
        std::string body;
        std::optional<ImageData> image;
        std::string error;
    };

private:
    friend struct WebAnswers;
    WebRequest(std::string url, Kind kind);
    static std::shared_ptr<WebRequest> start(std::shared_ptr<WebRequest> request);
    void complete(Answer answer);

    std::string m_url;
    Kind m_kind;
    std::string m_method = "GET";
    std::vector<std::string> m_headers;
    std::string m_requestBody;
    std::string m_trustedCertificates;
    Result m_result = Result::InProgress;
    long m_status = 0;
    std::string m_body;
    std::optional<ImageData> m_image;
    std::string m_error;
    std::vector<std::function<void(const WebRequest&)>> m_callbacks;
};

} // namespace engine
