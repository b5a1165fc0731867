#pragma once

#include "platform/gameservices/GameServices.h"

#include <functional>
#include <optional>
#include <string_view>

namespace services {

// The player's own entry on one leaderboard (value and rank), absent when the player is
// not signed in, has no score there, or the load failed.
using ScoreEntry = platform::gameservices::Score;
using OptionalScore = std::optional<ScoreEntry>;
using ScoreCallback = std::function<void(const OptionalScore&)>;

// Loads the player's entries back from the leaderboards, and keeps the two entries the
// current game started with, for the results screen to compare with. Neither is stored
// persistently. Main thread only.
class PlayGamesLoadScores final {
public:
    static inline OptionalScore scoreGlobalAnterior;     // replaced only when a load answers
    static inline OptionalScore scoreGameModeAnterior;   // absent from the start of each game

    // One row around the player, public, all time; the callback runs once with the
    // player's entry of the answer, absent when it has none.
    static void loadScoreGoogle(std::string_view id, ScoreCallback callback);
    // Reports points to boardID (to the global board: the previous global entry plus
    // points) and, once the report is taken, reloads the player's entry into callback. A
    // refused report ends there: callback never runs.
    static void GooglePlayPujarResultat(int points, std::string_view boardID, ScoreCallback callback);

    static void setScoreGlobal(const OptionalScore& iScore);
    static void setScoreGameMode(const OptionalScore& iScore);
    static void initializeScoreGameMode();
};

} // namespace services
