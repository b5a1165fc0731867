/*
 * Keeps what the player achieves in the outbox and sends it to the online service one entry at a
 * time, and loads boards, ranks, achievements and the profile for the screens. Writes go through
 * the outbox and drain(), which gets an account first, sends the first entry and then either moves
 * on or waits and retries; loads go straight to the service and need a signed-in account. All of
 * it shares one State, whose generation number ties each pending callback to the configuration it
 * was started under. configure() must come first: without a service address nothing is queued as a
 * win or sent.
 */
#include "platform/gameservices/OnlineServices.h"

#include "core/Logs.h"
#include "engine/DataDir.h"
#include "engine/Outbox.h"
#include "engine/WebRequest.h"
#include "platform/DelayedCalls.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/OnlineAccount.h"
#include "platform/gameservices/OnlineNames.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::gameservices {
namespace {

constexpr const char* kSubmissions = "/v1/submissions";
constexpr const char* kAchievements = "/v1/achievements";
// Also the start of the path under which loadDailyRank asks for the player's rank on a day.
constexpr const char* kDaily = "/v1/daily";

// A caller to be told when part of the outbox has gone. It hears true once its entry has left the
// outbox, whether the service took the entry or refused it.
struct Waiter {
    std::int64_t seq; // answered once no entry up to this one is left
    GameServices::ResultCallback callback;
};

// Everything that outlives a single call. reset() empties the fields one by one but lets the
// generation grow, so a new field needs a line there too.
struct State {
    std::string url;
    std::string trustedCertificates;
    // Empty until ensureAccount loads or makes one, or a recovery code brings one. It can be set
    // while authenticated is false.
    std::optional<OnlineAccount> account;
    // Guards what the screens load, not the outbox: drain() sends as soon as there is an account,
    // also after signOut().
    bool authenticated = false;
    // Callers waiting for the account being made: one request makes it for all of them.
    std::vector<std::function<void(bool ok, bool made)>> accountWaiters;
    // Set before the account is asked for, so it also covers the time in which the account is
    // being made.
    bool sending = false; // an entry is in flight
    bool backingOff = false; // a retry is scheduled
    // Sets the length of the next wait; a delivered or refused entry puts it back to 0.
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
    // Four draws of 32 bits, each written as eight hex digits, give an id of 32 characters.
    static std::random_device device;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = device();
        // Takes the lowest four bits first, so a draw of 0x12 is written as "21000000". The order
        // does not matter for an id.
        for (int j = 0; j < 8; ++j, bits >>= 4)
            id += kHex[bits & 0xF];
    }
    return id;
}

// Runs work on the main thread in a later frame unless reset() came first.
template <typename Work>
void later(Work work) {
    // The number is copied now and compared when the call comes due; reset() raises the live one,
    // so work posted before it no longer matches.
    const std::uint64_t generation = state().generation;
    DelayedCalls::post(0.0, [generation, work = std::move(work)]() mutable {
        if (generation == state().generation)
            work();
    });
}

// Gives an answer that is known at once in a later frame all the same, so a caller's callback does
// not run inside the call it was passed to. After a reset() it is not called at all.
void answerLater(GameServices::ResultCallback callback, bool success) {
    later([callback = std::move(callback), success] {
        if (callback)
            callback(success);
    });
}

// Sends one request under the current account and hands the answer to done, unless reset() came in
// between. Callers therefore need no generation check of their own inside done, but must not count
// on done being called.
template <typename Done>
void request(std::string method, const std::string& path, std::string body, Done done) {
    engine::WebRequest::Send send;
    send.method = std::move(method);
    send.url = state().url + path;
    // Depends on the account alone, not on authenticated. The request that makes an account goes
    // out without this header, since there is none yet.
    if (state().account)
        send.headers.push_back("Authorization: " + state().account->bearer());
    if (!body.empty())
        send.headers.emplace_back("Content-Type: application/json");
    send.body = std::move(body);
    send.trustedCertificates = state().trustedCertificates;
    const std::uint64_t generation = state().generation;
    engine::WebRequest::send(std::move(send))
        ->onDone([generation, done = std::move(done)](const engine::WebRequest& r) mutable {
            if (generation == state().generation)
                done(r);
        });
}

// 0 stands for no answer at all. verdict() turns it into Retry and outcomeOf() into Offline.
long statusOf(const engine::WebRequest& r) {
    return r.result() == engine::WebRequest::Result::ConnectionError ? 0 : r.status();
}

void accountSettled(bool ok, bool made) {
    // Taken out of the state before the first call: a callback may come back to ensureAccount and
    // add a waiter, which would otherwise change the list while it is being walked.
    auto waiters = std::move(state().accountWaiters);
    // A moved-from vector has no promised content, and ensureAccount reads an empty list as "no
    // request under way".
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
    // The file is read only when no account is being made. While one is, its file may already be
    // written but not yet lasting, and reading it here would put the account to use too early.
    if (!s.account && s.accountWaiters.empty())
        s.account = OnlineAccount::load(accountFile(), s.url);
    // Here done runs before this function returns, so a caller must have its own state in order
    // before it calls.
    if (s.account) {
        done(true, false);
        return;
    }
    // The first waiter sends the request and later ones only join the list, so two calls in a row
    // make one account, not two.
    s.accountWaiters.push_back(std::move(done));
    if (s.accountWaiters.size() > 1)
        return;
    request("POST", "/v1/accounts", {}, [](const engine::WebRequest& r) {
        // Parsing without exceptions: text that is not JSON gives a value that is no object, which
        // the checks below turn away.
        const nlohmann::json json = nlohmann::json::parse(r.text(), nullptr, false);
        OnlineAccount made;
        made.service = state().url;
        // is_object() has to come first, as value() throws on anything else. A missing field comes
        // back as null and so fails is_string().
        if (r.status() == 201 && json.is_object() && json.value("player", nlohmann::json()).is_string() &&
            json.value("secret", nlohmann::json()).is_string()) {
            made.player = json["player"].get<std::string>();
            made.secret = json["secret"].get<std::string>();
        }
        // A bad answer arrives here with player and secret still empty, so this check ends that
        // case as well as odd values from the service.
        if (!made.wellFormed()) {
            core::Logs::write(core::LogLevel::Warning,
                              "online: no account made (" + (r.error().empty() ? r.text() : r.error()) + ")");
            // This also empties the list, so the next call to ensureAccount sends a new request.
            accountSettled(false, false);
            return;
        }
        if (state().account) { // a redeemed code signed this folder in meanwhile: it stays
            accountSettled(true, false);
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
        // The wait for lasting storage does not go through request(), so it has to carry and check
        // the generation itself.
        const std::uint64_t generation = state().generation;
        engine::DataDir::whenLasting([generation, made = std::move(made)]() mutable {
            if (generation != state().generation)
                return;
            if (state().account) { // as above, while the new file was being made lasting
                accountSettled(true, false);
                return;
            }
            core::Logs::write(core::LogLevel::Info, "online: made the account " + made.player);
            // Set before the waiters are told, because they send requests at once and request()
            // takes the bearer from here.
            state().account = std::move(made);
            accountSettled(true, true);
        });
    });
}

// Answers each waiter whose entries have all left the outbox. With waiters at 3 and 5 and entry 4
// now first, the one at 3 is answered and the one at 5 stays.
void settleWaiters() {
    const std::optional<engine::OutboxEntry> first = engine::Outbox::first();
    // An empty outbox counts as the highest number there is, so that every waiter lies below it
    // and is answered.
    const std::int64_t pending = first ? first->seq : std::numeric_limits<std::int64_t>::max();
    // Collected first and called after the loop: a callback may queue something or call reset(),
    // and both change the list being walked.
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

// Stops sending until a timer runs out. The failure is counted before the wait is worked out, so
// the first one in a row waits backoffSeconds(1), one second.
void retryLater() {
    State& s = state();
    s.backingOff = true;
    ++s.failures;
    const std::uint64_t generation = s.generation;
    DelayedCalls::post(OnlineServices::backoffSeconds(s.failures), [generation] {
        if (generation != state().generation)
            return;
        // Must be cleared before drain(), which returns at once while it is set.
        state().backingOff = false;
        OnlineServices::drain();
    });
}

// Sends one entry and decides from the status what becomes of it. Every way out either calls
// drain() for the next entry or schedules a retry, so the outbox does not come to a halt after an
// answer.
void send(const engine::OutboxEntry& entry) {
    request("POST", entry.path, entry.body, [entry](const engine::WebRequest& r) {
        State& s = state();
        // Cleared first, since the drain() further down would otherwise take this finished entry
        // as still in flight.
        s.sending = false;
        const long status = statusOf(r);
        switch (OnlineServices::verdict(status)) {
        case OnlineServices::Verdict::Refused:
            core::Logs::write(core::LogLevel::Warning, "online: the service refused " + entry.path + " " + entry.id +
                                                           " (" + std::to_string(status) + " " + r.text() +
                                                           "); dropped from the outbox");
            // A refused entry leaves the outbox just as a delivered one does; if it stayed first,
            // it would block all those behind it.
            [[fallthrough]];
        case OnlineServices::Verdict::Delivered:
            // Before settleWaiters() and drain(), which both look at the first entry: the one
            // would keep its waiters and the other would send the same entry again.
            engine::Outbox::remove(entry.seq);
            s.failures = 0;
            settleWaiters();
            OnlineServices::drain();
            return;
        case OnlineServices::Verdict::Retry:
            // Only the first failure in a row is logged, so a long time offline leaves one line
            // and not one a retry.
            if (s.failures == 0)
                core::Logs::write(core::LogLevel::Info, "online: the service cannot take the outbox now (" +
                                                            (r.error().empty() ? std::to_string(status) : r.error()) +
                                                            "); trying again later");
            retryLater();
            return;
        }
    });
}

// Puts a change in the outbox and ties the callback to it. If it cannot be added the callback
// hears false in a later frame; otherwise it waits until this entry has left, however many retries
// that takes.
void queue(std::string_view path, const nlohmann::json& body, const std::string& id,
           GameServices::ResultCallback callback) {
    const bool added = engine::Outbox::add(id, path, body.dump());
    if (!added) {
        answerLater(std::move(callback), false);
        return;
    }
    // The entry just added is the last one, and its number is what the waiter is held against.
    state().waiters.push_back({engine::Outbox::entries().back().seq, std::move(callback)});
    OnlineServices::drain();
}

// --- What the services' screens read ---

using LoadOutcome = OnlineServices::LoadOutcome;

// Of two outcomes the one a screen must show: any failure beats Loaded, and one that a
// retry cannot mend beats one it may.
LoadOutcome worse(LoadOutcome a, LoadOutcome b) {
    // The order of severity: Offline with Refused gives Refused, and Loaded with Offline gives
    // Offline. When both weigh the same, the first is returned.
    auto weight = [](LoadOutcome o) {
        switch (o) {
        case LoadOutcome::Loaded: return 0;
        case LoadOutcome::Offline: return 1;
        case LoadOutcome::Unavailable: return 2;
        case LoadOutcome::Refused: return 3;
        }
        return 3;
    };
    return weight(a) >= weight(b) ? a : b;
}

// Text that is not JSON gives a value that fails is_object(), not an exception, so callers check
// that before they read fields.
nlohmann::json bodyOf(const engine::WebRequest& r) { return nlohmann::json::parse(r.text(), nullptr, false); }

// An answer's outcome; a 200 whose body is not the object asked for is Unavailable.
LoadOutcome outcomeOfAnswer(const engine::WebRequest& r, bool wellFormed) {
    const LoadOutcome o = OnlineServices::outcomeOf(statusOf(r));
    return o == LoadOutcome::Loaded && !wellFormed ? LoadOutcome::Unavailable : o;
}

// The rows of {"entries": [...]}, or none when the body is not that.
std::optional<std::vector<Score>> entriesOf(const nlohmann::json& json, std::string_view leaderboardId) {
    // contains() comes before the index, because reading a missing key of a const object is
    // undefined.
    if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array())
        return std::nullopt;
    std::vector<Score> rows;
    for (const nlohmann::json& e : json["entries"]) {
        // One row that is not as expected voids the whole list, so a screen does not show a board
        // with gaps in it.
        if (!e.is_object() || !e.value("rank", nlohmann::json()).is_number_integer() ||
            !e.value("value", nlohmann::json()).is_number_integer() || !e.value("player", nlohmann::json()).is_string())
            return std::nullopt;
        const std::string player = e["player"].get<std::string>();
        // The name may be missing or null; shownName then builds one from the player's id.
        const std::string name = e.value("name", nlohmann::json()).is_string() ? e["name"].get<std::string>() : "";
        rows.push_back({std::string(leaderboardId), player, OnlineServices::shownName(player, name),
                        e["value"].get<std::int64_t>(), e["rank"].get<std::int32_t>()});
    }
    return rows;
}

// The player's entry from boards/BOARD/me: Loaded with none for no_entry.
struct Mine {
    LoadOutcome outcome = LoadOutcome::Offline;
    std::optional<Score> score;
};

// Reads the player's own entry on a board. A player who has none is a normal result, not a
// failure: Loaded with an empty score.
Mine mineOf(const engine::WebRequest& r, std::string_view leaderboardId) {
    const nlohmann::json json = bodyOf(r);
    Mine out;
    // Only a 404 that says no_entry means this. Any other 404 goes on to outcomeOfAnswer and
    // becomes Refused.
    if (r.status() == 404 && json.is_object() && json.value("error", "") == "no_entry") {
        out.outcome = LoadOutcome::Loaded;
        return out;
    }
    const bool ok = json.is_object() && json.value("value", nlohmann::json()).is_number_integer() &&
                    json.value("rank", nlohmann::json()).is_number_integer();
    out.outcome = outcomeOfAnswer(r, ok);
    // The user name stays empty, as none is read from this answer; the rows of the board carry it.
    if (out.outcome == LoadOutcome::Loaded)
        out.score = Score{std::string(leaderboardId),
                          OnlineServices::playerId(),
                          {},
                          json["value"].get<std::int64_t>(),
                          json["rank"].get<std::int32_t>()};
    return out;
}

// Calls done once every one of `count` parts has called the returned function.
std::function<void()> afterAll(int count, std::function<void()> done) {
    // The counter is shared because the returned function is copied into several callbacks. With a
    // count of 3 the third call runs done; with 0 nothing would ever call it, and after a reset()
    // the calls that are dropped leave it unrun.
    auto left = std::make_shared<int>(count);
    return [left, done = std::move(done)] {
        if (--*left == 0)
            done();
    };
}

// The player's entry carries its name as the board shows it, read from the one row around
// it when the rows asked for did not hold it.
void nameOwnEntry(LeaderboardScoreData data, const GameServices::ScoresCallback& callback) {
    // Built before the request because data is moved into the callback. The caller must have set
    // playerScore, which is read here without a check. If the request fails the name stays empty,
    // and the callback still gets the rest.
    const std::string path =
        "/v1/boards/" + std::string(onlineBoardName(data.leaderboardId).value_or("")) + "/around?count=1";
    request("GET", path, {}, [data = std::move(data), callback](const engine::WebRequest& r) mutable {
        const auto rows = entriesOf(bodyOf(r), data.leaderboardId);
        for (const Score& s : rows.value_or(std::vector<Score>{}))
            if (s.userId == data.playerScore->userId)
                data.playerScore->userName = s.userName;
        if (callback)
            callback(data);
    });
}

// Without an account there is nothing the service would answer but 401.
template <typename Result, typename Done>
bool refuseWithoutAccount(Done& done) {
    // Returns false and leaves done untouched when there is an account to ask with. On true it has
    // taken done and will answer Refused in a later frame, so the caller must return at once.
    if (state().account && state().authenticated)
        return false;
    later([done = std::move(done)] {
        Result r;
        r.outcome = LoadOutcome::Refused;
        if (done)
            done(r);
    });
    return true;
}

} // namespace

// Starts afresh for a service. Slashes at the end go because each path begins with one, and an
// empty address leaves the service off.
void OnlineServices::configure(std::string serviceUrl, std::string trustedCertificates) {
    while (!serviceUrl.empty() && serviceUrl.back() == '/')
        serviceUrl.pop_back();
    // Before the two assignments, since reset() clears both fields. It also drops the account, so
    // the next one is loaded for the new address.
    reset();
    state().url = std::move(serviceUrl);
    state().trustedCertificates = std::move(trustedCertificates);
}

bool OnlineServices::enabled() { return !state().url.empty(); }
const std::string& OnlineServices::serviceUrl() { return state().url; }

// Queues a win and returns whether the outbox took it, which says nothing yet about the service.
bool OnlineServices::queueSubmission(int mode, int level, const std::vector<std::string>& lines, long long time) {
    if (!enabled())
        return false;
    // The same id goes into the body and the outbox entry, so each resend of this win carries the
    // id of the first.
    const std::string id = randomId();
    const nlohmann::json body{{"id", id}, {"mode", mode}, {"level", level}, {"lines", lines}, {"time", time}};
    const bool added = engine::Outbox::add(id, kSubmissions, body.dump());
    // Inside the win's transaction: the sending starts once it has committed.
    later([] { drain(); });
    return added;
}

// Works as queueSubmission does, for the puzzle of a day; the milliseconds go out under the key
// "time".
bool OnlineServices::queueDailySubmission(std::int64_t day, const std::vector<std::string>& lines, long long millis) {
    if (!enabled())
        return false;
    const std::string id = randomId();
    const nlohmann::json body{{"id", id}, {"day", day}, {"lines", lines}, {"time", millis}};
    const bool added = engine::Outbox::add(id, kDaily, body.dump());
    later([] { drain(); });
    return added;
}

// Signs in with the account of this folder. One made just now counts at once, as the service has
// only now answered with it; a kept one is first tried against /v1/me. No account gives false.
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
            // Being offline also gives false here. The account is kept all the same, and the
            // outbox goes on being sent with it.
            state().authenticated = r.status() == 200 && r.result() == engine::WebRequest::Result::Success;
            if (state().authenticated)
                drain();
            if (callback)
                callback(state().authenticated);
        });
    });
}

bool OnlineServices::isAuthenticated() { return state().authenticated; }

// The account, its file and the outbox all stay, and authenticate() can sign in again with the
// same account.
void OnlineServices::signOut() { state().authenticated = false; }

// Sends no score of its own. It waits until everything queued so far has left the outbox and then
// answers true; with nothing queued it does so in the next frames.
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
    // Held against the newest entry of this moment, so wins queued later do not delay the answer.
    state().waiters.push_back({entries.back().seq, std::move(callback)});
    drain();
}

void OnlineServices::reportProgress(std::string_view achievementId, double percent,
                                    GameServices::ResultCallback callback) {
    // The test below is written as "not at least 100" so that a NaN, for which every comparison is
    // false, is turned away as well.
    const auto name = onlineAchievementName(achievementId);
    // Below 100 the service has nothing to take: it keeps steps, not shares.
    if (!name || !(percent >= 100.0)) {
        answerLater(std::move(callback), false);
        return;
    }
    // This id only names the outbox entry. incrementAchievement puts its id in the body too, so
    // that steps sent twice can be told from steps made twice.
    queue(kAchievements, {{"achievement", *name}, {"unlock", true}}, randomId(), std::move(callback));
}

void OnlineServices::incrementAchievement(std::string_view achievementId, int steps,
                                          GameServices::ResultCallback callback) {
    // Zero or negative steps are answered with false and do not reach the outbox.
    const auto name = onlineAchievementName(achievementId);
    if (!name || steps <= 0) {
        answerLater(std::move(callback), false);
        return;
    }
    const std::string id = randomId();
    queue(kAchievements, {{"achievement", *name}, {"steps", steps}, {"id", id}}, id, std::move(callback));
}

// Loads the player's own entry on a board and nothing else: the one score is both playerScore and
// the only row.
void OnlineServices::loadScores(std::string_view leaderboardId, GameServices::ScoresCallback callback) {
    LeaderboardScoreData data;
    data.leaderboardId = leaderboardId;
    const auto name = onlineBoardName(leaderboardId);
    if (!name || !state().authenticated || !state().account) {
        // An unknown board is reported as such even when the player is not signed in.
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
                    // Copied here before the next line moves it into the rows.
                    data.playerScore = me;
                    data.scores.push_back(std::move(me));
                    data.totalEntries = 1;
                } else if (r.status() == 404 && json.is_object() && json.value("error", "") == "no_entry") {
                    // No entry on this board yet: a success with no rows and no playerScore, which
                    // callers must check for.
                    data.status = ResponseStatus::Success;
                } else {
                    data.status = ResponseStatus::InternalError;
                }
                if (callback)
                    callback(data);
            });
}

// Starts the sending of the first entry, if nothing stands in the way. It may be called at any
// time and as often as wanted: while an entry is in flight or a wait is on it does nothing,
// because the answer or the timer will call it again.
void OnlineServices::drain() {
    State& s = state();
    if (!enabled() || s.sending || s.backingOff)
        return;
    const std::optional<engine::OutboxEntry> entry = engine::Outbox::first();
    if (!entry) {
        // Nothing is left to send, so whoever still waits is answered now.
        settleWaiters();
        return;
    }
    // Set before ensureAccount, which may call back at once or only after a request; a second
    // drain() in that time would otherwise send the same entry twice.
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
        // Having no account counts as a failed send. The flag must go back first, or the drain()
        // after the wait would return without doing anything.
        state().sending = false;
        retryLater();
    });
}

// The wait doubles with each failure in a row: 1 second after the first, then 2, 4, 8, up to
// kMaxBackoffSeconds. A count of 0 also gives 1.
double OnlineServices::backoffSeconds(int failures) {
    double wait = 1.0;
    // Stops as soon as the cap is reached, so a very high count costs no more rounds and cannot
    // overflow.
    for (int i = 1; i < failures && wait < kMaxBackoffSeconds; ++i)
        wait *= 2.0;
    return std::min(wait, kMaxBackoffSeconds);
}

// Decides what becomes of an outbox entry. It is kinder than outcomeOf(): a 401, for one, is
// Refused to a screen but Retry here, so the entry is kept.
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
    // No answer (0), 401, 429 and 5xx all come here. An unknown status keeps the entry and does
    // not lose a win.
    default: return Verdict::Retry;
    }
}

// --- What the services' screens read and the display name ---

OnlineServices::LoadOutcome OnlineServices::outcomeOf(long status) {
    if (status == 0)
        return LoadOutcome::Offline;
    if (status >= 200 && status < 300)
        return LoadOutcome::Loaded;
    // Too slow, too many requests, or trouble on the service's side: asking again later may help.
    if (status == 408 || status == 429 || status >= 500)
        return LoadOutcome::Unavailable;
    // All that is left, redirects included, since only 2xx counts as loaded.
    return LoadOutcome::Refused;
}

// Asks for the top, the rows around the player and the player's own entry at the same time, and
// calls done once when all three have answered. The outcome is the worst of the three; parts that
// did load are filled in even then.
void OnlineServices::loadBoard(std::string_view leaderboardId, int topCount, int aroundEachSide,
                               std::function<void(const Board&)> done) {
    const auto name = onlineBoardName(leaderboardId);
    if (!name) {
        later([done = std::move(done)] {
            Board b;
            b.outcome = LoadOutcome::Refused;
            if (done)
                done(b);
        });
        return;
    }
    // Must stand before done is moved into the callback below, as it takes done itself when it
    // refuses.
    if (refuseWithoutAccount<Board>(done))
        return;
    auto board = std::make_shared<Board>();
    // Starts at the mildest outcome, so that worse() can only make it more severe as answers come
    // in.
    board->outcome = LoadOutcome::Loaded;
    const auto part = afterAll(3, [board, done = std::move(done)] {
        if (done)
            done(*board);
    });
    const std::string base = "/v1/boards/" + std::string(*name);
    const std::string id(leaderboardId);
    // The count is kept between 1 and 100, so 0 asks for one row and 500 for a hundred.
    request("GET", base + "/top?count=" + std::to_string(std::clamp(topCount, 1, 100)), {},
            [board, part, id](const engine::WebRequest& r) {
                const auto rows = entriesOf(bodyOf(r), id);
                board->outcome = worse(board->outcome, outcomeOfAnswer(r, rows.has_value()));
                if (rows)
                    board->top = *rows;
                part();
            });
    request("GET", base + "/around?count=" + std::to_string(std::clamp(aroundEachSide, 1, 25)), {},
            [board, part, id](const engine::WebRequest& r) {
                const auto rows = entriesOf(bodyOf(r), id);
                board->outcome = worse(board->outcome, outcomeOfAnswer(r, rows.has_value()));
                if (rows)
                    board->around = *rows;
                part();
            });
    request("GET", base + "/me", {}, [board, part, id](const engine::WebRequest& r) {
        Mine mine = mineOf(r, id);
        board->outcome = worse(board->outcome, mine.outcome);
        board->me = std::move(mine.score);
        part();
    });
}

// Asks for the player's entry on each board in kBoards and calls done after the last answer. One
// board that fails sets the outcome for the whole.
void OnlineServices::loadStandings(std::function<void(const Standings&)> done) {
    if (refuseWithoutAccount<Standings>(done))
        return;
    auto standings = std::make_shared<Standings>();
    standings->outcome = LoadOutcome::Loaded;
    // Given its full size first, because answers may come in any order and each writes to the
    // place of its own board.
    standings->entries.resize(config::kBoards.size());
    const auto part = afterAll(static_cast<int>(config::kBoards.size()), [standings, done = std::move(done)] {
        if (done)
            done(*standings);
    });
    for (std::size_t i = 0; i < config::kBoards.size(); ++i) {
        const std::string id(config::kBoards[i].id);
        request("GET", "/v1/boards/" + std::string(onlineBoardName(id).value_or("")) + "/me", {},
                [standings, part, id, i](const engine::WebRequest& r) {
                    Mine mine = mineOf(r, id);
                    standings->outcome = worse(standings->outcome, mine.outcome);
                    standings->entries[i] = std::move(mine.score);
                    part();
                });
    }
}

// Loads the player's rank on one day's puzzle. A player without an entry gets Loaded with rank,
// players and time left as they start out.
void OnlineServices::loadDailyRank(std::int64_t day, std::function<void(const DailyRank&)> done) {
    if (refuseWithoutAccount<DailyRank>(done))
        return;
    request("GET", std::string(kDaily) + "/" + std::to_string(day) + "/me", {},
            [done = std::move(done)](const engine::WebRequest& r) {
                const nlohmann::json json = bodyOf(r);
                DailyRank d;
                if (r.status() == 404 && json.is_object() && json.value("error", "") == "no_entry") {
                    d.outcome = LoadOutcome::Loaded;
                } else {
                    auto integer = [&json](const char* field) {
                        return json.value(field, nlohmann::json()).is_number_integer();
                    };
                    // is_object() must stay in front: the checks after it call value(), which
                    // throws on anything that is no object.
                    const bool ok = json.is_object() && integer("rank") && integer("players") && integer("time");
                    d.outcome = outcomeOfAnswer(r, ok);
                    if (d.outcome == LoadOutcome::Loaded) {
                        d.rank = json["rank"].get<long long>();
                        d.players = json["players"].get<long long>();
                        d.millis = json["time"].get<long long>();
                    }
                }
                if (done)
                    done(d);
            });
}

// Returns false when there is nothing to wait for, and done is then not called, so the caller has
// to go on by itself. On true, done runs once the newest entry of this moment has left the outbox.
bool OnlineServices::whenOutboxSent(std::function<void()> done) {
    const std::vector<engine::OutboxEntry> entries = engine::Outbox::entries();
    if (!enabled() || entries.empty())
        return false;
    state().waiters.push_back({entries.back().seq, [done = std::move(done)](bool) {
                                   if (done)
                                       done();
                               }});
    drain();
    return true;
}

// Loads the name and the achievements. The list follows kAchievements and not the answer, so one
// the service does not mention appears as locked with no steps, and one unknown here is left out.
void OnlineServices::loadProfile(std::function<void(const Profile&)> done) {
    if (refuseWithoutAccount<Profile>(done))
        return;
    request("GET", "/v1/me", {}, [done = std::move(done)](const engine::WebRequest& r) {
        const nlohmann::json json = bodyOf(r);
        const bool ok = json.is_object() && json.value("player", nlohmann::json()).is_string() &&
                        json.value("achievements", nlohmann::json()).is_object();
        Profile p;
        p.outcome = outcomeOfAnswer(r, ok);
        if (p.outcome == LoadOutcome::Loaded) {
            p.player = json["player"].get<std::string>();
            p.name = json.value("name", nlohmann::json()).is_string() ? json["name"].get<std::string>() : "";
            const nlohmann::json& got = json["achievements"];
            for (const config::Achievement& a : config::kAchievements) {
                AchievementState st;
                st.id = a.id;
                st.name = standInText(a.nameTag, a.name, a.number);
                st.description = standInText(a.descriptionTag, a.description, a.number);
                st.incremental = a.totalSteps > 0;
                st.totalSteps = a.totalSteps;
                const auto online = onlineAchievementName(a.id);
                if (online && got.contains(*online) && got[*online].is_object()) {
                    const nlohmann::json& one = got[*online];
                    // Kept between 0 and the total: 14 steps of 10 show as 10, and one without
                    // steps shows 0. The inner max keeps the upper bound from falling below the
                    // lower, which clamp does not allow.
                    if (one.value("steps", nlohmann::json()).is_number_integer())
                        st.currentSteps = std::clamp(one["steps"].get<int>(), 0, std::max(a.totalSteps, 0));
                    // Taken from the service as it is, not worked out from the steps.
                    st.unlocked = one.value("unlocked", false);
                }
                p.achievements.push_back(std::move(st));
            }
        }
        if (done)
            done(p);
    });
}

// Passes on the name from the answer, which is what the service stored and may differ from what
// was sent. The name is empty unless the outcome is Loaded.
void OnlineServices::setDisplayName(std::string name,
                                    std::function<void(LoadOutcome, const std::string& stored)> done) {
    if (!state().account || !state().authenticated) {
        later([done = std::move(done)] {
            if (done)
                done(LoadOutcome::Refused, {});
        });
        return;
    }
    request("PUT", "/v1/me/name", nlohmann::json{{"name", std::move(name)}}.dump(),
            [done = std::move(done)](const engine::WebRequest& r) {
                const nlohmann::json json = bodyOf(r);
                const bool ok = json.is_object() && json.value("name", nlohmann::json()).is_string();
                const LoadOutcome o = outcomeOfAnswer(r, ok);
                if (done)
                    done(o, o == LoadOutcome::Loaded ? json["name"].get<std::string>() : std::string());
            });
}

// Without a name the player is shown by the first four characters of the id: "a1b2c3d4" becomes
// "Player a1b2" where the text reads "Player". A shorter id is used whole.
std::string OnlineServices::shownName(std::string_view player, std::string_view name) {
    if (!name.empty())
        return std::string(name);
    return standInText("player", "Player") + " " + std::string(player.substr(0, 4));
}

std::string OnlineServices::playerId() { return state().account ? state().account->player : std::string(); }

// Takes up to three requests in a row: the player's own entry, the rows, and the player's name if
// no row had it.
void OnlineServices::loadScores(std::string_view leaderboardId, LeaderboardStart start, int rowCount,
                                GameServices::ScoresCallback callback) {
    // The player's own entry first (as loadScores of one argument reads it), then the rows.
    loadScores(leaderboardId, [start, rowCount, callback = std::move(callback)](const LeaderboardScoreData& mine) {
        const auto name = onlineBoardName(mine.leaderboardId);
        // A failure, or a wish for no rows, passes the first answer on as it is.
        if (!mine.valid() || !name || rowCount <= 0) {
            if (callback)
                callback(mine);
            return;
        }
        const int count = std::min(rowCount, 100);
        // A player without an entry has no place to centre on and gets the top.
        const bool centred = start == LeaderboardStart::PlayerCentered && mine.playerScore;
        // For the rows around the player, count is asked for on each side, more than the window
        // needs, so there is enough to cut from when the player is near one end.
        const std::string path = "/v1/boards/" + std::string(*name) +
                                 (centred ? "/around?count=" + std::to_string(std::clamp(count, 1, 25))
                                          : "/top?count=" + std::to_string(count));
        request("GET", path, {}, [mine, centred, count, callback](const engine::WebRequest& r) {
            LeaderboardScoreData data = mine;
            // The copy still holds the player's own entry as its only row; the rows of this answer
            // take its place, while playerScore stays.
            data.scores.clear();
            const auto rows = entriesOf(bodyOf(r), data.leaderboardId);
            if (outcomeOfAnswer(r, rows.has_value()) != LoadOutcome::Loaded) {
                // When the rows fail the own entry is dropped too, so the caller gets an error
                // with no half-filled data.
                data = LeaderboardScoreData{};
                data.leaderboardId = mine.leaderboardId;
                data.status = ResponseStatus::InternalError;
            } else {
                std::size_t first = 0;
                if (centred) {
                    // The player's row as near the middle of the window as the rows allow.
                    const auto at =
                        std::find_if(rows->begin(), rows->end(), [](const Score& s) { return s.userId == playerId(); });
                    // With 11 rows and a window of 5, a player at index 5 gives rows 3 to 7. At
                    // index 9 the start would be 7 and run past the end, so it is pulled back to
                    // 6. At index 1 it stays at 0.
                    const std::size_t n = static_cast<std::size_t>(count);
                    // If the player is not among the rows this is their number, and the window
                    // ends up on the last ones.
                    const std::size_t pos = static_cast<std::size_t>(at - rows->begin());
                    first = pos > n / 2 ? pos - n / 2 : 0;
                    if (first + n > rows->size())
                        first = rows->size() > n ? rows->size() - n : 0;
                }
                for (std::size_t i = first; i < rows->size() && data.scores.size() < static_cast<std::size_t>(count);
                     ++i)
                    data.scores.push_back((*rows)[i]);
                // Counts the rows handed over, not the entries on the whole board.
                data.totalEntries = static_cast<std::int64_t>(data.scores.size());
                for (const Score& s : *rows)
                    if (data.playerScore && s.userId == data.playerScore->userId)
                        data.playerScore->userName = s.userName;
                // From here nameOwnEntry has the callback and calls it, so this path must not go
                // on to the call below.
                if (data.playerScore && data.playerScore->userName.empty())
                    return nameOwnEntry(std::move(data), callback);
            }
            if (callback)
                callback(data);
        });
    });
}

// A failed load gives an empty list; whoever needs the reason has to use loadProfile.
void OnlineServices::loadAchievements(GameServices::AchievementsCallback callback) {
    loadProfile([callback = std::move(callback)](const Profile& p) {
        if (callback)
            callback(p.achievements);
    });
}

// Forgets the service and all that is under way. Callbacks that wait are dropped without being
// called, while the outbox and the account's file stay as they are.
void OnlineServices::reset() {
    State& s = state();
    s.url.clear();
    s.trustedCertificates.clear();
    s.account.reset();
    s.authenticated = false;
    s.sending = false;
    s.backingOff = false;
    s.failures = 0;
    s.waiters.clear();
    s.accountWaiters.clear();
    // Raised and never set back. Assigning a fresh State would start it at 0 again, and an old
    // answer could then match a new configuration.
    ++s.generation;
}

// Moving an account with a recovery code.
namespace {

constexpr const char* kRecovery = "/v1/me/recovery";
constexpr const char* kRecover = "/v1/accounts/recover";
// A redeem with no answer is sent again this many times, a second more apart each time.
constexpr int kRedeemAttempts = 3;

// Sends the code once and calls itself for a further try. Attempts count from 0. done must be
// callable, as it is not checked here, and it is called once at the end unless reset() comes
// first.
void redeemAttempt(std::string body, int attempt, std::function<void(OnlineServices::RedeemOutcome)> done) {
    engine::WebRequest::Send send;
    send.method = "POST";
    send.url = state().url + kRecover;
    send.headers.emplace_back("Content-Type: application/json"); // no bearer: the code is the proof
    // Copied and not moved, since the callback needs the same body for another try.
    send.body = body;
    const std::uint64_t generation = state().generation;
    engine::WebRequest::send(std::move(send))
        ->onDone([generation, body = std::move(body), attempt,
                  done = std::move(done)](const engine::WebRequest& r) mutable {
            if (generation != state().generation)
                return;
            using Outcome = OnlineServices::RedeemOutcome;
            const long status = statusOf(r);
            const nlohmann::json json = nlohmann::json::parse(r.text(), nullptr, false);
            // The only answer that blames the code. Every other failure is Unreachable, so the
            // player is not told that a good code is wrong.
            if (status == 404 && json.is_object() && json.value("error", "") == "no_code") {
                done(Outcome::UnknownCode);
                return;
            }
            if (status != 200) {
                // The same id again: a code the lost answer spent is answered, not refused.
                if ((status == 0 || status >= 500) && attempt + 1 < kRedeemAttempts) {
                    // With three attempts the waits are 1 second after the first and 2 after the
                    // second; the third failure is final. Statuses below 500 are not tried again.
                    DelayedCalls::post(1.0 + attempt,
                                       [generation, body = std::move(body), attempt, done = std::move(done)]() mutable {
                                           if (generation == state().generation)
                                               redeemAttempt(std::move(body), attempt + 1, std::move(done));
                                       });
                    return;
                }
                core::Logs::write(core::LogLevel::Warning,
                                  "online: the recovery code could not be used (" +
                                      (r.error().empty() ? std::to_string(status) : r.error()) + ")");
                done(Outcome::Unreachable);
                return;
            }
            OnlineAccount moved;
            moved.service = state().url;
            if (json.is_object() && json.value("player", nlohmann::json()).is_string() &&
                json.value("secret", nlohmann::json()).is_string()) {
                moved.player = json["player"].get<std::string>();
                moved.secret = json["secret"].get<std::string>();
            }
            if (!moved.wellFormed()) {
                core::Logs::write(core::LogLevel::Warning, "online: the service answered a recovery code oddly");
                done(Outcome::Unreachable);
                return;
            }
            // Written over the account file of this folder, so the next start signs in as the
            // moved account.
            const bool kept = moved.save(accountFile());
            if (!kept)
                core::Logs::write(core::LogLevel::Error, "online: the account " + moved.player +
                                                             " could not be kept in " + accountFile().string() +
                                                             "; it is used for this run only");
            // As a made account: used once its file is lasting, so a reload in between
            // starts on the account the outbox was sent under.
            auto signIn = [generation, kept, moved = std::move(moved), done = std::move(done)]() mutable {
                // This may run long after the answer, once the file is lasting, so the check made
                // above has to be made again.
                if (generation != state().generation)
                    return;
                if (kept)
                    core::Logs::write(core::LogLevel::Info,
                                      "online: signed in as " + moved.player + " by its recovery code");
                // The account is in place before drain(), so entries still in the outbox go out
                // under the moved account. Signed in without asking /v1/me, as the service has
                // just answered with this account.
                State& s = state();
                s.account = std::move(moved);
                s.authenticated = true;
                OnlineServices::drain();
                done(Outcome::Success);
            };
            // With no file written there is nothing to wait for, and the account is used at once.
            if (kept)
                engine::DataDir::whenLasting(std::move(signIn));
            else
                signIn();
        });
}

} // namespace

// Asks the service for a code that signs another device in to this account. Needs a signed-in
// account, and gives nullopt on every failure, with the reason only in the log.
void OnlineServices::recoveryCode(std::function<void(std::optional<std::string> code)> done) {
    if (!enabled() || !state().authenticated || !state().account) {
        later([done = std::move(done)] {
            if (done)
                done(std::nullopt);
        });
        return;
    }
    request("POST", kRecovery, {}, [done = std::move(done)](const engine::WebRequest& r) {
        const nlohmann::json json = nlohmann::json::parse(r.text(), nullptr, false);
        std::optional<std::string> code;
        if (r.status() == 201 && json.is_object() && json.value("code", nlohmann::json()).is_string())
            code = json["code"].get<std::string>();
        else // the answer's text is no code, or no answer came: safe to log
            core::Logs::write(core::LogLevel::Warning,
                              "online: no recovery code made (" + (r.error().empty() ? r.text() : r.error()) + ")");
        if (done)
            done(std::move(code));
    });
}

// Takes over the account behind a code. Unlike recoveryCode it needs no account and no sign-in, so
// a new device can start with it.
void OnlineServices::redeemRecoveryCode(std::string code, std::function<void(RedeemOutcome)> done) {
    // Wrapped so that an empty done is dealt with in this one place and redeemAttempt can call it
    // without a check.
    auto answer = [done = std::move(done)](RedeemOutcome outcome) {
        if (done)
            done(outcome);
    };
    if (!enabled()) {
        later([answer = std::move(answer)] { answer(RedeemOutcome::Unreachable); });
        return;
    }
    // The id is made here, once, so that all attempts send the same one.
    redeemAttempt(nlohmann::json{{"code", std::move(code)}, {"id", randomId()}}.dump(), 0, std::move(answer));
}

} // namespace platform::gameservices
