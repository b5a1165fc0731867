/*
 * Translates the game's board and achievement identifiers into the online service's names through
 * two constant tables. Both public functions pass their table to one search, and an identifier
 * that is not listed gives none.
 */
#include "platform/gameservices/OnlineNames.h"

#include "platform/gameservices/GameServicesConfig.h"

#include <utility>

namespace platform::gameservices {
namespace {

using Name = std::pair<std::string_view, std::string_view>;

// The second strings are what the service knows, so changing one addresses another board there.
constexpr Name kBoardNames[] = {
    {config::leaderboard_easy, "easy"},     {config::leaderboard_medium, "medium"}, {config::leaderboard_hard, "hard"},
    {config::leaderboard_insane, "insane"}, {config::leaderboard_global, "global"},
};

constexpr Name kAchievementNames[] = {
    {config::achievement_easy, "achievement_easy"},
    {config::achievement_medium, "achievement_medium"},
    {config::achievement_hard, "achievement_hard"},
    {config::achievement_insane, "achievement_insane"},
    {config::achievement_50_levels, "achievement_50_levels"},
    {config::achievement_200_levels, "achievement_200_levels"},
    {config::achievement_500_levels, "achievement_500_levels"},
    {config::achievement_1000_levels, "achievement_1000_levels"},
    {config::achievement_2000_levels, "achievement_2000_levels"},
};

// Compares the whole identifier, case included, and the first match wins. The returned view points
// at a string literal, so callers may keep it.
template <std::size_t N>
std::optional<std::string_view> find(const Name (&names)[N], std::string_view id) {
    for (const Name& n : names)
        if (n.first == id)
            return n.second;
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> onlineBoardName(std::string_view leaderboardId) {
    return find(kBoardNames, leaderboardId);
}

std::optional<std::string_view> onlineAchievementName(std::string_view achievementId) {
    return find(kAchievementNames, achievementId);
}

} // namespace platform::gameservices
