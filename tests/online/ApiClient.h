#pragma once

#include "online/Api.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

// Calls the API in process, as the HTTP front would, and reads its JSON answers.
namespace online::testing {

struct Answer {
    int status = 0;
    nlohmann::json body;
    std::vector<std::pair<std::string, std::string>> headers;

    // Every value of the headers of that name, as the service wrote the name.
    [[nodiscard]] std::vector<std::string> header(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& [n, v] : headers)
            if (n == name)
                values.push_back(v);
        return values;
    }
};

struct ApiClient {
    explicit ApiClient(Api& service, std::string bearer = {}, std::string peer = "127.0.0.1",
                       std::string forwarded = {})
        : api(service), token(std::move(bearer)), remote(std::move(peer)), forwardedFor(std::move(forwarded)) {}

    Api& api;
    std::string token; // "player.secret"
    std::string remote;
    std::string forwardedFor;

    Answer call(const std::string& method, const std::string& path, const std::string& body = {},
                std::vector<std::pair<std::string, std::string>> query = {}) const {
        ApiRequest request;
        request.method = method;
        request.path = path;
        request.query = std::move(query);
        request.body = body;
        request.remoteAddress = remote;
        request.forwardedFor = forwardedFor;
        if (!token.empty())
            request.authorization = "Bearer " + token;
        ApiResponse response;
        api.handle(request, response);
        return {response.status, nlohmann::json::parse(response.body, nullptr, false), std::move(response.headers)};
    }

    // A new account; this client speaks for it from now on.
    std::string signUp() {
        const Answer a = call("POST", "/v1/accounts");
        if (a.status != 201)
            return {};
        token = a.body["player"].get<std::string>() + "." + a.body["secret"].get<std::string>();
        return a.body["player"].get<std::string>();
    }

    [[nodiscard]] std::string player() const { return token.substr(0, token.find('.')); }

    Answer submit(const std::string& id, int mode, int level, const std::vector<std::string>& lines,
                  long long time) const {
        const nlohmann::json body{{"id", id}, {"mode", mode}, {"level", level}, {"lines", lines}, {"time", time}};
        return call("POST", "/v1/submissions", body.dump());
    }
};

// Real wins of the game's lists: mode 1 level 1 ("25 * 8 = 200", 10500 less the time) and
// mode 4 level 3 (four lines: 15000 less the time).
inline const std::vector<std::string> kEasyOneWin{"25 * 8 = 200"};
inline const std::vector<std::string> kInsaneThreeWin{"25 * 5 = 125", "125 * 4 = 500", "8 / 4 = 2", "500 - 2 = 498"};

} // namespace online::testing
