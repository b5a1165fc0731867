#pragma once

#include "platform/gameservices/GameServices.h"

#include <cstdint>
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
    static inline OptionalScore scoreGlobalAnterior; // replaced only when a load answers
    static inline OptionalScore scoreGameModeAnterior; // absent from the start of each game

    // One row around the player, public, all time; the callback runs once with the
    // player's entry of the answer, absent when it has none. A global entry raises the
    // known total first.
    static void loadScoreGoogle(std::string_view id, ScoreCallback callback);
    // Reports points to boardID (to the global board: the previous global entry plus
    // points, or the known total when that is more) and, once the report is taken,
    // reloads the player's entry into callback. A refused report ends there: callback
    // never runs.
    static void GooglePlayPujarResultat(int points, std::string_view boardID, ScoreCallback callback);

    // The running total the global board should hold as far as this device knows
    // ("knownTotal"): raised to the board's value whenever the player's global entry
    // arrives, and raised by each win's points in the transaction that stores the win.
    // Reports to the global board never send less, so points won while the board could
    // not be read (signed out, a failed load) stay in the total.
    static constexpr const char* kKnownTotal = "knownTotal";
    [[nodiscard]] static int getKnownTotal();
    static void raiseKnownTotal(std::int64_t boardValue); // never lowers it
    static void addToKnownTotal(int points); // 0 or less: nothing; held at the 32-bit limit

    static void setScoreGlobal(const OptionalScore& iScore);
    static void setScoreGameMode(const OptionalScore& iScore);
    static void initializeScoreGameMode();
};

} // namespace services
