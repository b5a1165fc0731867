/*
 * Copies an HTTP request into the API's own request type, runs the API's handler once and moves
 * the result into the HTTP response, so the handler works on types of its own and nothing is kept
 * between calls.
 */
#include "ApiOverHttp.h"

#include <utility>

namespace onlinehttp {

void answer(online::Api& api, const httpd::HttpRequest& request, httpd::HttpResponse& response) {
    online::ApiRequest in;
    in.method = request.method;
    in.path = request.path;
    in.query = request.params;
    in.remoteAddress = request.remoteAddress;
    if (const auto auth = request.header("authorization"))
        in.authorization = *auth;
    if (const auto forwarded = request.header("x-forwarded-for"))
        in.forwardedFor = *forwarded;
    in.body = request.body;
    online::ApiResponse out;
    api.handle(in, out);
    response.status = out.status;
    response.contentType = "application/json";
    response.body = std::move(out.body);
    response.headers = std::move(out.headers);
    response.note = std::move(out.note);
}

} // namespace onlinehttp
