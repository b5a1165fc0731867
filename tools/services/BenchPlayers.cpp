#include "BenchPlayers.h"

#include "LocalRedis.h"
#include "core/TextLines.h"
#include "online/Digest.h"
#include "online/Store.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace bench {

namespace {

// Players written per pipeline: one HSET each and one ZADD of all of them per board shard.
constexpr std::uint64_t kBatch = 2000;
constexpr long long kMaxSeededTotal = 5'000'000;

std::string hex16(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        out[static_cast<std::size_t>(i)] = kDigits[v & 0xf];
    return out;
}

bool isNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The seeded value of a player on a board: a level for a mode board, points for the global.
long long seededValue(std::uint64_t index, online::Board board, int maxLevel) {
    const std::uint64_t r = mix(index * 8 + static_cast<std::uint64_t>(board) + 1);
    if (board == online::Board::Global)
        return static_cast<long long>(r % kMaxSeededTotal);
    return 1 + static_cast<long long>(r % static_cast<std::uint64_t>(std::max(1, maxLevel)));
}

void seedRange(const online::RedisClient::Options& options, int shards, std::uint64_t first, std::uint64_t last,
               int maxLevel) {
    online::RedisClient redis(options);
    for (std::uint64_t from = first; from < last; from += kBatch) {
        const std::uint64_t to = std::min(last, from + kBatch);
        std::vector<online::RedisCommand> commands;
        // A ZADD per board and shard, filled as the players come.
        std::vector<online::RedisCommand> boards(online::kBoardNames.size() * static_cast<std::size_t>(shards));
        for (std::size_t b = 0; b < online::kBoardNames.size(); ++b)
            for (int s = 0; s < shards; ++s) {
                online::RedisCommand& z = boards[b * static_cast<std::size_t>(shards) + static_cast<std::size_t>(s)];
                z.key = online::Keys::board(static_cast<online::Board>(b), s);
                z.args = {"ZADD", z.key};
                z.writes = true;
            }
        for (std::uint64_t i = from; i < to; ++i) {
            const std::string id = playerId(i);
            const std::string key = online::Keys::player(id);
            online::RedisCommand hash{key, {"HSET", key, "secret", online::sha256Hex(playerSecret(i))}, true};
            for (int mode = 1; mode <= 4; ++mode)
                hash.args.insert(hash.args.end(),
                                 {"best:" + std::to_string(mode),
                                  std::to_string(seededValue(i, online::boardOfMode(mode), maxLevel))});
            hash.args.insert(hash.args.end(),
                             {"total", std::to_string(seededValue(i, online::Board::Global, maxLevel))});
            commands.push_back(std::move(hash));
            const auto shard = static_cast<std::size_t>(online::Keys::shardOf(id, shards));
            for (std::size_t b = 0; b < online::kBoardNames.size(); ++b) {
                online::RedisCommand& z = boards[b * static_cast<std::size_t>(shards) + shard];
                z.args.push_back(std::to_string(seededValue(i, static_cast<online::Board>(b), maxLevel)));
                z.args.push_back(id);
            }
        }
        for (online::RedisCommand& z : boards)
            if (z.args.size() > 2)
                commands.push_back(std::move(z));
        for (const online::RedisReply& r : redis.runAll(commands))
            if (r.isError())
                throw online::RedisUnavailable("seeding refused: " + r.text);
    }
}

} // namespace

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The mix is a bijection of 64 bits, so the first half alone tells every index apart.
std::string playerId(std::uint64_t index) { return hex16(mix(index)) + hex16(mix(index ^ 0x5bd1e9955bd1e995ull)); }

std::string playerSecret(std::uint64_t index) { return online::sha256Hex("services-bench " + std::to_string(index)); }

std::string bearer(std::uint64_t index) { return "Bearer " + playerId(index) + "." + playerSecret(index); }

std::optional<std::vector<std::string>> solutionLines(std::string_view solution) {
    std::vector<std::string> lines;
    for (const std::string_view step : core::splitFields(solution, ',')) {
        const std::size_t equals = step.find('=');
        const std::size_t sign = step.find_first_of("+-*/");
        if (equals == std::string_view::npos || sign == std::string_view::npos || sign > equals)
            return std::nullopt;
        const std::string_view a = step.substr(0, sign);
        const std::string_view b = step.substr(sign + 1, equals - sign - 1);
        const std::string_view r = step.substr(equals + 1);
        if (!isNumber(a) || !isNumber(b) || !isNumber(r))
            return std::nullopt;
        lines.push_back(std::string(a) + " " + step[sign] + " " + std::string(b) + " = " + std::string(r));
    }
    if (lines.empty())
        return std::nullopt;
    return lines;
}

std::vector<Win> winsIn(const std::filesystem::path& folder, std::string* why) {
    std::vector<Win> wins;
    for (int mode = 1; mode <= 4; ++mode) {
        const std::filesystem::path file = folder / (std::to_string(mode) + ".txt");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *why = "cannot read " + file.string();
            return {};
        }
        std::ostringstream text;
        text << in.rdbuf();
        const std::vector<std::string> lines = core::splitLines(text.str());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string_view> fields = core::splitFields(lines[i], ';');
            if (fields.size() < 8)
                continue;
            if (std::optional<std::vector<std::string>> steps = solutionLines(fields[7]))
                wins.push_back({mode, static_cast<int>(i) + 1, std::move(*steps)});
        }
    }
    return wins;
}

long long usedMemory(online::RedisClient& redis) {
    long long total = 0;
    for (const std::string& master : redis.masters()) {
        // On a cluster a command without a key goes to any node; INFO must reach this one.
        const int port = std::stoi(master.substr(master.rfind(':') + 1));
        const online::Reply r = online::askRedis(port, {{"INFO", "memory"}}, std::chrono::seconds(10)).front();
        if (const std::optional<std::string> used = online::infoField(r.text, "used_memory"))
            total += std::stoll(*used);
    }
    return total;
}

SeedResult seedPlayers(const online::RedisClient::Options& redis, int shards, std::uint64_t players, int threads,
                       int maxLevel) {
    SeedResult result;
    online::RedisClient probe(redis);
    result.memoryBefore = usedMemory(probe);
    const auto began = std::chrono::steady_clock::now();
    const auto count = static_cast<std::uint64_t>(std::max(1, threads));
    const std::uint64_t each = (players + count - 1) / count;
    std::vector<std::thread> running;
    std::vector<std::string> failures(count);
    for (std::uint64_t t = 0; t < count; ++t)
        running.emplace_back([&, t] {
            try {
                seedRange(redis, shards, t * each, std::min(players, (t + 1) * each), maxLevel);
            } catch (const online::RedisUnavailable& e) {
                failures[t] = e.what();
            }
        });
    for (std::thread& t : running)
        t.join();
    for (const std::string& f : failures)
        if (!f.empty())
            throw online::RedisUnavailable(f);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    result.memoryAfter = usedMemory(probe);
    return result;
}

} // namespace bench
