#pragma once

#include "platform/gameservices/GameServices.h"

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
};

} // namespace platform::gameservices
