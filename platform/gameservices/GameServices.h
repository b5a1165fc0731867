#pragma once

#include "platform/gameservices/GameServicesConfig.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gameservices {

// One row of a board as the services deliver it.
struct Score {
    std::string leaderboardId;
    std::string userId;
    std::string userName;
    std::int64_t value = 0;
    std::int32_t rank = 0; // 1 is the best
    friend bool operator==(const Score&, const Score&) = default;
};

enum class ResponseStatus { Success, NotAuthorized, UnknownLeaderboard, InternalError };
[[nodiscard]] const char* statusName(ResponseStatus status);

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

// The answer to loadScores: the requested rows, and the player's own entry wherever it
// sits (absent when the player has no score on that board or the load failed).
struct LeaderboardScoreData {
    std::string leaderboardId;
    ResponseStatus status = ResponseStatus::InternalError;
    std::string title;
    std::optional<Score> playerScore;
    std::vector<Score> scores;
    std::int64_t totalEntries = 0;
    [[nodiscard]] bool valid() const { return status == ResponseStatus::Success; }
};

struct AchievementState {
    std::string id;
    std::string name;
    std::string description;
    bool incremental = false;
    int currentSteps = 0;
    int totalSteps = 0; // 0 for a plain achievement
    bool unlocked = false;
};

// A local game-services provider in the shape of a mobile SDK. The player is one local
// account; signing in succeeds unless a test refuses it. Each board (config::kBoards)
// holds the player's best score next to fixed rivals; ranks count the entries with a
// strictly higher value, so ties share a rank and a rival listed first keeps its place.
// The bests and the achievements' steps live in their own SQLite file in the data folder.
//
// Every request answers through its callback on the main thread, config::kAnswerDelaySeconds
// later in unscaled game time (see DelayedCalls), in the order the requests were made; the
// answer is worked out when it is delivered, so a load made after a report sees it. A
// callback that touches scene objects must hold them by engine::Ref: answers do not end
// with a scene. Requests made while signed out, or before activate(), are refused: reports
// answer false and loads answer NotAuthorized with no entry.
//
// With a service address configured (OnlineServices::configure), sign-in, reports, loads
// and achievements go to the online service instead, with the same answers on the main
// thread, and the screens are the service's (OnlineScreens): they open at once and show
// what they load when it comes.
//
// The screens open as a panel over the current scene with a close button; they close with
// the scene. Main thread only.
class GameServices final {
public:
    using ResultCallback = std::function<void(bool success)>;
    using ScoresCallback = std::function<void(const LeaderboardScoreData&)>;
    using AchievementsCallback = std::function<void(const std::vector<AchievementState>&)>;

    // The provider's own logging of every request, off by default.
    static void setDebugLogEnabled(bool enabled);
    // Makes the local services the provider and opens their store in the data folder
    // (or in the given file); again with another file switches to it.
    static void activate();
    static void activate(const std::filesystem::path& storeFile);
    [[nodiscard]] static bool isActivated();
    // The store's file; empty when none could be opened.
    [[nodiscard]] static std::filesystem::path storeFile();

    static void authenticate(ResultCallback callback);
    [[nodiscard]] static bool isAuthenticated();
    static void signOut();
    [[nodiscard]] static std::string playerName(); // empty while signed out

    // Keeps the higher of the stored best and score.
    static void reportScore(std::int64_t score, std::string_view leaderboardId, ResultCallback callback);
    // 100 or more unlocks; below that an incremental achievement moves to that share of
    // its steps (never back), a plain one only counts as revealed.
    static void reportProgress(std::string_view achievementId, double percent, ResultCallback callback);
    // Incremental achievements only; steps must be positive; unlocks at the total.
    static void incrementAchievement(std::string_view achievementId, int steps, ResultCallback callback);

    // rowCount rows from the top, or around the player's entry (from the top when the
    // player has none). The Social collection holds only the player: the rivals are no
    // friends. One all-time best is kept per board, so every span reads the same rows.
    static void loadScores(std::string_view leaderboardId, LeaderboardStart start, int rowCount,
                           LeaderboardCollection collection, LeaderboardTimeSpan span, ScoresCallback callback);
    static void loadAchievements(AchievementsCallback callback);

    // The services' own screens; each answers false (and opens nothing) while signed out
    // or for an unknown board.
    static bool showLeaderboardsUI();
    static bool showLeaderboardUI(std::string_view leaderboardId);
    static bool showAchievementsUI();

    // The state as it stands now, for the screens and for tests.
    [[nodiscard]] static std::optional<std::int64_t> bestScore(std::string_view leaderboardId);
    [[nodiscard]] static std::optional<AchievementState> achievement(std::string_view achievementId);
    [[nodiscard]] static std::vector<AchievementState> achievements();
    // Every entry of a board, best first, ranked; the player's row has userId kPlayerId.
    [[nodiscard]] static std::vector<Score> boardRows(std::string_view leaderboardId);

    // Test switches: sign-in answers false; reports, progress and increments answer false
    // and store nothing; loads answer InternalError with no entry.
    static void setRefuseSignIn(bool refuse);
    static void setFailReports(bool fail);
    static void setFailLoads(bool fail);
    static void setAnswerDelay(double seconds);
    // Back to a fresh process: store closed, signed out, switches off, pending answers dropped.
    static void reset();
};

} // namespace platform::gameservices
