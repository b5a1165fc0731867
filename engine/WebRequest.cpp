#include "engine/WebRequest.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

#include <curl/curl.h>

#include "engine/Guard.h"
#include "engine/MainThreadQueue.h"

namespace engine {

// The one web worker thread. It reads only a request's url and kind, which never change,
// and hands everything else back through the main-thread queue.
class WebWorker final {
public:
    static WebWorker& instance() {
        static WebWorker worker;
        return worker;
    }

    void enqueue(std::shared_ptr<WebRequest> request) {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_stop = false;
            m_stopFlag = false;
            m_thread = std::thread([this] { run(); });
        }
        m_jobs.push_back(std::move(request));
        m_wake.notify_one();
    }

    void shutdown() {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_stopFlag = true;
            m_wake.notify_one();
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
        std::deque<std::shared_ptr<WebRequest>> left;
        {
            std::lock_guard lock(m_mutex);
            left.swap(m_jobs);
        }
        for (auto& request : left)
            deliver(std::move(request), cancelled());
    }

    void setNoProxy(std::string hosts) {
        std::lock_guard lock(m_mutex);
        m_noProxy = std::move(hosts);
    }

    ~WebWorker() {
        shutdown();
        curl_global_cleanup();
    }

private:
    WebWorker() {
        // Answers are posted until the worker is gone, so the queue must outlive it:
        // constructed first, it is destroyed last.
        MainThreadQueue::instance();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    static WebRequest::Answer cancelled() {
        WebRequest::Answer answer;
        answer.result = WebRequest::Result::ConnectionError;
        answer.error = "cancelled";
        return answer;
    }

    static void deliver(std::shared_ptr<WebRequest> request, WebRequest::Answer answer) {
        auto shared = std::make_shared<WebRequest::Answer>(std::move(answer));
        MainThreadQueue::instance().post(
            [request = std::move(request), shared] { request->complete(std::move(*shared)); });
    }

    void run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            std::shared_ptr<WebRequest> request;
            std::string noProxy;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    break;
                request = std::move(m_jobs.front());
                m_jobs.pop_front();
                noProxy = m_noProxy;
            }
            WebRequest::Answer answer = curl ? perform(curl, *request, noProxy) : cancelled();
            if (!curl)
                answer.error = "the HTTP client could not start";
            deliver(std::move(request), std::move(answer));
        }
        curl_easy_cleanup(curl);
    }

    struct Transfer {
        std::string body;
        std::string statusLine;
        bool tooLarge = false;
        const std::atomic<bool>* stop = nullptr;
    };

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->body.size() + n > WebRequest::kMaxBodyBytes) {
            t->tooLarge = true;
            return 0; // curl ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            t->statusLine = line;
        }
        return n;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
    }

    WebRequest::Answer perform(CURL* curl, const WebRequest& request, const std::string& noProxy) {
        Transfer t;
        t.stop = &m_stopFlag;
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, request.url().c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // No overall time limit, but neither a dead host nor a stalled answer may hold the
        // only worker for ever.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebWorker::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WebWorker::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebWorker::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        if (!noProxy.empty())
            curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());

        const CURLcode rc = curl_easy_perform(curl);
        WebRequest::Answer answer;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

        if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && t.tooLarge)) {
            answer.result = WebRequest::Result::DataError;
            answer.error = "the body is larger than " + std::to_string(WebRequest::kMaxBodyBytes) + " bytes";
            return answer;
        }
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return cancelled();
        if (rc != CURLE_OK) {
            answer.result = WebRequest::Result::ConnectionError;
            answer.error = curl_easy_strerror(rc);
            if (errorText[0])
                answer.error += std::string(": ") + errorText;
            return answer;
        }
        answer.body = std::move(t.body);
        if (answer.status >= 400) {
            answer.result = WebRequest::Result::ProtocolError;
            answer.error = t.statusLine.empty() ? "HTTP " + std::to_string(answer.status) : t.statusLine;
            return answer;
        }
        if (request.kind() == WebRequest::Kind::Image) {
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

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<WebRequest>> m_jobs;
    std::thread m_thread;
    bool m_stop = false;
    std::atomic<bool> m_stopFlag{false}; // read by the transfer in progress
    std::string m_noProxy;
};

WebRequest::WebRequest(std::string url, Kind kind) : m_url(std::move(url)), m_kind(kind) {}

std::shared_ptr<WebRequest> WebRequest::start(std::string url, Kind kind) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), kind));
    WebWorker::instance().enqueue(request);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::getText(std::string url) { return start(std::move(url), Kind::Text); }

std::shared_ptr<WebRequest> WebRequest::getImage(std::string url) { return start(std::move(url), Kind::Image); }

void WebRequest::complete(Answer answer) {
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

void WebRequest::setNoProxy(std::string hosts) { WebWorker::instance().setNoProxy(std::move(hosts)); }

void WebRequest::shutdown() { WebWorker::instance().shutdown(); }

} // namespace engine
