// WebRequest's transport on the desktop: libcurl on one worker thread.
#include "engine/WebTransport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/MainThreadQueue.h"

namespace engine {
namespace {

// The one web worker thread. It reads only a request's url, kind, method, headers and body, which never change,
// and hands everything else back through the main-thread queue.
class WebWorker final {
public:
    // Built on the first call, whichever it is, which also initialises libcurl. The thread itself
    // starts only with the first request.
    static WebWorker& instance() {
        static WebWorker worker;
        return worker;
    }

    // The thread is started under the lock, so two callers cannot both start one. After a shutdown
    // m_thread has been moved out and is not joinable, so the next request starts a new thread.
    void enqueue(std::shared_ptr<WebRequest> request) {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            // Both flags are cleared before the thread starts: run() would otherwise see the stop
            // of an earlier shutdown and leave at once.
            m_stop = false;
            m_stopFlag = false;
            m_thread = std::thread([this] { run(); });
        }
        m_jobs.push_back(std::move(request));
        m_wake.notify_one();
    }

    // The thread is moved out under the lock but joined outside it, because run() needs m_mutex to
    // see the stop: joining with the lock held would deadlock. Without a running thread the join
    // is skipped.
    void shutdown() {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            // m_stop ends the wait in run(); m_stopFlag is polled by onProgress, so a transfer
            // under way ends early too.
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
        // Requests the worker never took are still answered, as cancelled, and with the lock
        // released.
        for (auto& request : left)
            deliver(std::move(request), cancelled());
    }

    // Takes effect with the next job: run() copies the string when it takes one, so a transfer
    // under way keeps its list.
    void setNoProxy(std::string hosts) {
        std::lock_guard lock(m_mutex);
        m_noProxy = std::move(hosts);
    }

    ~WebWorker() {
        // The worker is joined first, as its curl handle must be gone before libcurl's global
        // state is.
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

    static WebRequest::Answer cancelled() { return WebAnswers::cancelled(); }
    static void deliver(std::shared_ptr<WebRequest> request, WebRequest::Answer answer) {
        WebAnswers::deliver(std::move(request), std::move(answer));
    }

    // One handle serves every job, so connections can be reused between requests. If it cannot be
    // made the loop runs all the same and answers each request with an error.
    void run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            std::shared_ptr<WebRequest> request;
            std::string noProxy;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping, so a job queued earlier is not missed.
                // A stop wins over waiting jobs, which shutdown() then answers.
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

    // The state of one transfer, on perform()'s stack. The callbacks run inside curl_easy_perform
    // on the same thread, so only stop, set from another thread, has to be atomic.
    struct Transfer {
        std::string body;
        std::string statusLine;
        bool tooLarge = false;
        const std::atomic<bool>* stop = nullptr;
    };

    // Returning n tells libcurl to go on. The size is tested before appending, so a body of
    // exactly kMaxBodyBytes passes and one byte more ends the transfer.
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

    // Called for each header line, also those of redirects, so the last response's status line is
    // the one kept. "HTTP/1.1 404 Not Found\r\n" is stored without its line end.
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

    // A non-zero return makes curl_easy_perform give CURLE_ABORTED_BY_CALLBACK, which perform()
    // turns into a cancelled answer.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
    }

    WebRequest::Answer perform(CURL* curl, const WebRequest& request, const std::string& noProxy) {
        Transfer t;
        t.stop = &m_stopFlag;
        char errorText[CURL_ERROR_SIZE] = {};
        // Drops the previous request's options, some of which point into that call's stack, but
        // keeps open connections.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, request.url().c_str());
        // Keeps libcurl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        const bool get = request.method() == "GET";
        // For other methods a 3xx response is itself the answer.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, get ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.trustedCertificates().empty()) {
            // The request's own certificates replace the default file, and the null path keeps a
            // default directory from adding to them.
            curl_easy_setopt(curl, CURLOPT_CAINFO, request.trustedCertificates().c_str());
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        }
        // Neither a dead host, nor a stalled answer, nor one that trickles a byte at a time
        // may hold the only worker for ever.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(WebRequest::transferDeadline().count()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        // Catches a size announced up front; onBody catches a body that grows past the limit
        // unannounced.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebWorker::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WebWorker::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
        // Without this libcurl does not call onProgress, and shutdown() would have to wait for the
        // transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebWorker::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        if (!noProxy.empty())
            curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
        curl_slist* headers = nullptr;
        for (const std::string& line : request.headers())
            headers = curl_slist_append(headers, line.c_str());
        if (headers)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (!get) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method().c_str());
            // libcurl does not copy the body, so the request must outlive the transfer. The
            // explicit size lets a body with zero bytes go out whole.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.requestBody().c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.requestBody().size()));
        }

        const CURLcode rc = curl_easy_perform(curl);
        // The handle outlives this call, so it must not keep a pointer to the freed list, nor,
        // below, to errorText.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        WebRequest::Answer answer;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

        // A write error without tooLarge set falls through to the connection errors.
        if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && t.tooLarge)) {
            WebRequest::Answer tooLarge = WebAnswers::tooLarge();
            tooLarge.status = answer.status;
            return tooLarge;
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
        // A 404 also gets here: for libcurl an HTTP error status is still a completed transfer.
        return WebAnswers::received(request.kind(), answer.status, std::move(t.body), t.statusLine);
    }

    // Guards m_jobs, m_thread, m_stop and m_noProxy.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<WebRequest>> m_jobs;
    std::thread m_thread;
    bool m_stop = false;
    std::atomic<bool> m_stopFlag{false}; // read by the transfer in progress
    std::string m_noProxy;
};

} // namespace

void transport::enqueue(std::shared_ptr<WebRequest> request) { WebWorker::instance().enqueue(std::move(request)); }
void transport::shutdown() { WebWorker::instance().shutdown(); }
void transport::setNoProxy(std::string hosts) { WebWorker::instance().setNoProxy(std::move(hosts)); }

} // namespace engine
