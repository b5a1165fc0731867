#pragma once

#include "http/HttpServer.h"
#include "online/Api.h"

namespace onlinehttp {

// Answers one HTTP request with the service's API: the request's method, path, query, peer,
// Authorization and X-Forwarded-For go in, the API's status, JSON body, headers and log
// note come out. The one wiring between the two, for the service's program and for the
// tests that host the API in process.
void answer(online::Api& api, const httpd::HttpRequest& request, httpd::HttpResponse& response);

} // namespace onlinehttp
