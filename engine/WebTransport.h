#pragma once

#include "engine/WebRequest.h"

#include <memory>
#include <string>

// What a transport of WebRequest (libcurl on the desktop, fetch in the browser) shares
// with the request itself. Not for use outside engine/.
namespace engine {

// The transport's side: one implementation per platform.
namespace transport {
void enqueue(std::shared_ptr<WebRequest> request);
void shutdown();
void setNoProxy(std::string hosts);
} // namespace transport

struct WebAnswers {
    // Hands the answer to the main thread; the request is completed when the queue drains.
    static void deliver(std::shared_ptr<WebRequest> request, WebRequest::Answer answer);
    static WebRequest::Answer cancelled();
    static WebRequest::Answer tooLarge();
    // The answer for a body that arrived whole: status >= 400 keeps the body as a protocol
    // error; an image is decoded, and one that cannot be is a data error.
    static WebRequest::Answer received(WebRequest::Kind kind, long status, std::string body,
                                       const std::string& statusLine);
};

} // namespace engine
