#include "online/Store.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace online {

namespace {

// KEYS: player, submissions. ARGV: id, fingerprint, mode, level, points.
// Answers {0 new | 1 retry | 2 id reused, points of the first, mode best, total}.
const std::string kSubmitRecord = R"lua(
local mine = ARGV[2] .. ':' .. ARGV[5]
local stored = redis.call('HGET', KEYS[2], ARGV[1])
local status = 0
local points = tonumber(ARGV[5])
local field = 'best:' .. ARGV[3]
local best = tonumber(redis.call('HGET', KEYS[1], field) or '0')
local total
if stored then
  if stored ~= mine then return {2, 0, 0, 0} end
  status = 1
  total = tonumber(redis.call('HGET', KEYS[1], 'total') or '0')
else
  redis.call('HSET', KEYS[2], ARGV[1], mine)
  if tonumber(ARGV[4]) > best then
    best = tonumber(ARGV[4])
    redis.call('HSET', KEYS[1], field, ARGV[4])
  end
  total = redis.call('HINCRBY', KEYS[1], 'total', ARGV[5])
end
)lua";
const RedisScript kSubmit(kSubmitRecord + "return {status, points, best, total}\n");
// The same on one node, where a script may reach every key, with the boards written in it:
// KEYS 3 and 4 the mode board's and the global board's shard, ARGV[6] the player. One
// command, so one write to the append-only file and one fsync instead of two.
const RedisScript kSubmitWithBoards(kSubmitRecord + R"lua(
redis.call('ZADD', KEYS[3], 'GT', best, ARGV[6])
redis.call('ZADD', KEYS[4], 'GT', total, ARGV[6])
return {status, points, best, total}
)lua");

// KEYS: submissions. ARGV: id, fingerprint. Answers {0 new | 1 retry | 2 id reused}. A
// daily's field holds its fingerprint alone, a mode win's the fingerprint and its points,
// so neither is ever taken for a retry of the other.
const std::string kDailyRecord = R"lua(
local stored = redis.call('HGET', KEYS[1], ARGV[1])
local status = 0
if stored then
  if stored ~= ARGV[2] then return {2, false} end
  status = 1
else
  redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
end
)lua";
const RedisScript kDaily(kDailyRecord + "return {status, false}\n");
// On one node, with the day's board written in it: KEYS[2] the player's shard of it; ARGV
// player, the negated time, the board's end (Unix seconds). Answers {status, best}.
const RedisScript kDailyWithBoard(kDailyRecord + R"lua(
redis.call('ZADD', KEYS[2], 'GT', ARGV[4], ARGV[3])
redis.call('EXPIREAT', KEYS[2], ARGV[5])
return {status, redis.call('ZSCORE', KEYS[2], ARGV[3])}
)lua");

// KEYS: player, submissions. ARGV: achievement, steps (0 unlocks), request id, steps to
// unlock (0: a plain achievement). Answers {steps, unlocked, applied}.
const RedisScript kAchieve(R"lua(
local stepsField = 'ach:' .. ARGV[1]
local unlockedField = 'unl:' .. ARGV[1]
local applied = 0
local add = tonumber(ARGV[2])
if add > 0 then
  if redis.call('HSETNX', KEYS[2], 'a:' .. ARGV[3], ARGV[1] .. ':' .. ARGV[2]) == 1 then
    local now = redis.call('HINCRBY', KEYS[1], stepsField, add)
    local total = tonumber(ARGV[4])
    if total > 0 and now >= total then redis.call('HSET', KEYS[1], unlockedField, '1') end
    applied = 1
  end
else
  if redis.call('HSETNX', KEYS[1], unlockedField, '1') == 1 then applied = 1 end
end
return {tonumber(redis.call('HGET', KEYS[1], stepsField) or '0'),
        redis.call('HEXISTS', KEYS[1], unlockedField), applied}
)lua");

// KEYS: the player's shard of a board. ARGV: player. Answers {} or {value, above}.
const RedisScript kOwn(R"lua(
local v = redis.call('ZSCORE', KEYS[1], ARGV[1])
if not v then return {} end
return {v, redis.call('ZCOUNT', KEYS[1], '(' .. v, '+inf')}
)lua");

// KEYS: player, devices. ARGV: code digest, request id, the new device's secret digest.
// The code is spent in the same step that adds the device, and the request that spent it is
// remembered, so only its own retry finds the code again. The device's field is the code's,
// so a retry replaces the secret its lost answer carried instead of adding one.
// Answers 1 (signed in) or 0 (unknown, replaced or spent).
const RedisScript kRedeem(R"lua(
local spent = ARGV[1] .. ':' .. ARGV[2]
if redis.call('HGET', KEYS[1], 'recovery') == ARGV[1] then
  redis.call('HDEL', KEYS[1], 'recovery')
  redis.call('HSET', KEYS[1], 'recovered', spent)
elseif redis.call('HGET', KEYS[1], 'recovered') ~= spent then
  return 0
end
redis.call('HSET', KEYS[2], string.sub(ARGV[1], 1, 32), ARGV[3])
return 1
)lua");

// KEYS: player. ARGV: the new code's digest. Answers the code it replaces, if any.
const RedisScript kSetRecovery(R"lua(
local earlier = redis.call('HGET', KEYS[1], 'recovery')
redis.call('HSET', KEYS[1], 'recovery', ARGV[1])
return earlier
)lua");

// A spent code still names its player this long, for a retry whose answer was lost.
constexpr const char* kSpentCodeSeconds = "86400";

long long toLong(const RedisReply& r) {
    if (r.type == RedisReply::Type::Integer)
        return r.integer;
    long long value = 0;
    // Scores come back as text ("1500" or "1.5e+06"): read them as the double they are.
    double d = 0;
    const char* first = r.text.data();
    const char* last = first + r.text.size();
    if (std::from_chars(first, last, value).ec == std::errc() && std::from_chars(first, last, value).ptr == last)
        return value;
    if (std::from_chars(first, last, d).ec == std::errc())
        return static_cast<long long>(d);
    return 0;
}

void expectNoError(const RedisReply& r) {
    if (r.isError())
        throw RedisUnavailable("Redis refused: " + r.text);
}

long long totalStepsOf(std::string_view achievement) {
    for (std::size_t i = 0; i < kAchievementNames.size(); ++i)
        if (kAchievementNames[i] == achievement)
            return kAchievementSteps[i];
    return 0;
}

} // namespace

std::optional<Board> boardNamed(std::string_view name) {
    for (std::size_t i = 0; i < kBoardNames.size(); ++i)
        if (kBoardNames[i] == name)
            return static_cast<Board>(i);
    return std::nullopt;
}

Board boardOfMode(int mode) { return static_cast<Board>(std::clamp(mode, 1, 4) - 1); }

bool isAchievement(std::string_view name) {
    return std::find(kAchievementNames.begin(), kAchievementNames.end(), name) != kAchievementNames.end();
}

int Keys::shardOf(std::string_view player, int shards) {
    // FNV-1a: stable across builds and machines, which std::hash is not.
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : player) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<int>(h % static_cast<std::uint64_t>(std::max(shards, 1)));
}

Store::Store(RedisClient::Options options, int shards) : m_redis(std::move(options)), m_shards(std::max(shards, 1)) {}

bool Store::createAccount(const std::string& player, const std::string& secretDigest) {
    const RedisReply r =
        m_redis.run({Keys::player(player), {"HSETNX", Keys::player(player), "secret", secretDigest}, true});
    expectNoError(r);
    return r.integer == 1;
}

namespace {

// The two commands of a secret check, pipelined: their keys share the player's slot.
std::vector<RedisCommand> secretReads(const std::string& player) {
    return {{Keys::player(player), {"HGET", Keys::player(player), "secret"}},
            {Keys::devices(player), {"HVALS", Keys::devices(player)}}};
}

std::optional<std::vector<std::string>> digestsFrom(const RedisReply& first, const RedisReply& devices) {
    expectNoError(first);
    expectNoError(devices);
    if (first.isNil())
        return std::nullopt;
    std::vector<std::string> out{first.text};
    for (const RedisReply& d : devices.elements)
        out.push_back(d.text);
    return out;
}

} // namespace

std::optional<std::vector<std::string>> Store::secretDigests(const std::string& player) {
    const std::vector<RedisReply> r = m_redis.runAll(secretReads(player));
    return digestsFrom(r[0], r[1]);
}

bool Store::setRecoveryCode(const std::string& player, const std::string& codeDigest) {
    // The lookup first: a code is never the player's before it can be found.
    const RedisReply taken =
        m_redis.run({Keys::recovery(codeDigest), {"SET", Keys::recovery(codeDigest), player, "NX"}, true});
    expectNoError(taken);
    if (taken.isNil())
        return false;
    const RedisReply earlier = m_redis.eval(kSetRecovery, {Keys::player(player)}, {codeDigest});
    expectNoError(earlier);
    // Only tidiness: the player's own field no longer names the earlier code, so its lookup
    // leads nowhere even where this is lost.
    if (earlier.type == RedisReply::Type::String && earlier.text != codeDigest)
        expectNoError(m_redis.run({Keys::recovery(earlier.text), {"DEL", Keys::recovery(earlier.text)}, true}));
    return true;
}

std::optional<std::string> Store::redeemRecoveryCode(const std::string& codeDigest, const std::string& requestId,
                                                     const std::string& secretDigest) {
    // Two steps on two slots: the lookup cannot sit in the player's script on a cluster.
    // The lookup only names a player; the player's own record decides.
    const RedisReply owner = m_redis.run({Keys::recovery(codeDigest), {"GET", Keys::recovery(codeDigest)}});
    expectNoError(owner);
    if (owner.type != RedisReply::Type::String)
        return std::nullopt;
    const std::string player = owner.text;
    const RedisReply r =
        m_redis.eval(kRedeem, {Keys::player(player), Keys::devices(player)}, {codeDigest, requestId, secretDigest});
    expectNoError(r);
    if (r.integer != 1)
        return std::nullopt;
    expectNoError(
        m_redis.run({Keys::recovery(codeDigest), {"EXPIRE", Keys::recovery(codeDigest), kSpentCodeSeconds}, true}));
    return player;
}

SubmissionOutcome Store::submit(const std::string& player, const std::string& id, const std::string& fingerprint,
                                int mode, int level, int points) {
    const int shard = Keys::shardOf(player, m_shards);
    if (!m_oneNode) // masters() maps the nodes first, so isCluster() is known after it
        m_oneNode = m_redis.masters().size() == 1 && !m_redis.isCluster();
    const bool oneNode = *m_oneNode;
    const RedisReply r =
        oneNode ? m_redis.eval(
                      kSubmitWithBoards,
                      {Keys::player(player), Keys::submissions(player), Keys::board(boardOfMode(mode), shard),
                       Keys::board(Board::Global, shard)},
                      {id, fingerprint, std::to_string(mode), std::to_string(level), std::to_string(points), player})
                : m_redis.eval(kSubmit, {Keys::player(player), Keys::submissions(player)},
                               {id, fingerprint, std::to_string(mode), std::to_string(level), std::to_string(points)});
    if (oneNode && r.isError() && r.text.rfind("CROSSSLOT", 0) == 0) {
        // Nodes that could not be mapped looked like one; they are a cluster after all.
        m_oneNode = false;
        return submit(player, id, fingerprint, mode, level, points);
    }
    expectNoError(r);
    SubmissionOutcome out;
    if (r.elements.size() != 4)
        throw RedisUnavailable("the submission script answered oddly");
    if (r.elements[0].integer == 2) {
        out.conflict = true;
        return out;
    }
    out.duplicate = r.elements[0].integer == 1;
    out.level = r.elements[2].integer;
    out.total = r.elements[3].integer;
    // Same id, same content, so the same points as the first: the fingerprint holds them.
    out.points = static_cast<int>(r.elements[1].integer);
    if (oneNode) {
        out.replicated = m_redis.waitForReplicas();
        return out;
    }
    // A retry writes the boards again too: the first attempt may have died before them.
    const std::vector<RedisReply> boards = m_redis.runAll({
        {Keys::board(boardOfMode(mode), shard),
         {"ZADD", Keys::board(boardOfMode(mode), shard), "GT", std::to_string(out.level), player},
         true},
        {Keys::board(Board::Global, shard),
         {"ZADD", Keys::board(Board::Global, shard), "GT", std::to_string(out.total), player},
         true},
    });
    for (const RedisReply& b : boards)
        expectNoError(b);
    out.replicated = m_redis.waitForReplicas();
    return out;
}

DailyOutcome Store::submitDaily(const std::string& player, const std::string& id, const std::string& fingerprint,
                                std::int64_t day, long long millis, long long expireAt) {
    const int shard = Keys::shardOf(player, m_shards);
    const std::string board = Keys::board(Keys::dailyBoard(day), shard);
    if (!m_oneNode)
        m_oneNode = m_redis.masters().size() == 1 && !m_redis.isCluster();
    const std::string negated = std::to_string(-millis);
    const std::string end = std::to_string(expireAt);
    const RedisReply r = *m_oneNode ? m_redis.eval(kDailyWithBoard, {Keys::submissions(player), board},
                                                   {id, fingerprint, player, negated, end})
                                    : m_redis.eval(kDaily, {Keys::submissions(player)}, {id, fingerprint});
    if (*m_oneNode && r.isError() && r.text.rfind("CROSSSLOT", 0) == 0) {
        m_oneNode = false;
        return submitDaily(player, id, fingerprint, day, millis, expireAt);
    }
    expectNoError(r);
    if (r.elements.size() != 2)
        throw RedisUnavailable("the daily script answered oddly");
    DailyOutcome out;
    if (r.elements[0].integer == 2) {
        out.conflict = true;
        return out;
    }
    out.duplicate = r.elements[0].integer == 1;
    if (*m_oneNode) {
        out.best = -toLong(r.elements[1]);
        out.replicated = m_redis.waitForReplicas();
        return out;
    }
    // A retry writes the board again too: the first attempt may have died before it. The
    // three share the board's slot, so they go to one node in one round trip.
    const std::vector<RedisReply> written = m_redis.runAll({
        {board, {"ZADD", board, "GT", negated, player}, true},
        {board, {"EXPIREAT", board, end}, true},
        {board, {"ZSCORE", board, player}},
    });
    for (const RedisReply& w : written)
        expectNoError(w);
    out.best = -toLong(written[2]);
    out.replicated = m_redis.waitForReplicas();
    return out;
}

namespace {

std::vector<Entry> timesOf(std::vector<Entry> entries) {
    for (Entry& e : entries)
        e.value = -e.value;
    return entries;
}

} // namespace

std::optional<DailyEntry> Store::dailyOwnEntry(std::int64_t day, const std::string& player) {
    std::optional<Entry> own = ownEntry(Keys::dailyBoard(day), player);
    if (!own)
        return std::nullopt;
    own->value = -own->value;
    return DailyEntry{std::move(*own), dailyPlayers(day)};
}

std::vector<Entry> Store::dailyTop(std::int64_t day, int count) { return timesOf(top(Keys::dailyBoard(day), count)); }

std::vector<Entry> Store::dailyAround(std::int64_t day, const std::string& player, int count) {
    return timesOf(around(Keys::dailyBoard(day), player, count));
}

long long Store::dailyPlayers(std::int64_t day) {
    std::vector<RedisCommand> cards;
    for (int s = 0; s < m_shards; ++s) {
        const std::string key = Keys::board(Keys::dailyBoard(day), s);
        cards.push_back({key, {"ZCARD", key}});
    }
    long long players = 0;
    for (const RedisReply& r : m_redis.runAll(cards)) {
        expectNoError(r);
        players += r.integer;
    }
    return players;
}

std::pair<AchievementState, bool> Store::achieve(const std::string& player, std::string_view achievement,
                                                 long long steps, const std::string& requestId) {
    const RedisReply r = m_redis.eval(
        kAchieve, {Keys::player(player), Keys::submissions(player)},
        {std::string(achievement), std::to_string(steps), requestId, std::to_string(totalStepsOf(achievement))});
    expectNoError(r);
    if (r.elements.size() != 3)
        throw RedisUnavailable("the achievement script answered oddly");
    AchievementState state;
    state.steps = r.elements[0].integer;
    state.unlocked = r.elements[1].integer == 1;
    return {state, m_redis.waitForReplicas()};
}

void Store::setName(const std::string& player, const std::string& name) {
    expectNoError(m_redis.run({Keys::player(player), {"HSET", Keys::player(player), "name", name}, true}));
}

Profile Store::profile(const std::string& player) {
    const RedisReply r = m_redis.run({Keys::player(player), {"HGETALL", Keys::player(player)}});
    expectNoError(r);
    Profile p;
    std::map<std::string, AchievementState, std::less<>> found;
    for (std::size_t i = 0; i + 1 < r.elements.size(); i += 2) {
        const std::string& field = r.elements[i].text;
        const std::string& value = r.elements[i + 1].text;
        if (field == "name")
            p.name = value;
        else if (field.rfind("ach:", 0) == 0)
            found[field.substr(4)].steps = toLong(r.elements[i + 1]);
        else if (field.rfind("unl:", 0) == 0)
            found[field.substr(4)].unlocked = true;
    }
    for (const std::string_view name : kAchievementNames)
        if (const auto it = found.find(name); it != found.end())
            p.achievements.emplace_back(std::string(name), it->second);
    return p;
}

long long Store::countAbove(std::string_view board, long long value) {
    std::vector<RedisCommand> counts;
    counts.reserve(static_cast<std::size_t>(m_shards));
    for (int s = 0; s < m_shards; ++s)
        counts.push_back(
            {Keys::board(board, s), {"ZCOUNT", Keys::board(board, s), "(" + std::to_string(value), "+inf"}});
    long long above = 0;
    for (const RedisReply& r : m_redis.runAll(counts)) {
        expectNoError(r);
        above += r.integer;
    }
    return above;
}

std::optional<Entry> Store::ownEntry(std::string_view board, const std::string& player) {
    const int shard = Keys::shardOf(player, m_shards);
    return ownEntryFrom(board, player, shard, m_redis.eval(kOwn, {Keys::board(board, shard)}, {player}));
}

std::pair<std::optional<std::vector<std::string>>, std::optional<Entry>>
Store::secretAndOwnEntry(Board board, const std::string& player) {
    const int shard = Keys::shardOf(player, m_shards);
    const std::string key = Keys::board(board, shard);
    std::vector<RedisCommand> commands = secretReads(player);
    commands.push_back({key, {"EVALSHA", kOwn.sha1, "1", key, player}});
    std::vector<RedisReply> replies = m_redis.runAll(commands);
    std::optional<std::vector<std::string>> digests = digestsFrom(replies[0], replies[1]);
    if (!digests)
        return {};
    if (replies[2].isError() && replies[2].text.rfind("NOSCRIPT", 0) == 0)
        replies[2] = m_redis.eval(kOwn, {key}, {player});
    return {std::move(digests), ownEntryFrom(nameOf(board), player, shard, replies[2])};
}

std::optional<Entry> Store::ownEntryFrom(std::string_view board, const std::string& player, int shard,
                                         const RedisReply& r) {
    expectNoError(r);
    if (r.elements.size() != 2)
        return std::nullopt;
    Entry e;
    e.player = player;
    e.value = toLong(r.elements[0]);
    long long above = r.elements[1].integer;
    if (m_shards > 1) {
        std::vector<RedisCommand> counts;
        for (int s = 0; s < m_shards; ++s)
            if (s != shard)
                counts.push_back(
                    {Keys::board(board, s), {"ZCOUNT", Keys::board(board, s), "(" + std::to_string(e.value), "+inf"}});
        for (const RedisReply& c : m_redis.runAll(counts)) {
            expectNoError(c);
            above += c.integer;
        }
    }
    e.rank = above + 1;
    return e;
}

void Store::fillNames(std::vector<Entry>& entries) {
    std::vector<RedisCommand> names;
    names.reserve(entries.size());
    for (const Entry& e : entries)
        names.push_back({Keys::player(e.player), {"HGET", Keys::player(e.player), "name"}});
    const std::vector<RedisReply> replies = m_redis.runAll(names);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (replies[i].type == RedisReply::Type::String)
            entries[i].name = replies[i].text;
}

namespace {

// An entry with where it came from: a board's order is the higher value first, then the
// lower shard, then the order within the shard (ZREVRANGE's: member text descending), so
// every merge of shards agrees with every other.
struct Placed {
    Entry entry;
    int shard = 0;
    long long index = 0; // within the shard
};

bool placedBefore(const Placed& a, const Placed& b) {
    if (a.entry.value != b.entry.value)
        return a.entry.value > b.entry.value;
    if (a.shard != b.shard)
        return a.shard < b.shard;
    return a.index < b.index;
}

void readRange(const RedisReply& r, int shard, long long firstIndex, std::vector<Placed>& out) {
    expectNoError(r);
    for (std::size_t i = 0; i + 1 < r.elements.size(); i += 2)
        out.push_back({{r.elements[i].text, {}, toLong(r.elements[i + 1]), 0},
                       shard,
                       firstIndex + static_cast<long long>(i / 2)});
}

} // namespace

std::vector<Entry> Store::top(std::string_view board, int count) {
    std::vector<RedisCommand> tops;
    tops.reserve(static_cast<std::size_t>(m_shards));
    for (int s = 0; s < m_shards; ++s)
        tops.push_back({Keys::board(board, s),
                        {"ZREVRANGE", Keys::board(board, s), "0", std::to_string(count - 1), "WITHSCORES"}});
    std::vector<Placed> merged;
    const std::vector<RedisReply> replies = m_redis.runAll(tops);
    for (int s = 0; s < m_shards; ++s)
        readRange(replies[static_cast<std::size_t>(s)], s, 0, merged);
    std::sort(merged.begin(), merged.end(), placedBefore);
    if (merged.size() > static_cast<std::size_t>(count))
        merged.resize(static_cast<std::size_t>(count));
    std::vector<Entry> out;
    // Every entry above one of these is in the list too, so ranks come from the list.
    for (std::size_t i = 0; i < merged.size(); ++i) {
        Entry e = merged[i].entry;
        e.rank = (i > 0 && e.value == out.back().value) ? out.back().rank : static_cast<long long>(i) + 1;
        out.push_back(std::move(e));
    }
    fillNames(out);
    return out;
}

std::vector<Entry> Store::around(std::string_view board, const std::string& player, int count) {
    const int own = Keys::shardOf(player, m_shards);
    const std::string ownKey = Keys::board(board, own);
    const std::vector<RedisReply> placed =
        m_redis.runAll({{ownKey, {"ZREVRANK", ownKey, player}}, {ownKey, {"ZSCORE", ownKey, player}}});
    const RedisReply& position = placed[0];
    const RedisReply& score = placed[1];
    expectNoError(position);
    expectNoError(score);
    if (position.type != RedisReply::Type::Integer || score.isNil())
        return {};
    const long long value = toLong(score);
    const std::string v = std::to_string(value);
    // Where the player's place falls in every other shard: after its entries above the
    // value, and after its ties too when the shard comes first.
    std::vector<RedisCommand> counts;
    for (int s = 0; s < m_shards; ++s) {
        const std::string key = Keys::board(board, s);
        counts.push_back({key, {"ZCOUNT", key, "(" + v, "+inf"}});
        counts.push_back({key, {"ZCOUNT", key, v, v}});
    }
    const std::vector<RedisReply> countReplies = m_redis.runAll(counts);
    long long above = 0;
    std::vector<RedisCommand> windows;
    std::vector<long long> firsts;
    for (int s = 0; s < m_shards; ++s) {
        const long long aboveHere = toLong(countReplies[2 * static_cast<std::size_t>(s)]);
        const long long tiesHere = toLong(countReplies[2 * static_cast<std::size_t>(s) + 1]);
        above += aboveHere;
        long long boundary = aboveHere;
        if (s == own)
            boundary = position.integer;
        else if (s < own)
            boundary = aboveHere + tiesHere;
        const long long first = std::max(0LL, boundary - count);
        const long long last = boundary + count;
        const std::string key = Keys::board(board, s);
        windows.push_back({key, {"ZREVRANGE", key, std::to_string(first), std::to_string(last), "WITHSCORES"}});
        firsts.push_back(first);
    }
    std::vector<Placed> merged;
    const std::vector<RedisReply> windowReplies = m_redis.runAll(windows);
    for (int s = 0; s < m_shards; ++s)
        readRange(windowReplies[static_cast<std::size_t>(s)], s, firsts[static_cast<std::size_t>(s)], merged);
    std::sort(merged.begin(), merged.end(), placedBefore);
    const auto self = std::find_if(merged.begin(), merged.end(),
                                   [&](const Placed& p) { return p.shard == own && p.entry.player == player; });
    if (self == merged.end())
        return {};
    const std::ptrdiff_t at = self - merged.begin();
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, at - count);
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(merged.size()), at + count + 1);
    std::vector<Entry> out;
    // Ranks by value: one count per distinct value, the player's own known already.
    std::map<long long, long long> rankOf{{value, above + 1}};
    for (std::ptrdiff_t i = from; i < to; ++i) {
        Entry e = merged[static_cast<std::size_t>(i)].entry;
        auto it = rankOf.find(e.value);
        if (it == rankOf.end())
            it = rankOf.emplace(e.value, countAbove(board, e.value) + 1).first;
        e.rank = it->second;
        out.push_back(std::move(e));
    }
    fillNames(out);
    return out;
}

bool Store::healthy() {
    try {
        const RedisReply r = m_redis.run({{}, {"PING"}});
        return !r.isError();
    } catch (const RedisUnavailable&) {
        return false;
    }
}

} // namespace online
