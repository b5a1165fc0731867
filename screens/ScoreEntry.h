#pragma once

#include "platform/gameservices/GameServices.h"

#include <optional>

namespace screens {

// The player's own entry on one leaderboard as the game services deliver it (value and
// rank); absent when the player is not signed in or has no score there.
using ScoreEntry = platform::gameservices::Score;
using OptionalScore = std::optional<ScoreEntry>;

} // namespace screens
