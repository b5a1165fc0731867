// WebRequest's transport in the browser: the page's fetch. It runs on the main thread like
// everything else there, and its answers still go through the main-thread queue, so a
// request completes at the start of a frame exactly as on the desktop.
#include "engine/WebTransport.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>

namespace engine {
namespace {

std::map<int, std::shared_ptr<WebRequest>>& inFlight() {
    static std::map<int, std::shared_ptr<WebRequest>> m;
    return m;
}

// Reads the body as a stream and stops at the cap, so a large body is never held; a stall
// of 60 s with nothing received ends the transfer like curl's low-speed limit, and so does
// the whole transfer's deadline, as CURLOPT_TIMEOUT ends a body that trickles. Only http
// and https are fetched, and a GET's redirects are followed by the browser (which also
// allows no other schemes). Another method follows none, as on the desktop; the browser
// shows a redirect it did not follow as an opaque answer, so it reads as no answer. The
// header lines are "Name: value", one to a line of headerText. No cookies or other
// credentials go along: a service is told who the player is by its Authorization header.
// clang-format off
EM_JS(void, ts_fetch, (int id, const char* urlText, const char* methodText, const char* headerText,
                       const char* bodyBytes, int bodyLength, int maxBytes, int deadlineMs), {
    const url = UTF8ToString(urlText);
    const method = UTF8ToString(methodText);
    const headers = new Headers();
    // Only the name of a refused line is told: its value may be a secret.
    let refusedHeader = null;
    for (const line of UTF8ToString(headerText).split("\n")) {
        if (line === "")
            continue;
        const colon = line.indexOf(":");
        try {
            headers.append(colon > 0 ? line.slice(0, colon).trim() : "", line.slice(colon + 1).trim());
        } catch (e) {
            refusedHeader = colon > 0 ? line.slice(0, colon) : "(a line without a name)";
        }
    }
    // Copied out of the heap now: the request is sent after this call returns.
    const sent = method === "GET" || method === "HEAD" ? undefined : HEAPU8.slice(bodyBytes, bodyBytes + bodyLength);
    const t = Module.targetsix_fetches || (Module.targetsix_fetches = {});
    const controller = new AbortController();
    t[id] = controller;
    const answer = function(kind, status, statusText, chunks, length, message) {
        if (!(id in t))
            return;
        delete t[id];
        const body = _malloc(Math.max(length, 1));
        let at = 0;
        for (const c of chunks) {
            HEAPU8.set(c, body + at);
            at += c.length;
        }
        const st = allocateUTF8(statusText || "");
        const msg = allocateUTF8(message || "");
        Module._ts_fetch_answer(id, kind, status, st, body, length, msg);
    };
    let scheme = "";
    try {
        scheme = new URL(url).protocol;
    } catch (e) {
        answer(0, 0, "", [], 0, "not a URL: " + url);
        return;
    }
    if (scheme !== "http:" && scheme !== "https:") {
        answer(0, 0, "", [], 0, "only http and https are fetched");
        return;
    }
    if (refusedHeader !== null) {
        answer(0, 0, "", [], 0, "a header the browser does not send: " + refusedHeader);
        return;
    }
    let stall = 0;
    const watch = function() {
        clearTimeout(stall);
        stall = setTimeout(
            function() {
                controller.abort();
                answer(0, 0, "", [], 0, "no data for 60 s");
            },
            60000);
    };
    watch();
    const deadline = setTimeout(
        function() {
            clearTimeout(stall);
            controller.abort();
            answer(0, 0, "", [], 0, "the transfer took longer than " + deadlineMs + " ms");
        },
        deadlineMs);
    const follow = method === "GET" || method === "HEAD";
    fetch(url, {method : method, headers : headers, body : sent, signal : controller.signal,
                redirect : follow ? "follow" : "manual", cache : "no-store", credentials : "omit"})
        .then(async function(response) {
            if (response.type === "opaqueredirect") {
                clearTimeout(stall);
                clearTimeout(deadline);
                answer(0, 0, "", [], 0, "the answer was a redirect, which a " + method + " does not follow");
                return;
            }
            const announced = Number(response.headers.get("Content-Length"));
            if (announced > maxBytes) {
                controller.abort();
                answer(2, response.status, "", [], 0, "");
                return;
            }
            const reader = response.body.getReader();
            const chunks = [];
            let length = 0;
            for (;;) {
                const r = await reader.read();
                if (r.done)
                    break;
                watch();
                length += r.value.length;
                if (length > maxBytes) {
                    controller.abort();
                    answer(2, response.status, "", [], 0, "");
                    return;
                }
                chunks.push(r.value);
            }
            clearTimeout(stall);
            clearTimeout(deadline);
            const line = response.statusText ? "HTTP " + response.status + " " + response.statusText : "";
            answer(1, response.status, line, chunks, length, "");
        })
        .catch(function(e) {
            clearTimeout(stall);
            clearTimeout(deadline);
            answer(0, 0, "", [], 0, String(e));
        });
});
// clang-format on

// clang-format off
EM_JS(void, ts_fetch_abort_all, (), {
    const t = Module.targetsix_fetches || {};
    for (const id in t)
        t[id].abort();
    Module.targetsix_fetches = {};
});
// clang-format on

} // namespace

void transport::enqueue(std::shared_ptr<WebRequest> request) {
    std::string headerText;
    for (const std::string& line : request->headers()) {
        // A line break inside one would be a second header line to the page.
        if (line.find_first_of("\r\n") != std::string::npos) {
            WebRequest::Answer refused;
            refused.error = "a header line holds a line break";
            WebAnswers::deliver(std::move(request), std::move(refused));
            return;
        }
        headerText += line + "\n";
    }
    static int lastId = 0;
    const int id = ++lastId;
    const std::shared_ptr<WebRequest> held = request;
    inFlight()[id] = std::move(request);
    // The request's strings never change, and ts_fetch copies what it needs before it returns.
    ts_fetch(id, held->url().c_str(), held->method().c_str(), headerText.c_str(), held->requestBody().data(),
             static_cast<int>(held->requestBody().size()), static_cast<int>(WebRequest::kMaxBodyBytes),
             static_cast<int>(WebRequest::transferDeadline().count()));
}

void transport::shutdown() {
    ts_fetch_abort_all();
    auto left = std::move(inFlight());
    inFlight().clear();
    for (auto& [id, request] : left)
        WebAnswers::deliver(std::move(request), WebAnswers::cancelled());
}

// The browser applies its own proxy settings; there is nothing to bypass.
void transport::setNoProxy(std::string) {}

} // namespace engine

// kind: 0 no answer (message says why), 1 a whole body, 2 a body over the cap. Every
// pointer was allocated for this call and is freed here.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_fetch_answer(int id, int kind, int status, char* statusLine, char* body,
                                                     int length, char* message) {
    using namespace engine;
    std::string line(statusLine), why(message), bytes(body, static_cast<std::size_t>(length));
    std::free(statusLine);
    std::free(message);
    std::free(body);
    auto& all = inFlight();
    const auto it = all.find(id);
    if (it == all.end())
        return;
    auto request = std::move(it->second);
    all.erase(it);
    WebRequest::Answer answer;
    if (kind == 1) {
        answer = WebAnswers::received(request->kind(), status, std::move(bytes), line);
    } else if (kind == 2) {
        answer = WebAnswers::tooLarge();
        answer.status = status;
    } else {
        answer.result = WebRequest::Result::ConnectionError;
        answer.error = why;
    }
    WebAnswers::deliver(std::move(request), std::move(answer));
}
