#pragma once

#include "online/RateLimiter.h"
#include "online/RedisClient.h"
#include "online/Replay.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace online {

class Store;

// What the API reads of an HTTP request; the server in front fills it.
struct ApiRequest {
    std::string method;
    std::string path; // decoded, without the query
    std::vector<std::pair<std::string, std::string>> query;
    std::string authorization;
    std::string forwardedFor; // X-Forwarded-For, as sent
    std::string remoteAddress; // the peer of the connection
    std::string body;
};

struct ApiResponse {
    int status = 200;
    std::string body; // JSON
    std::string note; // for the log line only
};

struct ApiConfig {
    RedisClient::Options redis;
    int shards = 1;
    LevelLists levels;
    double accountRate = 20; // requests per second, per account
    double accountBurst = 60;
    double addressRate = 200; // requests per second, per address
    double addressBurst = 400;
    double accountCreationRate = 0.2; // new accounts per second, per address
    double accountCreationBurst = 10;
    double recoveryRate = 0.2; // recovery code attempts per second, per address
    double recoveryBurst = 10;
    // The one peer whose X-Forwarded-For names the client (the front in front of us);
    // empty: the connection's peer is the client.
    std::string trustedProxy;
};

// The service's requests, answered against Redis. handle() is called from several event
// loops at once: each thread gets a Store (a Redis connection per node) of its own, and
// only the rate limiters are shared.
class Api {
public:
    explicit Api(ApiConfig config);
    ~Api();
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    void handle(const ApiRequest& request, ApiResponse& response);

private:
    ApiConfig m_config;
    std::uint64_t m_generation; // tells this Api's per-thread stores from an earlier one's
    RateLimiter m_perAccount;
    RateLimiter m_perAddress;
    RateLimiter m_accountCreation;
    RateLimiter m_recovery;

    Store& store();
    [[nodiscard]] std::string clientAddress(const ApiRequest& request) const;
    std::optional<std::string> authenticate(const ApiRequest& request, ApiResponse& response);
    void route(const ApiRequest& request, ApiResponse& response);
    // POST /v1/me/recovery and POST /v1/accounts/recover.
    void issueRecoveryCode(const std::string& player, ApiResponse& response);
    void redeem(const ApiRequest& request, const std::string& address, ApiResponse& response);
};

} // namespace online
