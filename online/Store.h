#pragma once

#include "online/RedisClient.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace online {

// The five boards: a mode board per game mode (the highest level won) and the global one
// (the running total of points).
enum class Board { Easy, Medium, Hard, Insane, Global };
inline constexpr std::array<std::string_view, 5> kBoardNames{"easy", "medium", "hard", "insane", "global"};
[[nodiscard]] std::optional<Board> boardNamed(std::string_view name);
[[nodiscard]] Board boardOfMode(int mode); // 1..4

// The nine achievements; the first four count steps, the others only unlock.
inline constexpr std::array<std::string_view, 9> kAchievementNames{
    "achievement_easy",       "achievement_medium",      "achievement_hard",
    "achievement_insane",     "achievement_50_levels",   "achievement_200_levels",
    "achievement_500_levels", "achievement_1000_levels", "achievement_2000_levels"};
// Steps that unlock each, 0 for a plain one: the counts the game's own local services use,
// one step per level won in the mode.
inline constexpr std::array<long long, 9> kAchievementSteps{100, 75, 50, 25, 0, 0, 0, 0, 0};
[[nodiscard]] bool isAchievement(std::string_view name);

// Where a player's data lives. The hash tag keeps a player's keys on one cluster slot, so
// one script sees them all; a board is split into shards by player so that no one node
// has to hold a board whole.
struct Keys {
    static std::string player(std::string_view id) { return "p:{" + std::string(id) + "}"; }
    static std::string submissions(std::string_view id) { return "s:{" + std::string(id) + "}"; }
    // The secret digests of the player's further devices, beside the first in player().
    static std::string devices(std::string_view id) { return "d:{" + std::string(id) + "}"; }
    // Which player a recovery code (by its digest) belongs to: on the code's slot, since it
    // is looked up before the player is known.
    static std::string recovery(std::string_view codeDigest) { return "r:{" + std::string(codeDigest) + "}"; }
    static std::string board(std::string_view name, int shard) {
        return "b:{" + std::string(name) + ":" + std::to_string(shard) + "}";
    }
    static std::string board(Board b, int shard) { return board(kBoardNames[static_cast<std::size_t>(b)], shard); }
    // A day's board holds each player's best time as its negation, so that the better
    // time is the higher value, as on every other board; its reads turn it back.
    static std::string dailyBoard(std::int64_t day) { return "daily:" + std::to_string(day); }
    [[nodiscard]] static int shardOf(std::string_view player, int shards);
};

struct Entry {
    std::string player;
    std::string name;
    long long value = 0;
    long long rank = 0; // 1 + the entries with a higher value: ties share a rank
};

struct SubmissionOutcome {
    bool conflict = false; // the id was used before for another submission
    bool duplicate = false;
    int points = 0; // of the first submission with this id
    long long level = 0; // the mode board's value after it
    long long total = 0; // the global board's value after it
    bool replicated = true; // false: stored, but not yet on the replicas asked for
};

struct DailyOutcome {
    bool conflict = false; // the id was used before for another submission
    bool duplicate = false;
    long long best = 0; // the player's best time of the day after it, milliseconds
    bool replicated = true;
};

// A day's board as its reads answer it: times, the lowest first, and how many took part.
struct DailyEntry {
    Entry entry; // value: milliseconds
    long long players = 0;
};

struct AchievementState {
    long long steps = 0;
    bool unlocked = false;
};

struct Profile {
    std::string name;
    std::vector<std::pair<std::string, AchievementState>> achievements;
};

// The service's data over one RedisClient (one per thread). Every write here is safe to
// send again: submissions and increments carry ids applied at most once, and boards take
// absolute values that only rise, copied from the player's own record after it is updated.
class Store {
public:
    Store(RedisClient::Options options, int shards);

    // False when the id is taken (a collision of 128 random bits: the caller draws again).
    bool createAccount(const std::string& player, const std::string& secretDigest);
    // Every secret digest that signs the player in (the account's first, then its further
    // devices'), read in one round trip; none: no such player.
    [[nodiscard]] std::optional<std::vector<std::string>> secretDigests(const std::string& player);

    // Makes codeDigest the player's one recovery code: the earlier code stops working. False
    // when the code is another's (a collision of 80 random bits: the caller draws again).
    bool setRecoveryCode(const std::string& player, const std::string& codeDigest);
    // Spends the recovery code for a new device whose secret digest is given, and answers
    // the player it belongs to; none when the code is unknown, replaced or spent. Sent again
    // with the same requestId after a success (an answer lost on the way), it answers the
    // same player and puts the new digest in place of the one that answer carried.
    [[nodiscard]] std::optional<std::string>
    redeemRecoveryCode(const std::string& codeDigest, const std::string& requestId, const std::string& secretDigest);

    // fingerprint identifies the submission's content, so a reused id with other content
    // is told apart from a retry.
    SubmissionOutcome submit(const std::string& player, const std::string& id, const std::string& fingerprint, int mode,
                             int level, int points);
    // A proven daily of the day in millis: the id is recorded with the player's other
    // submissions (one id space), and the day's board keeps the lowest time, written again on
    // a retry. The board lasts until expireAt (Unix seconds), set again by every write.
    DailyOutcome submitDaily(const std::string& player, const std::string& id, const std::string& fingerprint,
                             std::int64_t day, long long millis, long long expireAt);
    [[nodiscard]] std::optional<DailyEntry> dailyOwnEntry(std::int64_t day, const std::string& player);
    // Entries of a day's board with their values in milliseconds, the lowest time first.
    [[nodiscard]] std::vector<Entry> dailyTop(std::int64_t day, int count);
    [[nodiscard]] std::vector<Entry> dailyAround(std::int64_t day, const std::string& player, int count);
    // Players on the day's board, every shard counted.
    [[nodiscard]] long long dailyPlayers(std::int64_t day);

    // steps > 0 adds them once per requestId; steps == 0 unlocks.
    std::pair<AchievementState, bool> achieve(const std::string& player, std::string_view achievement, long long steps,
                                              const std::string& requestId);
    void setName(const std::string& player, const std::string& name);
    [[nodiscard]] Profile profile(const std::string& player);

    [[nodiscard]] std::optional<Entry> ownEntry(Board board, const std::string& player) {
        return ownEntry(nameOf(board), player);
    }
    // The player's secret digests (nothing: no such player) and its own entry, asked in one
    // round trip: for a read whose answer leaves only once the secret has been checked.
    [[nodiscard]] std::pair<std::optional<std::vector<std::string>>, std::optional<Entry>>
    secretAndOwnEntry(Board board, const std::string& player);
    [[nodiscard]] std::vector<Entry> top(Board board, int count) { return top(nameOf(board), count); }
    [[nodiscard]] std::vector<Entry> around(Board board, const std::string& player, int count) {
        return around(nameOf(board), player, count);
    }

    // True when Redis answers PING.
    bool healthy();
    RedisClient& redis() { return m_redis; }
    [[nodiscard]] int shards() const { return m_shards; }

private:
    RedisClient m_redis;
    int m_shards;
    // One plain node (not a cluster): a script may reach keys of any slot there. Known once
    // the first submission has mapped the nodes.
    std::optional<bool> m_oneNode;

    static std::string_view nameOf(Board board) { return kBoardNames[static_cast<std::size_t>(board)]; }
    // The same reads on a board by its name (Keys::board's).
    std::optional<Entry> ownEntry(std::string_view board, const std::string& player);
    std::vector<Entry> top(std::string_view board, int count);
    std::vector<Entry> around(std::string_view board, const std::string& player, int count);
    long long countAbove(std::string_view board, long long value);
    std::optional<Entry> ownEntryFrom(std::string_view board, const std::string& player, int shard,
                                      const RedisReply& own);
    void fillNames(std::vector<Entry>& entries);
};

} // namespace online
