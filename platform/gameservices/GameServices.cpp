/*
 * Answers sign-in, score, achievement and leaderboard requests from a local store, or hands them
 * to OnlineServices while that is enabled. On the local path a request copies its arguments and
 * posts its work through answerLater(), so the callback runs after the call has returned; reports
 * share the route through submit(). All of it rests on one State, which holds the store, the
 * sign-in and the test switches. activate() has to come before a local sign-in can succeed, and
 * reports and loads need both. bestScore(), achievement(), achievements() and boardRows() read the
 * local store at once, whichever path is in use.
 */
#include "platform/gameservices/GameServices.h"

#include "core/Logs.h"
#include "engine/DataDir.h"
#include "platform/DelayedCalls.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "platform/gameservices/GameServicesStore.h"
#include "platform/gameservices/OnlineScreens.h"
#include "platform/gameservices/OnlineServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace platform::gameservices {
namespace {

// Everything the local path remembers between calls. activate() opens the store, authenticate()
// and signOut() change the sign-in, and reset() puts it all back except the generation, which only
// goes up.
struct State {
    GameServicesStore store;
    bool activated = false;
    bool authenticated = false;
    bool debugLog = false;
    bool refuseSignIn = false;
    bool failReports = false;
    bool failLoads = false;
    double delay = config::kAnswerDelaySeconds;
    // Answers carry the generation they were asked in; reset() makes older ones vanish.
    std::uint64_t generation = 0;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
State& state() {
    static State s;
    return s;
}

void debug(const std::string& line) {
    if (state().debugLog)
        core::Logs::write(core::LogLevel::Info, "[game services] " + line);
}

// Null for an id that is not in the table. The pointer leads into the config table itself, so the
// caller does not own it.
const config::Board* findBoard(std::string_view id) {
    for (const config::Board& b : config::kBoards)
        if (b.id == id)
            return &b;
    return nullptr;
}

const config::Achievement* findAchievement(std::string_view id) {
    for (const config::Achievement& a : config::kAchievements)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Runs work later on the main thread unless the services were reset meanwhile.
void answerLater(std::function<void()> work) {
    // A posted call cannot be withdrawn by itself, as DelayedCalls::clear() drops everybody's. So
    // the call stays in the queue and compares numbers when it runs: asked in generation 3, it
    // does nothing once reset() has made it 4.
    const std::uint64_t generation = state().generation;
    DelayedCalls::post(state().delay, [generation, work = std::move(work)] {
        if (generation == state().generation)
            work();
    });
}

// Callers may pass no callback; calling an empty std::function would throw.
void answer(const GameServices::ResultCallback& callback, bool success) {
    if (callback)
        callback(success);
}

// Why a report cannot be taken now; empty when it can.
std::string reportRefusal() {
    // The checks run in this order and the first that fails gives the reason written to the debug
    // log.
    const State& s = state();
    if (!s.activated)
        return "not activated";
    if (!s.authenticated)
        return "not signed in";
    if (s.failReports)
        return "reports fail (test switch)";
    if (!s.store.isOpen())
        return "no store";
    return {};
}

// A report of any kind: refused as things stand at the request, otherwise apply runs when
// the answer is due and says whether it was taken (and stored).
void submit(std::string what, std::function<bool()> apply, GameServices::ResultCallback callback) {
    debug(what);
    std::string refusal = reportRefusal();
    answerLater([what = std::move(what), apply = std::move(apply), refusal = std::move(refusal),
                 callback = std::move(callback)] {
        // A refused report never runs apply, so the store stays untouched, yet its callback still
        // hears false after the usual delay. When apply itself says no, the log line has no reason
        // in brackets.
        const bool ok = refusal.empty() && apply();
        debug(what + (ok ? ": accepted" : ": refused" + (refusal.empty() ? std::string() : " (" + refusal + ")")));
        answer(callback, ok);
    });
}

// Joins the fixed part from the config table with the saved progress. An achievement with nothing
// saved keeps the default progress of AchievementState.
AchievementState describe(const config::Achievement& a) {
    AchievementState out;
    out.id = a.id;
    out.name = standInText(a.nameTag, a.name, a.number);
    out.description = standInText(a.descriptionTag, a.description, a.number);
    out.incremental = a.totalSteps > 0;
    out.totalSteps = a.totalSteps;
    if (auto saved = state().store.achievement(a.id)) {
        out.currentSteps = saved->steps;
        out.unlocked = saved->unlocked;
    }
    return out;
}

// Turns a percentage into whole steps, rounded down, and never lowers what is saved: of 10 steps,
// 45 percent gives 4, and a later 30 percent gives 3 but leaves 4. Only 100 or more unlocks. Below
// that, an achievement without steps does not change.
bool applyProgress(const config::Achievement& a, double percent) {
    GameServicesStore& store = state().store;
    GameServicesStore::Steps now = store.achievement(a.id).value_or(GameServicesStore::Steps{});
    // A report for something already unlocked is a success, with nothing left to write.
    if (now.unlocked)
        return true;
    GameServicesStore::Steps next = now;
    if (percent >= 100.0) {
        next.unlocked = true;
        next.steps = a.totalSteps;
    } else if (a.totalSteps > 0) {
        const int steps = static_cast<int>(std::floor(percent / 100.0 * a.totalSteps));
        next.steps = std::max(now.steps, steps);
    }
    // An unchanged state is accepted without writing to the store; otherwise the answer is whether
    // the save worked.
    return next == now || store.saveAchievement(a.id, next);
}

// Adds steps up to the total and unlocks on reaching it: 8 of 10 plus 5 makes 13, saved as 10 and
// unlocked. The caller has to make sure that totalSteps and steps are above 0, since with a total
// of 0 the first call would unlock.
bool applyIncrement(const config::Achievement& a, int steps) {
    GameServicesStore& store = state().store;
    GameServicesStore::Steps now = store.achievement(a.id).value_or(GameServicesStore::Steps{});
    if (now.unlocked)
        return true;
    // In 64 bits, so a huge increment cannot wrap past the total.
    const std::int64_t sum = std::int64_t{now.steps} + steps;
    GameServicesStore::Steps next{static_cast<int>(std::min<std::int64_t>(sum, a.totalSteps)), sum >= a.totalSteps};
    return store.saveAchievement(a.id, next);
}

// Makes the whole answer to a score request. The checks go from unknown board to missing sign-in
// to closed store, and the title is filled in after the first, so the later failures still carry
// it.
LeaderboardScoreData buildScores(std::string_view id, LeaderboardStart start, int rowCount,
                                 LeaderboardCollection collection) {
    const State& s = state();
    LeaderboardScoreData data;
    data.leaderboardId = id;
    const config::Board* board = findBoard(id);
    if (!board) {
        data.status = ResponseStatus::UnknownLeaderboard;
        return data;
    }
    data.title = standInText(board->titleTag, board->title);
    if (!s.activated || !s.authenticated) {
        data.status = ResponseStatus::NotAuthorized;
        return data;
    }
    if (!s.store.isOpen()) {
        data.status = ResponseStatus::InternalError;
        return data;
    }
    data.status = ResponseStatus::Success;
    std::vector<Score> rows = GameServices::boardRows(id);
    // Ranks were set by boardRows() before this filter, so the player keeps the rank of the full
    // board. The total below counts what is left: 1, or 0 for a player without a score.
    if (collection == LeaderboardCollection::Social)
        std::erase_if(rows, [](const Score& r) { return r.userId != config::kPlayerId; });
    data.totalEntries = static_cast<std::int64_t>(rows.size());
    const auto player =
        std::find_if(rows.begin(), rows.end(), [](const Score& r) { return r.userId == config::kPlayerId; });
    if (player != rows.end())
        data.playerScore = *player;
    // A negative row count means no rows; the answer is still a Success with the total and the
    // player's score.
    const std::size_t count = static_cast<std::size_t>(std::max(rowCount, 0));
    std::size_t first = 0;
    if (start == LeaderboardStart::PlayerCentered && player != rows.end()) {
        // The player's row as near the middle of the window as the board allows.
        const std::size_t at = static_cast<std::size_t>(player - rows.begin());
        // With 20 rows, a count of 5 and the player at index 18, first is 16; that window would
        // run past the end, so it moves back to 15 and shows 15 to 19. Near the top, at index 1,
        // it starts at 0. The comparisons come before the subtractions because these unsigned
        // values would wrap below zero.
        first = at > count / 2 ? at - count / 2 : 0;
        if (first + count > rows.size())
            first = rows.size() > count ? rows.size() - count : 0;
    }
    for (std::size_t i = first; i < rows.size() && i < first + count; ++i)
        data.scores.push_back(rows[i]);
    return data;
}

} // namespace

const char* statusName(ResponseStatus status) {
    switch (status) {
    case ResponseStatus::Success: return "Success";
    case ResponseStatus::NotAuthorized: return "NotAuthorized";
    case ResponseStatus::UnknownLeaderboard: return "UnknownLeaderboard";
    case ResponseStatus::InternalError: return "InternalError";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new status lacks a name.
    return "InternalError";
}

void GameServices::setDebugLogEnabled(bool enabled) { state().debugLog = enabled; }

void GameServices::activate() { activate(engine::DataDir::get() / config::kStoreFileName); }

// Calling it again with the file already open keeps the store as it is; another path opens that
// one instead. Whether the store is open is not reported here: each later request checks it and
// fails if it is not.
void GameServices::activate(const std::filesystem::path& storeFile) {
    State& s = state();
    s.activated = true;
    if (s.store.isOpen() && s.store.place() == storeFile)
        return;
    s.store.open(storeFile);
    debug("activated with " + storeFile.string());
}

bool GameServices::isActivated() { return state().activated; }
std::filesystem::path GameServices::storeFile() { return state().store.file(); }

void GameServices::authenticate(ResultCallback callback) {
    if (OnlineServices::enabled())
        return OnlineServices::authenticate(std::move(callback));
    debug("authenticate");
    // The switches count as they stand when the request is made.
    const bool refuse = state().refuseSignIn;
    answerLater([refuse, callback = std::move(callback)] {
        State& s = state();
        // Unlike the refuse switch, activated is read when the answer is due, so an activate()
        // made during the delay still counts. A failed attempt also ends an earlier sign-in. The
        // flag is set before the callback runs, so the callback can send reports straight away.
        s.authenticated = s.activated && !refuse;
        debug(std::string("authenticate answers ") + (s.authenticated ? "success" : "failure"));
        answer(callback, s.authenticated);
    });
}

bool GameServices::isAuthenticated() {
    if (OnlineServices::enabled())
        return OnlineServices::isAuthenticated();
    return state().authenticated;
}

// Signs out of both paths, whichever is enabled.
void GameServices::signOut() {
    OnlineServices::signOut();
    state().authenticated = false;
    GameServicesScreens::close();
}

std::string GameServices::playerName() {
    return state().authenticated ? standInText("you", config::kPlayerName) : std::string();
}

void GameServices::reportScore(std::int64_t score, std::string_view leaderboardId, ResultCallback callback) {
    // The service takes no figure from the game: it scores the win's own submission.
    if (OnlineServices::enabled())
        return OnlineServices::reportScore(leaderboardId, std::move(callback));
    submit(
        "reportScore " + std::to_string(score) + " to " + std::string(leaderboardId),
        [score, id = std::string(leaderboardId)] {
            if (!findBoard(id))
                return false;
            const auto best = state().store.best(id);
            // Only a higher score is written. With a best of 500, a report of 300 is accepted and
            // 500 stays; 700 replaces it. The first score on a board is saved whatever it is.
            return (best && *best >= score) || state().store.saveBest(id, score);
        },
        std::move(callback));
}

void GameServices::reportProgress(std::string_view achievementId, double percent, ResultCallback callback) {
    if (OnlineServices::enabled())
        return OnlineServices::reportProgress(achievementId, percent, std::move(callback));
    submit(
        "reportProgress " + std::to_string(percent) + " to " + std::string(achievementId),
        [percent, id = std::string(achievementId)] {
            const config::Achievement* a = findAchievement(id);
            // Zero is accepted and anything above 100 counts as full. Without the isfinite test,
            // infinity would pass as more than 100 and unlock the achievement.
            return a && std::isfinite(percent) && percent >= 0 && applyProgress(*a, percent);
        },
        std::move(callback));
}

void GameServices::incrementAchievement(std::string_view achievementId, int steps, ResultCallback callback) {
    if (OnlineServices::enabled())
        return OnlineServices::incrementAchievement(achievementId, steps, std::move(callback));
    submit(
        "incrementAchievement " + std::string(achievementId) + " by " + std::to_string(steps),
        [steps, id = std::string(achievementId)] {
            const config::Achievement* a = findAchievement(id);
            // Increments make sense only for an achievement with steps; one without, or an
            // increment of 0 or less, answers false.
            return a && a->totalSteps > 0 && steps > 0 && applyIncrement(*a, steps);
        },
        std::move(callback));
}

// The time span has no name because neither path uses it.
void GameServices::loadScores(std::string_view leaderboardId, LeaderboardStart start, int rowCount,
                              LeaderboardCollection collection, LeaderboardTimeSpan, ScoresCallback callback) {
    if (OnlineServices::enabled())
        return OnlineServices::loadScores(
            leaderboardId, start, rowCount,
            [collection, callback = std::move(callback)](const LeaderboardScoreData& data) {
                // The service keeps no friends either: the Social collection is the player.
                LeaderboardScoreData out = data;
                // The collection is not passed on to OnlineServices, so it is applied to a copy of
                // the answer here, leaving one row or none.
                if (collection == LeaderboardCollection::Social) {
                    out.scores.clear();
                    if (out.playerScore)
                        out.scores.push_back(*out.playerScore);
                    out.totalEntries = static_cast<std::int64_t>(out.scores.size());
                }
                if (callback)
                    callback(out);
            });
    debug("loadScores " + std::string(leaderboardId));
    const bool failLoads = state().failLoads;
    answerLater(
        [id = std::string(leaderboardId), start, rowCount, collection, failLoads, callback = std::move(callback)] {
            // The board and the sign-in are looked at when the answer is due, so signing out
            // during the delay gives NotAuthorized. Only the failure switch is taken from the
            // moment of the request.
            LeaderboardScoreData data = buildScores(id, start, rowCount, collection);
            // Only a valid answer is turned into a failure, so an unknown board or a missing
            // sign-in keeps its own status. Starting from an empty answer drops the title and the
            // rows.
            if (failLoads && data.valid()) {
                data = LeaderboardScoreData{};
                data.leaderboardId = id;
                data.status = ResponseStatus::InternalError;
            }
            debug("loadScores " + id + " answers " + statusName(data.status));
            if (callback)
                callback(data);
        });
}

void GameServices::loadAchievements(AchievementsCallback callback) {
    if (OnlineServices::enabled())
        return OnlineServices::loadAchievements(std::move(callback));
    const bool failLoads = state().failLoads;
    answerLater([failLoads, callback = std::move(callback)] {
        const State& s = state();
        const bool ok = s.activated && s.authenticated && !failLoads && s.store.isOpen();
        // There is no status in this callback: a failed load arrives as an empty list.
        if (callback)
            callback(ok ? achievements() : std::vector<AchievementState>{});
    });
}

// True means that a screen was opened. Without a sign-in on the path in use nothing opens, and the
// caller can tell from the false.
bool GameServices::showLeaderboardsUI() {
    if (OnlineServices::enabled()) {
        if (!OnlineServices::isAuthenticated())
            return false;
        OnlineScreens::openBoards();
        return true;
    }
    if (!state().authenticated)
        return false;
    GameServicesScreens::openBoards();
    return true;
}

bool GameServices::showLeaderboardUI(std::string_view leaderboardId) {
    if (OnlineServices::enabled()) {
        // The same config table decides which boards exist on both paths.
        if (!OnlineServices::isAuthenticated() || !findBoard(leaderboardId))
            return false;
        OnlineScreens::openBoard(leaderboardId);
        return true;
    }
    if (!state().authenticated || !findBoard(leaderboardId))
        return false;
    GameServicesScreens::openBoard(leaderboardId);
    return true;
}

bool GameServices::showAchievementsUI() {
    if (OnlineServices::enabled()) {
        if (!OnlineServices::isAuthenticated())
            return false;
        OnlineScreens::openAchievements();
        return true;
    }
    if (!state().authenticated)
        return false;
    GameServicesScreens::openAchievements();
    return true;
}

std::optional<std::int64_t> GameServices::bestScore(std::string_view leaderboardId) {
    return state().store.best(leaderboardId);
}

// Empty only for an id not in the table; a known achievement without progress still gets a state.
std::optional<AchievementState> GameServices::achievement(std::string_view achievementId) {
    if (const config::Achievement* a = findAchievement(achievementId))
        return describe(*a);
    return std::nullopt;
}

std::vector<AchievementState> GameServices::achievements() {
    std::vector<AchievementState> out;
    out.reserve(std::size(config::kAchievements));
    for (const config::Achievement& a : config::kAchievements)
        out.push_back(describe(a));
    return out;
}

// Puts the config's rivals and the player's saved best on one board, highest first. It needs no
// sign-in, and a player without a score has no row. An unknown board gives no rows.
std::vector<Score> GameServices::boardRows(std::string_view leaderboardId) {
    std::vector<Score> rows;
    const config::Board* board = findBoard(leaderboardId);
    if (!board)
        return rows;
    for (const config::Rival& r : board->rivals)
        rows.push_back({std::string(board->id), "rival-" + std::string(r.name), std::string(r.name), r.value, 0});
    if (auto best = state().store.best(board->id))
        rows.push_back({std::string(board->id), std::string(config::kPlayerId), standInText("you", config::kPlayerName),
                        *best, 0});
    // Stable: on a tie the rival, there first, stays above the player.
    std::stable_sort(rows.begin(), rows.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    // Equal values share a rank and the next lower one skips ahead: 900, 700, 700, 500 get 1, 2,
    // 2, 4. Each tie copies the rank of the row above, so the loop has to run from the top after
    // the sort.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank =
            i > 0 && rows[i].value == rows[i - 1].value ? rows[i - 1].rank : static_cast<std::int32_t>(i + 1);
    return rows;
}

void GameServices::setRefuseSignIn(bool refuse) { state().refuseSignIn = refuse; }
void GameServices::setFailReports(bool fail) { state().failReports = fail; }
void GameServices::setFailLoads(bool fail) { state().failLoads = fail; }
// Applies to requests made from now on; those already posted keep their delay. Even at 0 an answer
// waits for the DelayedCalls queue and does not come inside the request.
void GameServices::setAnswerDelay(double seconds) { state().delay = std::max(0.0, seconds); }

void GameServices::reset() {
    OnlineServices::reset();
    GameServicesScreens::close();
    State& s = state();
    s.store.close();
    s.activated = false;
    s.authenticated = false;
    s.debugLog = false;
    s.refuseSignIn = false;
    s.failReports = false;
    s.failLoads = false;
    s.delay = config::kAnswerDelaySeconds;
    // Counted up and not set back to 0, because a number used before would let old answers through
    // again.
    ++s.generation;
}

} // namespace platform::gameservices
