/*
 * Turns one HTTP request into one JSON response for an online score service backed by Redis.
 * handle() adds the cross-origin header, answers a preflight itself and hands the rest to route(),
 * which picks a branch by path and checks the method there. Health, account creation and code
 * redemption work without a token; the other branches run after authenticate() has yielded a
 * player. The Redis store and the cached digests are thread-local and tied to one Api by its
 * generation, while the limiters and the daily lines belong to the Api itself. Writes wait for a
 * replica before they are acknowledged, so a 503 may follow a write that was stored.
 */
#include "online/Api.h"

#include "core/DisplayName.h"
#include "online/Digest.h"
#include "online/RecoveryCode.h"
#include "online/Requests.h"
#include "online/Store.h"
#include "puzzle/DailyPuzzle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace online {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Numbers the Api objects from 1, as the constructor increments before it reads. The 0 of a new
// ThreadState therefore matches no Api.
std::atomic<std::uint64_t> g_generations{0};

// Verified secrets per thread: a player's digests (one per device) are read from Redis
// once, then checked in memory; a secret that matches none reads them again, since another
// thread may have added a device since. Bounded, and dropped whole when full: a refill
// costs one read per player.
constexpr std::size_t kMaxCachedSecrets = 100'000;

// One per thread, so the store and the digests are used without a lock. There is a single slot: a
// thread that alternates between two Api objects rebuilds the store and empties the cache at each
// switch.
struct ThreadState {
    std::uint64_t generation = 0;
    std::unique_ptr<Store> store;
    std::unordered_map<std::string, std::vector<std::string>> secrets; // player -> digests
};
thread_local ThreadState t_state;

// The replace handler turns invalid UTF-8 into U+FFFD; with the default one, dump() would throw on
// such a string. The -1 keeps the JSON on one line.
void answer(ApiResponse& response, int status, const json& body) {
    response.status = status;
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Sets status, body and note together. It returns void, as answer() does, so that a handler can
// leave with "return fail(...)".
void fail(ApiResponse& response, int status, const char* code, const std::string& why) {
    answer(response, status, json{{"error", code}, {"why", why}});
    response.note = std::string(code) + ": " + why;
}

json entryJson(const Entry& e) {
    return json{{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"value", e.value}};
}

// Buckets held at most: a flood of new keys evicts idle ones first, so active players and
// addresses keep their state.
constexpr std::size_t kMaxAccountsLimited = 1'000'000;
// Used by three limiters with a table each (all requests, new accounts, recovery attempts), so up
// to 300,000 address buckets in total.
constexpr std::size_t kMaxAddressesLimited = 100'000;

// sameSecret stands left of the ||: with the operands swapped, the first match would skip the
// comparisons after it. An empty list gives false.
bool anySecret(const std::vector<std::string>& digests, const std::string& digest) {
    bool found = false;
    for (const std::string& d : digests)
        found = sameSecret(d, digest) || found; // every one compared, match or not
    return found;
}

// Clamped before the cast, because converting a double outside the range of uint32 is undefined.
// 0.5 becomes 1, 2.9 becomes 2, and 4e9 still fits under 4,294,967,295.
std::uint32_t burstOf(double burst) { return static_cast<std::uint32_t>(std::clamp(burst, 1.0, 4e9)); }

// The first "count" in the query decides; without one the fallback is returned, unchecked against
// max. An empty result means a malformed or out-of-range value, which the callers answer with 400.
std::optional<int> countParam(const ApiRequest& request, int fallback, int max) {
    for (const auto& [key, value] : request.query)
        if (key == "count") {
            int n = 0;
            // Three digits at most, so stoi can neither throw nor overflow: "007" gives 7, while
            // "1000", "-5" and "+5" are refused before the conversion.
            if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            n = std::stoi(value);
            if (n < 1 || n > max)
                return std::nullopt;
            return n;
        }
    return fallback;
}

// Differs from entryJson in one key: a daily board ranks times, so the value goes out as "time".
json dailyEntryJson(const Entry& e) {
    return json{{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"time", e.value}};
}

// The daily number of a path's DAY: plain digits, 1 to kMaxDailyDay.
std::optional<std::int64_t> dayOfPath(std::string_view text) {
    // Seven digits reach 9,999,999 at most, so stoll cannot throw. Leading zeros pass: "0012" is
    // day 12.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const std::int64_t day = std::stoll(std::string(text));
    if (day < 1 || day > kMaxDailyDay)
        return std::nullopt;
    return day;
}

constexpr long long kSecondsADay = 86400;

// Days from 1970-01-01 to the first daily.
std::int64_t firstDailyFromEpoch() {
    const puzzle::CivilDate first = puzzle::DailyPuzzle::kFirstDay;
    const std::chrono::sys_days d{std::chrono::year{first.year} / first.month / first.day};
    return d.time_since_epoch().count();
}

} // namespace

// The first daily's date is number 1, hence the + 1: were it 20,000 days after the epoch, a moment
// on day 20,004 would give 5. Dates are UTC, and dates before the first daily give 0 or less.
std::int64_t DailyWindow::today(std::chrono::system_clock::time_point t) {
    const auto days = std::chrono::floor<std::chrono::days>(t).time_since_epoch().count();
    return days - firstDailyFromEpoch() + 1;
}

// The result is in Unix seconds and depends on the day alone, so two submissions for one day get
// the same expiry whenever they arrive.
long long DailyWindow::expiresAt(std::int64_t day) {
    // The last UTC date that takes the day is day + kDaysBefore; it ends a day after it starts.
    const std::int64_t lastDate = day + kDaysBefore - 1 + firstDailyFromEpoch();
    // lastDate + 1 is the midnight that ends the last date. With a first daily at 20,000 days, day
    // 5, kDaysBefore 1 and kKeptDays 30 as an example, lastDate is 20,005 and the result is 20,036
    // * 86,400 = 1,731,110,400.
    return (lastDate + 1 + kKeptDays) * kSecondsADay;
}

// The limiters read m_config, not the parameter, which has been moved from by then. Members are
// initialized in the order the class declares them, so m_config must stay declared before the
// limiters.
Api::Api(ApiConfig config)
    : m_config(std::move(config)), m_generation(++g_generations),
      m_perAccount(m_config.accountRate, burstOf(m_config.accountBurst), kMaxAccountsLimited),
      m_perAddress(m_config.addressRate, burstOf(m_config.addressBurst), kMaxAddressesLimited),
      m_accountCreation(m_config.accountCreationRate, burstOf(m_config.accountCreationBurst), kMaxAddressesLimited),
      m_recovery(m_config.recoveryRate, burstOf(m_config.recoveryBurst), kMaxAddressesLimited) {}

Api::~Api() = default;

// Builds this thread's store on first use, after another Api used the thread, or after handle()
// dropped it. The digests go with the old store, since they may describe another Api's players.
// The reference holds until the next such replacement on this thread.
Store& Api::store() {
    if (t_state.generation != m_generation || !t_state.store) {
        // If this throws, the old store and generation are still in place, so the next call tries
        // again.
        t_state.store = std::make_unique<Store>(m_config.redis, m_config.shards);
        t_state.secrets.clear();
        t_state.generation = m_generation;
    }
    return *t_state.store;
}

std::string Api::clientAddress(const ApiRequest& request) const {
    // Only the front we run behind may name the client; anyone else would name anyone.
    if (!m_config.trustedProxy.empty() && request.remoteAddress == m_config.trustedProxy &&
        !request.forwardedFor.empty()) {
        // The last element is the one the trusted front appended; those before it came in with the
        // request. "a, b" gives "b".
        const std::size_t comma = request.forwardedFor.rfind(',');
        std::string last = comma == std::string::npos ? request.forwardedFor : request.forwardedFor.substr(comma + 1);
        // Drops the spaces after the comma. A blank last element falls back to the address of the
        // connection.
        const std::size_t start = last.find_first_not_of(' ');
        return start == std::string::npos ? request.remoteAddress : last.substr(start);
    }
    return request.remoteAddress;
}

// Returns the player whose token was verified, or nothing once the response holds the refusal.
// Digests come from this thread's cache, and from Redis when the player is not there or none of
// the cached ones match.
std::optional<std::string> Api::authenticate(const ApiRequest& request, ApiResponse& response) {
    const std::optional<Credentials> credentials = parseBearer(request.authorization);
    if (!credentials) {
        fail(response, 401, "unauthorized", "send Authorization: Bearer <player>.<secret>");
        return std::nullopt;
    }
    const std::string digest = sha256Hex(credentials->secret);
    // Must come before the lookup below: store() may clear t_state.secrets, which would leave the
    // iterator dangling.
    Store& s = store();
    auto cached = t_state.secrets.find(credentials->player);
    if (cached == t_state.secrets.end() || !anySecret(cached->second, digest)) {
        std::optional<std::vector<std::string>> stored = s.secretDigests(credentials->player);
        if (!stored) {
            fail(response, 401, "unauthorized", "no such player");
            return std::nullopt;
        }
        // The player is already in the map, so replacing the list does not make it grow and needs
        // no check of the bound.
        if (cached != t_state.secrets.end())
            cached->second = std::move(*stored);
        else {
            // Emptied before the insertion, not after it, so that the iterator taken from emplace
            // stays valid for the check below.
            if (t_state.secrets.size() >= kMaxCachedSecrets)
                t_state.secrets.clear();
            cached = t_state.secrets.emplace(credentials->player, std::move(*stored)).first;
        }
    }
    // Decides for both ways here, the cache hit and the fresh read.
    if (!anySecret(cached->second, digest)) {
        fail(response, 401, "unauthorized", "wrong secret");
        return std::nullopt;
    }
    // Charged after the secret is verified, so requests with a wrong secret do not use up the
    // budget of the player they name.
    if (!m_perAccount.allow(credentials->player, Clock::now())) {
        fail(response, 429, "rate_limited", "too many requests for this player");
        return std::nullopt;
    }
    return credentials->player;
}

void Api::handle(const ApiRequest& request, ApiResponse& response) {
    // Added before anything can fail, so that a page on another origin can read the error answers
    // too.
    response.headers.emplace_back(Cors::kAllowOrigin.first, Cors::kAllowOrigin.second);
    // A browser's preflight carries no Authorization header, so it is answered before any limit or
    // token check.
    if (request.method == "OPTIONS") {
        response.status = 204;
        response.body.clear();
        response.headers.emplace_back("Access-Control-Allow-Methods", Cors::kAllowMethods);
        response.headers.emplace_back("Access-Control-Allow-Headers", Cors::kAllowHeaders);
        response.headers.emplace_back("Access-Control-Max-Age", std::to_string(Cors::kMaxAgeSeconds));
        response.headers.emplace_back("Allow", std::string(Cors::kAllowMethods) + ", OPTIONS");
        return;
    }
    // RedisUnavailable is the one exception turned into an answer here; others reach the caller.
    // fail() overwrites the status and body, and the next store() call also empties the digest
    // cache.
    try {
        route(request, response);
    } catch (const RedisUnavailable& e) {
        // Nothing is acknowledged: a retry with the same id is safe and counts once.
        fail(response, 503, "store_unavailable", e.what());
        t_state.store.reset(); // a fresh client maps the cluster afresh
    }
}

// The order of the branches matters: what needs no token stands before authenticate(), and the
// rest after it. An unknown path without a valid token is therefore answered 401, not 404.
void Api::route(const ApiRequest& request, ApiResponse& response) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    const std::string address = clientAddress(request);

    // Stands before the address limit, so frequent health checks are not refused with 429 and use
    // up no budget.
    if (path == "/v1/health") {
        if (method != "GET")
            return fail(response, 405, "method_not_allowed", "GET only");
        if (!store().healthy())
            return fail(response, 503, "store_unavailable", "Redis does not answer");
        return answer(response, 200, json{{"ok", true}});
    }
    if (!m_perAddress.allow(address, Clock::now()))
        return fail(response, 429, "rate_limited", "too many requests from this address");

    if (path == "/v1/accounts") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        // A second, separate budget: a creation request has already paid the general address limit
        // above.
        if (!m_accountCreation.allow(address, Clock::now()))
            return fail(response, 429, "rate_limited", "too many new accounts from this address");
        // A false from createAccount is taken as an id already in use, and a new id and secret are
        // drawn. After three such results the request fails with 503.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::string player = randomHex(16);
            const std::string secret = randomHex(32);
            // Only the digest is kept: a copy of the store gives no one a player's token.
            if (store().createAccount(player, sha256Hex(secret))) {
                // Asked after the write, which it is meant to cover. The secret leaves the service
                // in the 201 alone, as the store was given its digest.
                if (!store().redis().waitForReplicas())
                    return fail(response, 503, "store_unavailable", "the account is not on a replica yet");
                return answer(response, 201, json{{"player", player}, {"secret", secret}});
            }
        }
        return fail(response, 503, "store_unavailable", "no free account id");
    }
    // Handled before authenticate() because a player who redeems a code has no working token to
    // show.
    if (path == "/v1/accounts/recover") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        return redeem(request, address, response);
    }

    constexpr std::string_view kBoards = "/v1/boards/";
    // The most frequent request: for a player whose secret this thread has not seen, the
    // secret comes in the same round trip as the entry, which is sent only once it matches.
    std::optional<std::optional<Entry>> prefetched;
    // The 3 is the length of "/me". "/v1/boards/easy/me" has 18 characters, 11 of them the prefix,
    // so the name is the 4 between. The size test keeps out "/v1/boards/me", whose 13 characters
    // pass both the prefix and suffix tests but would make 13 - 11 - 3 wrap around.
    if (method == "GET" && path.size() > kBoards.size() + 3 && path.starts_with(kBoards) && path.ends_with("/me"))
        if (const std::optional<Board> board =
                boardNamed(std::string_view(path).substr(kBoards.size(), path.size() - kBoards.size() - 3)))
            if (const std::optional<Credentials> c = parseBearer(request.authorization)) {
                Store& s = store(); // first: it drops another Api's cached secrets
                if (!t_state.secrets.contains(c->player)) {
                    auto [digests, entry] = s.secretAndOwnEntry(*board, c->player);
                    // For an unknown player nothing is cached, and authenticate() below looks
                    // again and answers 401.
                    if (digests) {
                        if (t_state.secrets.size() >= kMaxCachedSecrets)
                            t_state.secrets.clear();
                        // Cached but not yet verified: authenticate() compares the token with
                        // these digests, and on a mismatch returns before the entry is used.
                        t_state.secrets.emplace(c->player, std::move(*digests));
                        // The outer optional says that the entry was read, the inner one whether
                        // the player has one. A player without an entry is thus spared a second
                        // read as well.
                        prefetched = std::move(entry);
                    }
                }
            }

    const std::optional<std::string> player = authenticate(request, response);
    if (!player)
        return;
    Store& s = store();

    if (path == "/v1/me") {
        if (method != "GET")
            return fail(response, 405, "method_not_allowed", "GET only");
        const Profile p = s.profile(*player);
        // Starts as an object so that a player without achievements gets {} and not null.
        json achievements = json::object();
        for (const auto& [name, state] : p.achievements)
            achievements[name] = json{{"steps", state.steps}, {"unlocked", state.unlocked}};
        return answer(response, 200, json{{"player", *player}, {"name", p.name}, {"achievements", achievements}});
    }
    if (path == "/v1/me/recovery") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        return issueRecoveryCode(*player, response);
    }
    if (path == "/v1/me/name") {
        if (method != "PUT")
            return fail(response, 405, "method_not_allowed", "PUT only");
        std::string why;
        const std::optional<std::string> raw = parseNameBody(request.body, &why);
        if (!raw)
            return fail(response, 400, "bad_request", why);
        // Two refusals with status 400: bad_request for a body that does not parse, bad_name for a
        // name that is not accepted. The cleaned name is what is stored and sent back, so the
        // client sees any change.
        const std::optional<std::string> name = core::cleanDisplayName(*raw, &why);
        if (!name)
            return fail(response, 400, "bad_name", why);
        s.setName(*player, *name);
        if (!s.redis().waitForReplicas())
            return fail(response, 503, "store_unavailable", "the name is not on a replica yet");
        return answer(response, 200, json{{"name", *name}});
    }
    if (path == "/v1/submissions") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        std::string why;
        const std::optional<Submission> sub = parseSubmission(request.body, &why);
        if (!sub)
            return fail(response, 400, "bad_request", why);
        const std::string* line = m_config.levels.line(sub->mode, sub->level);
        if (!line)
            return fail(response, 404, "no_level",
                        "mode " + std::to_string(sub->mode) + " has no level " + std::to_string(sub->level));
        // The points are ours, from the replay: a client's own figure is never read.
        const ReplayResult replay = replayWin(*line, sub->lines, sub->time);
        if (!replay.solved)
            return fail(response, 422, "not_solved", replay.why);
        // The fingerprint goes along with the id to tell a retry from a reused id: a retry is
        // answered 200 with duplicate true, other content under the same id 409.
        const SubmissionOutcome out =
            s.submit(*player, sub->id, sub->fingerprint(), sub->mode, sub->level, replay.points);
        if (out.conflict)
            return fail(response, 409, "id_reused", "this id was used for another submission");
        if (!out.replicated)
            return fail(response, 503, "store_unavailable", "stored, not yet on a replica: send it again");
        response.note = out.duplicate ? "retry" : "new";
        return answer(
            response, 200,
            json{{"duplicate", out.duplicate}, {"points", out.points}, {"level", out.level}, {"total", out.total}});
    }
    if (path == "/v1/achievements") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        std::string why;
        const std::optional<AchievementReport> report = parseAchievement(request.body, &why);
        if (!report)
            return fail(response, 400, "bad_request", why);
        // Checked before the store is touched, so no progress is written under an unknown name.
        if (!isAchievement(report->achievement))
            return fail(response, 404, "no_achievement", "no achievement " + report->achievement);
        const auto [state, replicated] = s.achieve(*player, report->achievement, report->steps, report->id);
        if (!replicated)
            return fail(response, 503, "store_unavailable", "stored, not yet on a replica: send it again");
        return answer(response, 200,
                      json{{"achievement", report->achievement}, {"steps", state.steps}, {"unlocked", state.unlocked}});
    }

    if (path == "/v1/daily") {
        if (method != "POST")
            return fail(response, 405, "method_not_allowed", "POST only");
        return submitDaily(request, *player, response);
    }
    // The slash is part of the prefix: "/v1/daily" alone is the submission path above, and
    // "/v1/dailyx" falls through to the 404 at the end.
    if (path.starts_with("/v1/daily/")) {
        if (method != "GET")
            return fail(response, 405, "method_not_allowed", "GET only");
        return readDaily(request, *player, response);
    }

    if (path.rfind(kBoards, 0) == 0) {
        if (method != "GET")
            return fail(response, 405, "method_not_allowed", "GET only");
        const std::string rest = path.substr(kBoards.size());
        // "easy/top" splits at 4 into the board "easy" and "top". Without a slash the whole rest
        // is the board and what is empty, which ends in the 404 that names the choices; so does
        // "easy/top/", as what is then "top/".
        const std::size_t slash = rest.find('/');
        const std::optional<Board> board = boardNamed(rest.substr(0, slash));
        const std::string what = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (!board)
            return fail(response, 404, "no_board", "boards are easy, medium, hard, insane and global");
        if (what == "me") {
            const std::optional<Entry> own = prefetched ? std::move(*prefetched) : s.ownEntry(*board, *player);
            if (!own)
                return fail(response, 404, "no_entry", "the player has no entry on this board");
            return answer(response, 200, json{{"value", own->value}, {"rank", own->rank}});
        }
        if (what == "top" || what == "around") {
            const bool top = what == "top";
            const std::optional<int> count = countParam(request, 10, top ? 100 : 25);
            if (!count)
                return fail(response, 400, "bad_request", top ? "count must be 1 to 100" : "count must be 1 to 25");
            const std::vector<Entry> entries = top ? s.top(*board, *count) : s.around(*board, *player, *count);
            // An explicit array, so that a board without entries gives [] and not null.
            json list = json::array();
            for (const Entry& e : entries)
                list.push_back(entryJson(e));
            return answer(response, 200, json{{"entries", list}});
        }
        return fail(response, 404, "not_found", "a board has me, top and around");
    }
    return fail(response, 404, "not_found", "no such path");
}

// Returns a copy, because once the lock is released another thread's call may erase the kept line.
// The day must be one the window takes, as submitDaily() checks first; another would be dropped at
// the next call.
std::string Api::dailyLine(std::int64_t day, std::int64_t today) {
    const std::lock_guard lock(m_dailyMutex);
    // Days that left the window are no longer taken: their lines are dropped.
    std::erase_if(m_dailyLines, [today](const auto& kept) { return !DailyWindow::takes(kept.first, today); });
    auto it = m_dailyLines.find(day);
    // Built under the lock, so threads that ask for the same day build its puzzle once, and the
    // others wait meanwhile.
    if (it == m_dailyLines.end())
        it = m_dailyLines.emplace(day, puzzle::DailyPuzzle::problemLine(puzzle::DailyPuzzle::forDay(day))).first;
    return it->second;
}

void Api::submitDaily(const ApiRequest& request, const std::string& player, ApiResponse& response) {
    std::string why;
    const std::optional<DailySubmission> sub = parseDailySubmission(request.body, &why);
    if (!sub)
        return fail(response, 400, "bad_request", why);
    // Read once, so that the check, the message and dailyLine() agree even if midnight passes
    // during the request.
    const std::int64_t today = DailyWindow::today(m_config.now());
    // Refused before the replay, so a day outside the window costs no puzzle. With today 100 and
    // one day allowed on either side, 99 to 101 are taken.
    if (!DailyWindow::takes(sub->day, today))
        return fail(response, 422, "wrong_day",
                    "daily " + std::to_string(sub->day) + " is not open: the service takes " +
                        std::to_string(today - DailyWindow::kDaysBefore) + " to " +
                        std::to_string(today + DailyWindow::kDaysAfter));
    // The game's own rule proves it: the day's puzzle, played line by line.
    const ReplayResult replay = replayWin(dailyLine(sub->day, today), sub->lines, sub->time);
    if (!replay.solved)
        return fail(response, 422, "not_solved", replay.why);
    const DailyOutcome out =
        store().submitDaily(player, sub->id, sub->fingerprint(), sub->day, sub->time, DailyWindow::expiresAt(sub->day));
    if (out.conflict)
        return fail(response, 409, "id_reused", "this id was used for another submission");
    if (!out.replicated)
        return fail(response, 503, "store_unavailable", "stored, not yet on a replica: send it again");
    response.note = out.duplicate ? "retry" : "new";
    // The time sent back is the one the store reports as best, which may differ from the one just
    // submitted.
    return answer(response, 200, json{{"duplicate", out.duplicate}, {"day", sub->day}, {"time", out.best}});
}

// The caller has matched the "/v1/daily/" prefix, so the substr cannot throw. The views point into
// request.path. The submission window is not applied: a day from 1 to kMaxDailyDay may be asked
// for.
void Api::readDaily(const ApiRequest& request, const std::string& player, ApiResponse& response) {
    const std::string_view rest = std::string_view(request.path).substr(std::string_view("/v1/daily/").size());
    const std::size_t slash = rest.find('/');
    const std::optional<std::int64_t> day = dayOfPath(rest.substr(0, slash));
    if (!day)
        return fail(response, 404, "no_board",
                    "a daily's board is /v1/daily/DAY with DAY 1 to " + std::to_string(kMaxDailyDay));
    const std::string_view what = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    Store& s = store();
    if (what == "me") {
        const std::optional<DailyEntry> own = s.dailyOwnEntry(*day, player);
        if (!own)
            return fail(response, 404, "no_entry", "the player has no time on this day's board");
        return answer(response, 200,
                      json{{"time", own->entry.value}, {"rank", own->entry.rank}, {"players", own->players}});
    }
    if (what == "top" || what == "around") {
        const bool top = what == "top";
        const std::optional<int> count = countParam(request, 10, top ? 100 : 25);
        if (!count)
            return fail(response, 400, "bad_request", top ? "count must be 1 to 100" : "count must be 1 to 25");
        const std::vector<Entry> entries = top ? s.dailyTop(*day, *count) : s.dailyAround(*day, player, *count);
        json list = json::array();
        for (const Entry& e : entries)
            list.push_back(dailyEntryJson(e));
        // The number of players is a separate read after the entries, so it may count someone who
        // came in between.
        return answer(response, 200, json{{"entries", list}, {"players", s.dailyPlayers(*day)}});
    }
    return fail(response, 404, "not_found", "a day's board has me, top and around");
}

void Api::issueRecoveryCode(const std::string& player, ApiResponse& response) {
    // As with new accounts, a false from the store leads to a new code, three tries in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The code in clear goes to the player in the 201 alone; the store is handed a digest. The
        // dereference below relies on makeRecoveryCode() giving a text that
        // canonicalRecoveryCode() accepts.
        const std::string code = makeRecoveryCode();
        // The digest of the canonical form is the one a lenient reading of it finds again.
        if (store().setRecoveryCode(player, sha256Hex(*canonicalRecoveryCode(code)))) {
            if (!store().redis().waitForReplicas())
                return fail(response, 503, "store_unavailable", "the code is not on a replica yet");
            return answer(response, 201, json{{"code", code}});
        }
    }
    return fail(response, 503, "store_unavailable", "no free recovery code");
}

// Gives a device a new secret in exchange for a recovery code. The attempt is charged before the
// body is parsed, so malformed requests count too.
void Api::redeem(const ApiRequest& request, const std::string& address, ApiResponse& response) {
    // Every attempt pays, a wrong one too: 80 bits are not found a few a second.
    if (!m_recovery.allow(address, Clock::now()))
        return fail(response, 429, "rate_limited", "too many recovery attempts from this address");
    std::string why;
    const std::optional<Redemption> redemption = parseRedemption(request.body, &why);
    if (!redemption)
        return fail(response, 400, "bad_request", why);
    // A text that cannot be a code gets the same status and error code as an unknown one.
    const std::optional<std::string> code = canonicalRecoveryCode(redemption->code);
    if (!code)
        return fail(response, 404, "no_code", "no such recovery code");
    // Drawn anew for each call, so a repeated request is answered with another secret than the
    // first. The request's id goes to the store with the digests, which lets it recognize the
    // repetition.
    const std::string secret = randomHex(32);
    const std::optional<std::string> player =
        store().redeemRecoveryCode(sha256Hex(*code), redemption->id, sha256Hex(secret));
    if (!player)
        return fail(response, 404, "no_code", "no such recovery code, or it was replaced or used");
    // Unacknowledged, the code is not lost: the same request sent again is answered.
    if (!store().redis().waitForReplicas())
        return fail(response, 503, "store_unavailable", "the device is not on a replica yet: send it again");
    // The note names the player but leaves out the code and the secret.
    response.note = "recovered " + *player;
    return answer(response, 200, json{{"player", *player}, {"secret", secret}});
}

} // namespace online
