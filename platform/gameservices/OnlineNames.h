#pragma once

#include <optional>
#include <string_view>

// The online service's names for the boards and achievements that the game knows by
// their identifiers (GameServicesConfig.h).
namespace platform::gameservices {

// "easy", "medium", "hard", "insane", "global"; none for an unknown board.
[[nodiscard]] std::optional<std::string_view> onlineBoardName(std::string_view leaderboardId);
// "achievement_easy" ... "achievement_2000_levels"; none for an unknown achievement.
[[nodiscard]] std::optional<std::string_view> onlineAchievementName(std::string_view achievementId);

} // namespace platform::gameservices
