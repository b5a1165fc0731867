#pragma once

#include <cstdint>
#include <optional>

namespace screens {

// The player's own entry on one leaderboard as the game services deliver it; absent when
// the player is not signed in or has no score there.
struct ScoreEntry {
    std::int64_t value = 0;
    std::int32_t rank = 0;
};

using OptionalScore = std::optional<ScoreEntry>;

} // namespace screens
