#pragma once

#include "online/RedisClient.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The players services-bench seeds straight into Redis, and the wins they submit. A seeded
// player's id and secret follow from its index alone, so the load can sign in as any of
// them without keeping a million tokens.
namespace bench {

[[nodiscard]] std::string playerId(std::uint64_t index); // 32 lower-case hex digits
[[nodiscard]] std::string playerSecret(std::uint64_t index); // 64 lower-case hex digits
[[nodiscard]] std::string bearer(std::uint64_t index); // "Bearer <id>.<secret>"

// A stateless mix of a 64-bit value (splitmix64's finaliser): the load's choices come from
// it, so each connection draws its own players without sharing a generator.
[[nodiscard]] std::uint64_t mix(std::uint64_t x);

// A level's own solution ("25*8=200,200-5=195", the eighth field of its line) in the form
// the game shows and submits: {"25 * 8 = 200", "200 - 5 = 195"}. Nothing for a step that is
// not "number sign number = number".
[[nodiscard]] std::optional<std::vector<std::string>> solutionLines(std::string_view solution);

struct Win {
    int mode = 0; // 1..4
    int level = 0; // 1-based line of the mode's list
    std::vector<std::string> lines;
};

// Every level of 1.txt to 4.txt in folder whose line carries its solution; empty with *why
// when a list cannot be read.
[[nodiscard]] std::vector<Win> winsIn(const std::filesystem::path& folder, std::string* why);

struct SeedResult {
    double seconds = 0;
    long long memoryBefore = 0; // used_memory summed over the masters, bytes
    long long memoryAfter = 0;
};

// Players 0..players-1, each a hash p:{id} (its secret's digest, a best level per mode and
// a total) and an entry on each of the five boards' shard, pipelined from `threads`
// connections; the values are drawn from the index, the levels within 1..maxLevel.
[[nodiscard]] SeedResult seedPlayers(const online::RedisClient::Options& redis, int shards, std::uint64_t players,
                                     int threads, int maxLevel);

// used_memory summed over every master, in bytes.
[[nodiscard]] long long usedMemory(online::RedisClient& redis);

} // namespace bench
