/*
 * Turns the outcome of an HTTP transfer into an Answer and fills the request with it on the main
 * thread. A request is built, given to the transport by start(), and stays InProgress until
 * complete() runs from MainThreadQueue. The WebAnswers functions build the possible outcomes, and
 * deliver() queues one of them. The request's fields need no lock, because complete() writes them
 * on the thread that reads them; only the deadline is shared between threads, as an atomic.
 */
#include "engine/WebRequest.h"

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/Guard.h"
#include "engine/MainThreadQueue.h"
#include "engine/WebTransport.h"

namespace engine {
namespace {

// Set on the main thread, read by the worker at each transfer's start.
std::atomic<std::int64_t> g_deadlineMs{WebRequest::kTransferDeadline.count()};

} // namespace

// The task owns the request, so the request lives until its answer is applied even if the caller
// has dropped it. The answer sits behind a shared_ptr, so copying the task never copies the body
// or picture.
void WebAnswers::deliver(std::shared_ptr<WebRequest> request, WebRequest::Answer answer) {
    auto shared = std::make_shared<WebRequest::Answer>(std::move(answer));
    MainThreadQueue::instance().post([request = std::move(request), shared] { request->complete(std::move(*shared)); });
}

WebRequest::Answer WebAnswers::cancelled() {
    WebRequest::Answer answer;
    answer.result = WebRequest::Result::ConnectionError;
    answer.error = "cancelled";
    return answer;
}

// The status stays 0 and the body empty; with the 4 MiB limit the error names 4194304 bytes.
WebRequest::Answer WebAnswers::tooLarge() {
    WebRequest::Answer answer;
    answer.result = WebRequest::Result::DataError;
    answer.error = "the body is larger than " + std::to_string(WebRequest::kMaxBodyBytes) + " bytes";
    return answer;
}

WebRequest::Answer WebAnswers::received(WebRequest::Kind kind, long status, std::string body,
                                        const std::string& statusLine) {
    WebRequest::Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    // Checked before decoding, so an image request answered with 404 keeps its body as text and
    // reports the status line, or "HTTP 404" when that is empty.
    if (status >= 400) {
        answer.result = WebRequest::Result::ProtocolError;
        answer.error = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
        return answer;
    }
    if (kind == WebRequest::Kind::Image) {
        // A view into answer.body, which must stay unchanged until decode returns.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.body.data());
        ImageResult decoded = Image::decode(std::span(bytes, answer.body.size()));
        if (!decoded.image) {
            answer.result = WebRequest::Result::DataError;
            answer.error = std::move(decoded.error);
            return answer;
        }
        answer.image = std::move(decoded.image);
    }
    answer.result = WebRequest::Result::Success;
    return answer;
}

WebRequest::WebRequest(std::string url, Kind kind) : m_url(std::move(url)), m_kind(kind) {}

std::shared_ptr<WebRequest> WebRequest::start(std::shared_ptr<WebRequest> request) {
    transport::enqueue(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::getText(std::string url) {
    // The constructor is private, so make_shared cannot reach it.
    return start(std::shared_ptr<WebRequest>(new WebRequest(std::move(url), Kind::Text)));
}

std::shared_ptr<WebRequest> WebRequest::getImage(std::string url) {
    return start(std::shared_ptr<WebRequest>(new WebRequest(std::move(url), Kind::Image)));
}

std::shared_ptr<WebRequest> WebRequest::send(Send request) {
    std::shared_ptr<WebRequest> r(new WebRequest(std::move(request.url), Kind::Text));
    // Every field is set before start(), since the worker may read the request once it is
    // enqueued.
    r->m_method = std::move(request.method);
    r->m_headers = std::move(request.headers);
    r->m_requestBody = std::move(request.body);
    r->m_trustedCertificates = std::move(request.trustedCertificates);
    return start(std::move(r));
}

void WebRequest::complete(Answer answer) {
    // Set before the callbacks run, so isDone() is already true inside them.
    m_result = answer.result;
    m_status = answer.status;
    m_body = std::move(answer.body);
    m_image = std::move(answer.image);
    m_error = std::move(answer.error);
    // A callback may add further callbacks; they run at once, since the request is done.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& callback : callbacks)
        guarded([&] { callback(*this); }, [this] { return "answer callback of " + m_url; });
}

void WebRequest::onDone(std::function<void(const WebRequest&)> callback) {
    if (!callback)
        return;
    if (isDone())
        callback(*this);
    else
        m_callbacks.push_back(std::move(callback));
}

void WebRequest::setNoProxy(std::string hosts) { transport::setNoProxy(std::move(hosts)); }

void WebRequest::setTransferDeadline(std::chrono::milliseconds deadline) {
    // A count of 0 or less becomes 60000 ms.
    g_deadlineMs.store(deadline.count() >= 1 ? deadline.count() : kTransferDeadline.count());
}

std::chrono::milliseconds WebRequest::transferDeadline() { return std::chrono::milliseconds(g_deadlineMs.load()); }

void WebRequest::shutdown() { transport::shutdown(); }

} // namespace engine
