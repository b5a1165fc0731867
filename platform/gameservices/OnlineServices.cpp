#include "platform/gameservices/OnlineServices.h"

#include "core/Logs.h"
#include "engine/DataDir.h"
#include "engine/Outbox.h"
#include "engine/WebRequest.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/OnlineAccount.h"
#include "platform/gameservices/OnlineNames.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::gameservices {
namespace {

constexpr const char* kSubmissions = "/v1/submissions";
constexpr const char* kAchievements = "/v1/achievements";

struct Waiter {
    std::int64_t seq; // answered once no entry up to this one is left
    GameServices::ResultCallback callback;
};

struct State {
    std::string url;
    std::optional<OnlineAccount> account;
    bool authenticated = false;
    // Callers waiting for the account being made: one request makes it for all of them.
    std::vector<std::function<void(bool ok, bool made)>> accountWaiters;
    bool sending = false; // an entry is in flight
    bool backingOff = false; // a retry is scheduled
    int failures = 0; // in a row
    std::vector<Waiter> waiters;
    // Answers carry the generation they were asked in; reset() makes older ones vanish.
    std::uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path accountFile() { return engine::DataDir::get() / OnlineAccount::kFileName; }

// Not the shared generator: a --seed run must still give every win an id of its own.
std::string randomId() {
    static std::random_device device;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = device();
        for (int j = 0; j < 8; ++j, bits >>= 4)
            id += kHex[bits & 0xF];
    }
    return id;
}

// Runs work on the main thread in a later frame unless reset() came first.
template <typename Work>
void later(Work work) {
    const std::uint64_t generation = state().generation;
    DelayedCalls::post(0.0, [generation, work = std::move(work)]() mutable {
        if (generation == state().generation)
            work();
    });
}

void answerLater(GameServices::ResultCallback callback, bool success) {
    later([callback = std::move(callback), success] {
        if (callback)
            callback(success);
    });
}

template <typename Done>
void request(std::string method, const std::string& path, std::string body, Done done) {
    engine::WebRequest::Send send;
    send.method = std::move(method);
    send.url = state().url + path;
    if (state().account)
        send.headers.push_back("Authorization: " + state().account->bearer());
    if (!body.empty())
        send.headers.emplace_back("Content-Type: application/json");
    send.body = std::move(body);
    const std::uint64_t generation = state().generation;
    engine::WebRequest::send(std::move(send))
        ->onDone([generation, done = std::move(done)](const engine::WebRequest& r) mutable {
            if (generation == state().generation)
                done(r);
        });
}

long statusOf(const engine::WebRequest& r) {
    return r.result() == engine::WebRequest::Result::ConnectionError ? 0 : r.status();
}

void accountSettled(bool ok, bool made) {
    auto waiters = std::move(state().accountWaiters);
    state().accountWaiters.clear();
    for (auto& done : waiters)
        done(ok, made);
}

// The account of this data folder: kept, or made now. done(true) once there is one. A
// new account is used only once its file is lasting (in the browser, once the page's store
// holds it): a win sent with an account the next start cannot read would count for a
// player no one plays again, and again for the next one.
void ensureAccount(std::function<void(bool ok, bool made)> done) {
    State& s = state();
    if (!s.account && s.accountWaiters.empty())
        s.account = OnlineAccount::load(accountFile(), s.url);
    if (s.account) {
        done(true, false);
        return;
    }
    s.accountWaiters.push_back(std::move(done));
    if (s.accountWaiters.size() > 1)
        return;
    request("POST", "/v1/accounts", {}, [](const engine::WebRequest& r) {
        const nlohmann::json json = nlohmann::json::parse(r.text(), nullptr, false);
        OnlineAccount made;
        made.service = state().url;
        if (r.status() == 201 && json.is_object() && json.value("player", nlohmann::json()).is_string() &&
            json.value("secret", nlohmann::json()).is_string()) {
            made.player = json["player"].get<std::string>();
            made.secret = json["secret"].get<std::string>();
        }
        if (!made.wellFormed()) {
            core::Logs::write(core::LogLevel::Warning,
                              "online: no account made (" + (r.error().empty() ? r.text() : r.error()) + ")");
            accountSettled(false, false);
            return;
        }
        // Should another start see none (a folder that cannot be written), the outbox still
        // goes to the account of this run: nothing is lost, only split.
        if (!made.save(accountFile())) {
            core::Logs::write(core::LogLevel::Error, "online: the account could not be kept in " +
                                                         accountFile().string() + "; it is used for this run only");
            state().account = std::move(made);
            accountSettled(true, true);
            return;
        }
        const std::uint64_t generation = state().generation;
        engine::DataDir::whenLasting([generation, made = std::move(made)]() mutable {
            if (generation != state().generation)
                return;
            core::Logs::write(core::LogLevel::Info, "online: made the account " + made.player);
            state().account = std::move(made);
            accountSettled(true, true);
        });
    });
}

void settleWaiters() {
    const std::optional<engine::OutboxEntry> first = engine::Outbox::first();
    const std::int64_t pending = first ? first->seq : std::numeric_limits<std::int64_t>::max();
    std::vector<Waiter> due;
    auto& waiters = state().waiters;
    for (auto it = waiters.begin(); it != waiters.end();) {
        if (it->seq < pending) {
            due.push_back(std::move(*it));
            it = waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiter& w : due)
        if (w.callback)
            w.callback(true);
}

void retryLater() {
    State& s = state();
    s.backingOff = true;
    ++s.failures;
    const std::uint64_t generation = s.generation;
    DelayedCalls::post(OnlineServices::backoffSeconds(s.failures), [generation] {
        if (generation != state().generation)
            return;
        state().backingOff = false;
        OnlineServices::drain();
    });
}

void send(const engine::OutboxEntry& entry) {
    request("POST", entry.path, entry.body, [entry](const engine::WebRequest& r) {
        State& s = state();
        s.sending = false;
        const long status = statusOf(r);
        switch (OnlineServices::verdict(status)) {
        case OnlineServices::Verdict::Refused:
            core::Logs::write(core::LogLevel::Warning, "online: the service refused " + entry.path + " " + entry.id +
                                                           " (" + std::to_string(status) + " " + r.text() +
                                                           "); dropped from the outbox");
            [[fallthrough]];
        case OnlineServices::Verdict::Delivered:
            engine::Outbox::remove(entry.seq);
            s.failures = 0;
            settleWaiters();
            OnlineServices::drain();
            return;
        case OnlineServices::Verdict::Retry:
            if (s.failures == 0)
                core::Logs::write(core::LogLevel::Info, "online: the service cannot take the outbox now (" +
                                                            (r.error().empty() ? std::to_string(status) : r.error()) +
                                                            "); trying again later");
            retryLater();
            return;
        }
    });
}

void queue(std::string_view path, const nlohmann::json& body, const std::string& id,
           GameServices::ResultCallback callback) {
    const bool added = engine::Outbox::add(id, path, body.dump());
    if (!added) {
        answerLater(std::move(callback), false);
        return;
    }
    state().waiters.push_back({engine::Outbox::entries().back().seq, std::move(callback)});
    OnlineServices::drain();
}

} // namespace

void OnlineServices::configure(std::string serviceUrl) {
    while (!serviceUrl.empty() && serviceUrl.back() == '/')
        serviceUrl.pop_back();
    reset();
    state().url = std::move(serviceUrl);
}

bool OnlineServices::enabled() { return !state().url.empty(); }
const std::string& OnlineServices::serviceUrl() { return state().url; }

bool OnlineServices::queueSubmission(int mode, int level, const std::vector<std::string>& lines, long long time) {
    if (!enabled())
        return false;
    const std::string id = randomId();
    const nlohmann::json body{{"id", id}, {"mode", mode}, {"level", level}, {"lines", lines}, {"time", time}};
    const bool added = engine::Outbox::add(id, kSubmissions, body.dump());
    // Inside the win's transaction: the sending starts once it has committed.
    later([] { drain(); });
    return added;
}

void OnlineServices::authenticate(GameServices::ResultCallback callback) {
    ensureAccount([callback = std::move(callback)](bool ok, bool made) mutable {
        if (!ok || made) {
            state().authenticated = ok;
            if (ok)
                drain();
            if (callback)
                callback(ok);
            return;
        }
        request("GET", "/v1/me", {}, [callback = std::move(callback)](const engine::WebRequest& r) {
            state().authenticated = r.status() == 200 && r.result() == engine::WebRequest::Result::Success;
            if (state().authenticated)
                drain();
            if (callback)
                callback(state().authenticated);
        });
    });
}

bool OnlineServices::isAuthenticated() { return state().authenticated; }

void OnlineServices::signOut() { state().authenticated = false; }

void OnlineServices::reportScore(std::string_view leaderboardId, GameServices::ResultCallback callback) {
    if (!state().authenticated || !onlineBoardName(leaderboardId)) {
        answerLater(std::move(callback), false);
        return;
    }
    const std::vector<engine::OutboxEntry> entries = engine::Outbox::entries();
    if (entries.empty()) {
        answerLater(std::move(callback), true);
        return;
    }
    state().waiters.push_back({entries.back().seq, std::move(callback)});
    drain();
}

void OnlineServices::reportProgress(std::string_view achievementId, double percent,
                                    GameServices::ResultCallback callback) {
    const auto name = onlineAchievementName(achievementId);
    // Below 100 the service has nothing to take: it keeps steps, not shares.
    if (!name || !(percent >= 100.0)) {
        answerLater(std::move(callback), false);
        return;
    }
    queue(kAchievements, {{"achievement", *name}, {"unlock", true}}, randomId(), std::move(callback));
}

void OnlineServices::incrementAchievement(std::string_view achievementId, int steps,
                                          GameServices::ResultCallback callback) {
    const auto name = onlineAchievementName(achievementId);
    if (!name || steps <= 0) {
        answerLater(std::move(callback), false);
        return;
    }
    const std::string id = randomId();
    queue(kAchievements, {{"achievement", *name}, {"steps", steps}, {"id", id}}, id, std::move(callback));
}

void OnlineServices::loadScores(std::string_view leaderboardId, GameServices::ScoresCallback callback) {
    LeaderboardScoreData data;
    data.leaderboardId = leaderboardId;
    const auto name = onlineBoardName(leaderboardId);
    if (!name || !state().authenticated || !state().account) {
        data.status = name ? ResponseStatus::NotAuthorized : ResponseStatus::UnknownLeaderboard;
        later([data, callback = std::move(callback)] {
            if (callback)
                callback(data);
        });
        return;
    }
    request("GET", "/v1/boards/" + std::string(*name) + "/me", {},
            [data, callback = std::move(callback)](const engine::WebRequest& r) mutable {
                const nlohmann::json json = nlohmann::json::parse(r.text(), nullptr, false);
                if (r.status() == 200 && json.is_object() &&
                    json.value("value", nlohmann::json()).is_number_integer() &&
                    json.value("rank", nlohmann::json()).is_number_integer()) {
                    data.status = ResponseStatus::Success;
                    Score me{data.leaderboardId,
                             state().account ? state().account->player : std::string(),
                             {},
                             json["value"].get<std::int64_t>(),
                             json["rank"].get<std::int32_t>()};
                    data.playerScore = me;
                    data.scores.push_back(std::move(me));
                    data.totalEntries = 1;
                } else if (r.status() == 404 && json.is_object() && json.value("error", "") == "no_entry") {
                    data.status = ResponseStatus::Success;
                } else {
                    data.status = ResponseStatus::InternalError;
                }
                if (callback)
                    callback(data);
            });
}

void OnlineServices::drain() {
    State& s = state();
    if (!enabled() || s.sending || s.backingOff)
        return;
    const std::optional<engine::OutboxEntry> entry = engine::Outbox::first();
    if (!entry) {
        settleWaiters();
        return;
    }
    s.sending = true;
    ensureAccount([entry = *entry](bool ok, bool) {
        if (ok) {
            // In the browser a commit lives in the page's memory until its store holds it:
            // a win the service has must be one the next start still has, or it is won and
            // sent again.
            const std::uint64_t generation = state().generation;
            engine::DataDir::whenLasting([generation, entry] {
                if (generation == state().generation)
                    send(entry);
            });
            return;
        }
        state().sending = false;
        retryLater();
    });
}

double OnlineServices::backoffSeconds(int failures) {
    double wait = 1.0;
    for (int i = 1; i < failures && wait < kMaxBackoffSeconds; ++i)
        wait *= 2.0;
    return std::min(wait, kMaxBackoffSeconds);
}

OnlineServices::Verdict OnlineServices::verdict(long status) {
    switch (status) {
    case 200:
    case 201: return Verdict::Delivered;
    // Sent again, the same entry gets the same answer: it would stay for ever.
    case 400:
    case 404:
    case 409:
    case 413:
    case 422: return Verdict::Refused;
    default: return Verdict::Retry;
    }
}

void OnlineServices::reset() {
    State& s = state();
    s.url.clear();
    s.account.reset();
    s.authenticated = false;
    s.sending = false;
    s.backingOff = false;
    s.failures = 0;
    s.waiters.clear();
    s.accountWaiters.clear();
    ++s.generation;
}

} // namespace platform::gameservices
