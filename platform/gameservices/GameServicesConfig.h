#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Configuration of the local game services: the identifiers the game reports to, the
// boards' seeded rivals and the achievements' step counts. A console-issued identifier is
// an 18-character string; ours keep that shape ("T6LB" boards, "T6AC" achievements).
namespace platform::gameservices::config {

inline constexpr std::string_view leaderboard_easy = "T6LB00000000000001";
inline constexpr std::string_view leaderboard_medium = "T6LB00000000000002";
inline constexpr std::string_view leaderboard_hard = "T6LB00000000000003";
inline constexpr std::string_view leaderboard_insane = "T6LB00000000000004";
inline constexpr std::string_view leaderboard_global = "T6LB00000000000005";

inline constexpr std::string_view achievement_easy = "T6AC00000000000001";
inline constexpr std::string_view achievement_medium = "T6AC00000000000002";
inline constexpr std::string_view achievement_hard = "T6AC00000000000003";
inline constexpr std::string_view achievement_insane = "T6AC00000000000004";
inline constexpr std::string_view achievement_50_levels = "T6AC00000000000005";
inline constexpr std::string_view achievement_200_levels = "T6AC00000000000006";
inline constexpr std::string_view achievement_500_levels = "T6AC00000000000007";
inline constexpr std::string_view achievement_1000_levels = "T6AC00000000000008";
inline constexpr std::string_view achievement_2000_levels = "T6AC00000000000009";

// The store, in the data folder.
inline constexpr std::string_view kStoreFileName = "gameservices.sqlite";
// Seconds from a request to its answer.
inline constexpr double kAnswerDelaySeconds = 0.3;

inline constexpr std::string_view kPlayerId = "local-player";
inline constexpr std::string_view kPlayerName = "You";

struct Rival {
    std::string_view name;
    std::int64_t value;
};

// A board is the player's best plus fixed rivals, so a new best climbs past them one by
// one. Mode boards hold the highest level won, so their rivals sit at level counts from a
// few levels to most of a list; the global board holds a running total of points (5000 to
// 15000 a game), so its rivals sit from a couple of games to several hundred.
struct Board {
    std::string_view id;
    std::string_view title;
    std::string_view valueLabel;     // what the value counts, for the board screen
    std::array<Rival, 6> rivals;     // best first
};

inline constexpr std::array<Board, 5> kBoards{{
    {leaderboard_easy, "Easy", "Level",
     {{{"Marta", 640}, {"Jordi", 300}, {"Lucia", 120}, {"Pau", 45}, {"Nil", 15}, {"Ona", 4}}}},
    {leaderboard_medium, "Medium", "Level",
     {{{"Jordi", 520}, {"Marta", 240}, {"Ona", 90}, {"Lucia", 35}, {"Pau", 12}, {"Nil", 3}}}},
    {leaderboard_hard, "Hard", "Level",
     {{{"Lucia", 410}, {"Nil", 180}, {"Marta", 70}, {"Jordi", 25}, {"Ona", 8}, {"Pau", 2}}}},
    {leaderboard_insane, "Insane", "Level",
     {{{"Nil", 300}, {"Pau", 130}, {"Lucia", 50}, {"Ona", 18}, {"Marta", 6}, {"Jordi", 2}}}},
    {leaderboard_global, "Global", "Points",
     {{{"Marta", 6'000'000}, {"Jordi", 2'400'000}, {"Lucia", 800'000},
       {"Pau", 240'000}, {"Nil", 60'000}, {"Ona", 18'000}}}},
}};

// totalSteps 0: a plain achievement, unlocked at once. An incremental one takes one step
// per level won in its mode, so the harder modes ask for fewer levels.
struct Achievement {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    int totalSteps;
};

inline constexpr std::array<Achievement, 9> kAchievements{{
    {achievement_easy, "Easy going", "Win 100 levels in easy mode", 100},
    {achievement_medium, "Getting serious", "Win 75 levels in medium mode", 75},
    {achievement_hard, "Hard worker", "Win 50 levels in hard mode", 50},
    {achievement_insane, "Insane mind", "Win 25 levels in insane mode", 25},
    {achievement_50_levels, "Fifty", "Win a level past level 50", 0},
    {achievement_200_levels, "Two hundred", "Win a level past level 200", 0},
    {achievement_500_levels, "Five hundred", "Win a level past level 500", 0},
    {achievement_1000_levels, "One thousand", "Win a level past level 1000", 0},
    {achievement_2000_levels, "Two thousand", "Win a level past level 2000", 0},
}};

} // namespace platform::gameservices::config
