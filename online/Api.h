#pragma once

#include "online/RateLimiter.h"
#include "online/RedisClient.h"
#include "online/Replay.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
    std::string body; // JSON (empty for a preflight)
    std::vector<std::pair<std::string, std::string>> headers; // besides Content-Type
    std::string note; // for the log line only
};

// What lets a page on any origin call the service: a token in the Authorization header,
// never a cookie, so no credentials mode is needed and "*" is allowed.
struct Cors {
    // On every answer, refusals included, so the page can read why it was refused. The
    // server in front puts it on its own refusals too.
    static constexpr std::pair<const char*, const char*> kAllowOrigin{"Access-Control-Allow-Origin", "*"};
    static constexpr const char* kAllowMethods = "GET, POST, PUT";
    static constexpr const char* kAllowHeaders = "Authorization, Content-Type";
    // How long a browser may keep a preflight's answer (Chromium keeps it two hours at most).
    static constexpr int kMaxAgeSeconds = 86400;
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
    // The wall clock, whose UTC date says which days' dailies are taken (tests set it).
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    // The one peer whose X-Forwarded-For names the client (the front in front of us);
    // empty: the connection's peer is the client.
    std::string trustedProxy;
};

// Which days' dailies the service takes, around the daily number of its own UTC date. A
// player's local date runs up to a day ahead of UTC (UTC+14) and a day behind (UTC-12); a
// game offline for up to a week still delivers what its outbox holds. Outside the window
// the day is refused: a clock set more than that wrong would open any day's board.
struct DailyWindow {
    static constexpr std::int64_t kDaysBefore = 7;
    static constexpr std::int64_t kDaysAfter = 1;
    // A day's board is kept this long after the last day it takes submissions, for the
    // archive's reads, then Redis drops it.
    static constexpr std::int64_t kKeptDays = 30;

    // The daily number of the UTC date of t.
    [[nodiscard]] static std::int64_t today(std::chrono::system_clock::time_point t);
    [[nodiscard]] static bool takes(std::int64_t day, std::int64_t today) {
        return day >= today - kDaysBefore && day <= today + kDaysAfter;
    }
    // When the day's board expires, in Unix seconds: kKeptDays after the end of the last
    // UTC date that takes it.
    [[nodiscard]] static long long expiresAt(std::int64_t day);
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

    // An OPTIONS request is a browser's preflight: answered 204 with what the service takes,
    // whatever the path, before any limit or the store.
    void handle(const ApiRequest& request, ApiResponse& response);

private:
    ApiConfig m_config;
    std::uint64_t m_generation; // tells this Api's per-thread stores from an earlier one's
    RateLimiter m_perAccount;
    RateLimiter m_perAddress;
    RateLimiter m_accountCreation;
    RateLimiter m_recovery;
    // The problem lines of the days in the window, worked out once each: a day's puzzle
    // takes a search of its own.
    std::mutex m_dailyMutex;
    std::map<std::int64_t, std::string> m_dailyLines;

    Store& store();
    [[nodiscard]] std::string clientAddress(const ApiRequest& request) const;
    std::optional<std::string> authenticate(const ApiRequest& request, ApiResponse& response);
    void route(const ApiRequest& request, ApiResponse& response);
    // POST /v1/me/recovery and POST /v1/accounts/recover.
    void issueRecoveryCode(const std::string& player, ApiResponse& response);
    void redeem(const ApiRequest& request, const std::string& address, ApiResponse& response);
    // POST /v1/daily and the reads of /v1/daily/DAY/.
    void submitDaily(const ApiRequest& request, const std::string& player, ApiResponse& response);
    void readDaily(const ApiRequest& request, const std::string& player, ApiResponse& response);
    std::string dailyLine(std::int64_t day, std::int64_t today);
};

} // namespace online
