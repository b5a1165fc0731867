#pragma once

#include "services/PlayGamesLoadScores.h"

namespace screens {

// The player's own entry on one leaderboard as the game services deliver it (value and
// rank); absent when the player is not signed in or has no score there.
using ScoreEntry = services::ScoreEntry;
using OptionalScore = services::OptionalScore;

} // namespace screens
