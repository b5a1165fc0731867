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
inline constexpr std::string_view kPlayerName = "You"; // shown through the tag "you"

struct Rival {
    std::string_view name;
    std::int64_t value;
};

// A board is the player's best plus fixed rivals, so a new best climbs past them one by
// one. Mode boards hold the highest level won, so their rivals sit at level counts from a
// few levels to most of a list; the global board holds a running total of points (5000 to
// 15000 a game), so its rivals sit from a couple of games to several hundred.
// Every text a screen shows comes as a tag of the game's translation table with its
// English text (see platform/StandInTexts.h); "{n}" stands for a number.
struct Board {
    std::string_view id;
    std::string_view key; // names the board's row on the list ("BoardEasy")
    std::string_view titleTag;
    std::string_view title;
    std::string_view valueTag; // what the value counts: the board screen's column head
    std::string_view valueLabel;
    std::string_view entryTag; // the player's value on the list of boards
    std::string_view entry;
    std::array<Rival, 6> rivals; // best first
};

inline constexpr std::array<Board, 5> kBoards{{
    {leaderboard_easy,
     "Easy",
     "board_easy",
     "Easy mode",
     "level",
     "Level",
     "gs_level_value",
     "Level {n}",
     {{{"Marta", 640}, {"Jordi", 300}, {"Lucia", 120}, {"Pau", 45}, {"Nil", 15}, {"Ona", 4}}}},
    {leaderboard_medium,
     "Medium",
     "board_medium",
     "Medium mode",
     "level",
     "Level",
     "gs_level_value",
     "Level {n}",
     {{{"Jordi", 520}, {"Marta", 240}, {"Ona", 90}, {"Lucia", 35}, {"Pau", 12}, {"Nil", 3}}}},
    {leaderboard_hard,
     "Hard",
     "board_hard",
     "Hard mode",
     "level",
     "Level",
     "gs_level_value",
     "Level {n}",
     {{{"Lucia", 410}, {"Nil", 180}, {"Marta", 70}, {"Jordi", 25}, {"Ona", 8}, {"Pau", 2}}}},
    {leaderboard_insane,
     "Insane",
     "board_insane",
     "Insane mode",
     "level",
     "Level",
     "gs_level_value",
     "Level {n}",
     {{{"Nil", 300}, {"Pau", 130}, {"Lucia", 50}, {"Ona", 18}, {"Marta", 6}, {"Jordi", 2}}}},
    {leaderboard_global,
     "Global",
     "board_global",
     "Total points",
     "points",
     "Points",
     "gs_points_value",
     "{n} points",
     {{{"Marta", 6'000'000},
       {"Jordi", 2'400'000},
       {"Lucia", 800'000},
       {"Pau", 240'000},
       {"Nil", 60'000},
       {"Ona", 18'000}}}},
}};

// totalSteps 0: a plain achievement, unlocked at once. An incremental one takes one step
// per level won in its mode, so the harder modes ask for fewer levels. number fills the
// "{n}" of the name and the description.
struct Achievement {
    std::string_view id;
    std::string_view nameTag;
    std::string_view name;
    std::string_view descriptionTag;
    std::string_view description;
    int totalSteps;
    int number;
};

inline constexpr std::array<Achievement, 9> kAchievements{{
    {achievement_easy, "ach_easy", "Master of Easy", "ach_easy_desc", "Win {n} levels in Easy mode", 100, 100},
    {achievement_medium, "ach_medium", "Master of Medium", "ach_medium_desc", "Win {n} levels in Medium mode", 75, 75},
    {achievement_hard, "ach_hard", "Master of Hard", "ach_hard_desc", "Win {n} levels in Hard mode", 50, 50},
    {achievement_insane, "ach_insane", "Master of Insane", "ach_insane_desc", "Win {n} levels in Insane mode", 25, 25},
    {achievement_50_levels, "ach_levels", "Level {n}", "ach_levels_desc", "Win a level beyond level {n}", 0, 50},
    {achievement_200_levels, "ach_levels", "Level {n}", "ach_levels_desc", "Win a level beyond level {n}", 0, 200},
    {achievement_500_levels, "ach_levels", "Level {n}", "ach_levels_desc", "Win a level beyond level {n}", 0, 500},
    {achievement_1000_levels, "ach_levels", "Level {n}", "ach_levels_desc", "Win a level beyond level {n}", 0, 1000},
    {achievement_2000_levels, "ach_levels", "Level {n}", "ach_levels_desc", "Win a level beyond level {n}", 0, 2000},
}};

} // namespace platform::gameservices::config
