#pragma once

#include "platform/gameservices/GameServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gameservices {

// The game services on the online service (API in docs/online-api.md), behind the same
// operations as the local stand-in: GameServices hands every request here once a service
// address is configured.
//
// Sign-in makes an account on the first sign-in and keeps it (OnlineAccount) in the data
// folder; later sign-ins check it with the service. Loads of the player's entry read the
// board's "me". Everything the service must receive (a win's submission, an achievement's
// steps or unlock) goes through the outbox (engine::Outbox) under an id of its own, so a
// retry counts once: it is sent in order, one at a time, and removed only when the service
// has taken it, or refused it for good (400, 404, 409, 422: logged once and dropped). While
// the service cannot be reached (no answer, 429, 5xx, 401) the same entry is tried again
// after a wait that doubles from 1 s up to 5 min. One game per data folder (InstanceLock),
// so no other process sends the same entry meanwhile; an entry whose answer a kill cut off
// is sent again at the next start, and the service answers it as the first time.
//
// A score report is not sent as a number: the service scores the win's own submission,
// queued with the win (queueSubmission). reportScore answers once the outbox has delivered
// everything queued before it, so the reload that follows sees the win. Main thread only.
class OnlineServices final {
public:
    // An http or https address without a trailing slash; empty: off. trustedCertificates:
    // a PEM file the service's https answers must chain to instead of the system's.
    static void configure(std::string serviceUrl, std::string trustedCertificates = {});
    [[nodiscard]] static bool enabled();
    [[nodiscard]] static const std::string& serviceUrl();

    // Adds the submission of a win to the outbox; joins the caller's Prefs transaction.
    // False when the service is off or the outbox could not take it.
    static bool queueSubmission(int mode, int level, const std::vector<std::string>& lines, long long time);

    // Adds the submission of a solved counted daily (day, the player's lines, the time in
    // milliseconds) to the outbox; joins the caller's Prefs transaction. False when the
    // service is off or the outbox could not take it.
    static bool queueDailySubmission(std::int64_t day, const std::vector<std::string>& lines, long long millis);

    static void authenticate(GameServices::ResultCallback callback);
    [[nodiscard]] static bool isAuthenticated();
    static void signOut();
    static void reportScore(std::string_view leaderboardId, GameServices::ResultCallback callback);
    static void reportProgress(std::string_view achievementId, double percent, GameServices::ResultCallback callback);
    static void incrementAchievement(std::string_view achievementId, int steps, GameServices::ResultCallback callback);
    static void loadScores(std::string_view leaderboardId, GameServices::ScoresCallback callback);

    // Sends what the outbox holds, when nothing is in flight or waiting out a backoff.
    static void drain();

    // The wait after the n-th failure in a row (n from 1): 1 s doubled each time, held at
    // kMaxBackoffSeconds.
    static constexpr double kMaxBackoffSeconds = 300.0;
    [[nodiscard]] static double backoffSeconds(int failures);
    // What the outbox does with an entry after an answer of this status (0: no answer).
    enum class Verdict { Delivered, Refused, Retry };
    [[nodiscard]] static Verdict verdict(long status);

    static void reset(); // off, signed out, nothing in flight (tests)

    // Moving the account to another installation. Answers come on the main thread in a later
    // frame, and never after reset().
    //
    // The account's recovery code, made by the service now (each call makes a new one and the
    // earlier stops working); none when signed out or the service cannot be reached.
    static void recoveryCode(std::function<void(std::optional<std::string> code)> done);
    enum class RedeemOutcome { Success, UnknownCode, Unreachable };
    // Signs this installation in as the account the code belongs to: the account file is
    // replaced (atomically) by that account and the player is signed in. The installations
    // signed in to it before stay signed in. What the outbox still holds is sent under the new
    // account from then on (an entry already in flight goes to the old one), so wins made
    // before the move count for the account moved to. A request whose answer was lost is sent
    // again with the same id, which the service answers as the first time; UnknownCode: the
    // code was never made, was replaced, or was used.
    static void redeemRecoveryCode(std::string code, std::function<void(RedeemOutcome)> done);

    // --- What the services' screens read and the display name ---
    // How a load ended: Offline is no answer at all (down, unreachable, a timeout);
    // Unavailable is an answer the service may not give next time (429, 5xx, a body it
    // should not have sent); Refused will not change by asking again (401, other 4xx).
    enum class LoadOutcome { Loaded, Offline, Unavailable, Refused };
    [[nodiscard]] static LoadOutcome outcomeOf(long status); // 0: no answer

    // One board as its screen shows it: the top rows, the player's entry (none: no score
    // on it) and the rows around it, each row's userName already the one to show.
    struct Board {
        LoadOutcome outcome = LoadOutcome::Offline;
        std::vector<Score> top;
        std::optional<Score> me;
        std::vector<Score> around;
    };
    // top?count=topCount, around?count=aroundEachSide and me, asked at once and answered
    // together once all three have come back (the worst outcome of the three).
    static void loadBoard(std::string_view leaderboardId, int topCount, int aroundEachSide,
                          std::function<void(const Board&)> done);
    // The player's entry on every board of config::kBoards, in that order.
    struct Standings {
        LoadOutcome outcome = LoadOutcome::Offline;
        std::vector<std::optional<Score>> entries;
    };
    static void loadStandings(std::function<void(const Standings&)> done);
    // The player's place on a day's board (GET /v1/daily/DAY/me): the best time, its rank
    // and the players of the day; Loaded with no rank when the player has no time there.
    struct DailyRank {
        LoadOutcome outcome = LoadOutcome::Offline;
        std::optional<long long> rank;
        long long players = 0;
        long long millis = 0;
    };
    static void loadDailyRank(std::int64_t day, std::function<void(const DailyRank&)> done);
    // Calls done once the service has taken everything the outbox holds now; false (and done
    // is never called) when it holds nothing. A screen reads again then, to show what it sent.
    static bool whenOutboxSent(std::function<void()> done);
    // GET /v1/me: the display name (empty: none chosen) and every achievement of
    // config::kAchievements with the service's steps.
    struct Profile {
        LoadOutcome outcome = LoadOutcome::Offline;
        std::string player;
        std::string name;
        std::vector<AchievementState> achievements;
    };
    static void loadProfile(std::function<void(const Profile&)> done);
    // PUT /v1/me/name. Loaded with the name as stored; Refused also when the service finds
    // the name bad (the client's filter, core::cleanDisplayName, is the same rule).
    static void setDisplayName(std::string name, std::function<void(LoadOutcome, const std::string& stored)> done);
    // What a board shows for a player: the display name, or for one without a name the
    // word "Player" in the device's language and the first four digits of the id.
    [[nodiscard]] static std::string shownName(std::string_view player, std::string_view name);
    // The signed-in player's id; empty with no account.
    [[nodiscard]] static std::string playerId();
    // GameServices::loadScores and loadAchievements when the service is on.
    static void loadScores(std::string_view leaderboardId, LeaderboardStart start, int rowCount,
                           GameServices::ScoresCallback callback);
    static void loadAchievements(GameServices::AchievementsCallback callback);
};

} // namespace platform::gameservices
