/*
 * Sends scores to the leaderboards and reads the player's own entry back. A report that is
 * accepted goes straight on to loadScoreGoogle, so the caller's callback gets the entry as the
 * board now holds it. For the global board the value sent is a running total, built from the entry
 * in scoreGlobalAnterior and the total stored in Prefs, and each global entry that arrives raises
 * the stored total in turn.
 */
#include "services/PlayGamesLoadScores.h"

#include "engine/Prefs.h"
#include "services/GPSID.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace services {
namespace {

namespace gs = platform::gameservices;

// The running total as a 32-bit score. Held at the 32-bit limits instead of wrapping: a
// wrapped total turns negative, the board keeps the higher best, and every later game's
// points would be lost.
int addToTotal(int points, std::int64_t previous) {
    // The previous value is clamped before the addition, so the 64-bit sum cannot overflow either.
    // With previous at 2147483647 and 10 points, the sum 2147483657 is held at 2147483647.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(std::int64_t{points} + std::clamp(previous, lo, hi), lo, hi));
}

} // namespace

void PlayGamesLoadScores::loadScoreGoogle(std::string_view id, ScoreCallback callback) {
    // Decided before the request, since the text behind id may be gone when the answer arrives.
    const bool global = id == GPSID::leaderboard_global;
    gs::GameServices::loadScores(id, gs::LeaderboardStart::PlayerCentered, 1, gs::LeaderboardCollection::Public,
                                 gs::LeaderboardTimeSpan::AllTime,
                                 [global, callback = std::move(callback)](const gs::LeaderboardScoreData& data) {
                                     if (global && data.playerScore)
                                         raiseKnownTotal(data.playerScore->value);
                                     // Calling an empty std::function throws, so a caller may pass
                                     // none; the stored total is raised regardless.
                                     if (callback)
                                         callback(data.playerScore);
                                 });
}

void PlayGamesLoadScores::GooglePlayPujarResultat(int points, std::string_view boardID, ScoreCallback callback) {
    if (boardID == GPSID::leaderboard_global) {
        // With an entry of 500 and 20 points this gives 520; a known total of 560 would then be
        // sent instead.
        if (scoreGlobalAnterior)
            points = addToTotal(points, scoreGlobalAnterior->value);
        // The entry may be missing or older than the wins this device has stored.
        points = std::max(points, getKnownTotal());
    }
    // The answer comes later, so the lambda owns a copy of the board id; mutable lets it move the
    // callback onwards.
    gs::GameServices::reportScore(std::int64_t{points}, boardID,
                                  [id = std::string(boardID), callback = std::move(callback)](bool success) mutable {
                                      if (success)
                                          loadScoreGoogle(id, std::move(callback));
                                  });
}

int PlayGamesLoadScores::getKnownTotal() { return engine::Prefs::getInt(kKnownTotal, 0); }

void PlayGamesLoadScores::raiseKnownTotal(std::int64_t boardValue) {
    const int value = addToTotal(0, boardValue);
    // Comparison and write share one transaction, so the value compared is the one replaced.
    engine::Prefs::transaction([value] {
        if (value > getKnownTotal())
            engine::Prefs::setInt(kKnownTotal, value);
    });
}

void PlayGamesLoadScores::addToKnownTotal(int points) {
    if (points <= 0)
        return;
    engine::Prefs::transaction([points] { engine::Prefs::setInt(kKnownTotal, addToTotal(points, getKnownTotal())); });
}

void PlayGamesLoadScores::setScoreGlobal(const OptionalScore& iScore) { scoreGlobalAnterior = iScore; }

void PlayGamesLoadScores::setScoreGameMode(const OptionalScore& iScore) { scoreGameModeAnterior = iScore; }

void PlayGamesLoadScores::initializeScoreGameMode() { scoreGameModeAnterior.reset(); }

} // namespace services
