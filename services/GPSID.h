#pragma once

#include "platform/gameservices/GameServicesConfig.h"

#include <string_view>

namespace services {

// The identifiers the game reports to. The values are the local services' configuration,
// so the boards and achievements they know are exactly these.
struct GPSID {
    static constexpr std::string_view leaderboard_easy = platform::gameservices::config::leaderboard_easy;
    static constexpr std::string_view leaderboard_medium = platform::gameservices::config::leaderboard_medium;
    static constexpr std::string_view leaderboard_hard = platform::gameservices::config::leaderboard_hard;
    static constexpr std::string_view leaderboard_insane = platform::gameservices::config::leaderboard_insane;
    // A running total of points over every mode.
    static constexpr std::string_view leaderboard_global = platform::gameservices::config::leaderboard_global;

    // Incremental: one step per level won in the mode.
    static constexpr std::string_view achievement_easy = platform::gameservices::config::achievement_easy;
    static constexpr std::string_view achievement_medium = platform::gameservices::config::achievement_medium;
    static constexpr std::string_view achievement_hard = platform::gameservices::config::achievement_hard;
    static constexpr std::string_view achievement_insane = platform::gameservices::config::achievement_insane;
    // Unlocked by winning a level numbered above 50, 200 and so on.
    static constexpr std::string_view achievement_50_levels = platform::gameservices::config::achievement_50_levels;
    static constexpr std::string_view achievement_200_levels = platform::gameservices::config::achievement_200_levels;
    static constexpr std::string_view achievement_500_levels = platform::gameservices::config::achievement_500_levels;
    static constexpr std::string_view achievement_1000_levels = platform::gameservices::config::achievement_1000_levels;
    static constexpr std::string_view achievement_2000_levels = platform::gameservices::config::achievement_2000_levels;
};

} // namespace services
