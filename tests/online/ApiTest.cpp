// The service's API against a real Redis of its own, one per test: a single redis-server,
// or, built with TARGETSIX_API_CLUSTER, a cluster of three masters and three replicas.
#include "ApiClient.h"

#include "LocalRedis.h"
#include "LocalRedisCluster.h"
#include "online/Digest.h"
#include "online/Store.h"
#include "puzzle/DailyPuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using online::testing::Answer;
using online::testing::ApiClient;
using online::testing::kEasyOneWin;
using online::testing::kInsaneThreeWin;

// One Redis or a cluster, and the few direct commands the tests check the store with.
class Backend {
public:
    // Fills one of the two pointers, as the build chooses, and the other stays null. The methods
    // below tell the two set-ups apart by that null, so call this before any of them. On failure
    // it returns false and leaves the reason to the starter, through why.
    bool start(std::string* why) {
#ifdef TARGETSIX_API_CLUSTER
        m_cluster = online::LocalRedisCluster::start({}, why);
        return m_cluster != nullptr;
#else
        m_single = online::LocalRedis::start({}, why);
        return m_single != nullptr;
#endif
    }
    [[nodiscard]] bool isCluster() const { return m_cluster != nullptr; }
    // Where the service first connects: the one server's address, or in a cluster the address of
    // each node, in index order.
    [[nodiscard]] std::vector<std::string> seeds() const {
        if (m_single)
            return {m_single->address()};
        std::vector<std::string> out;
        for (std::size_t i = 0; i < m_cluster->size(); ++i)
            out.push_back(m_cluster->node(i).address());
        return out;
    }
    // Sent to the node that holds the key.
    [[nodiscard]] online::Reply command(const std::vector<std::string>& argv) const {
        return m_single ? m_single->command(argv) : m_cluster->command(argv);
    }
    // KEYS pattern over every node.
    [[nodiscard]] std::size_t keysMatching(const std::string& pattern) const {
        if (m_single)
            return m_single->command({"KEYS", pattern}).elements.size();
        std::size_t n = 0;
        // KEYS answers for the node it is sent to, so a cluster has to be asked node by node. The
        // tests compare the sum with zero, which holds however many nodes keep a copy of a key.
        for (std::size_t i = 0; i < m_cluster->size(); ++i)
            n += m_cluster->node(i).command({"KEYS", pattern}).elements.size();
        return n;
    }
    // Null in a cluster build. The test that kills the server skips itself there before it uses
    // this.
    online::LocalRedis* single() { return m_single.get(); }

private:
    // At most one of these two is set, by start, and the Backend owns the servers for the length
    // of its test.
    std::unique_ptr<online::LocalRedis> m_single;
    std::unique_ptr<online::LocalRedisCluster> m_cluster;
};

// The service's wall clock in these tests: noon UTC on daily 69 (2027-03-10) unless a
// test moves it.
constexpr std::int64_t kToday = 69;
// Shared by the tests and the clock function in the service's configuration. Assigning it moves
// the time of an Api that is already built, from its next look at the clock.
std::chrono::system_clock::time_point g_now;

// Noon leaves twelve hours on either side, so a test gets the day's midnight by taking twelve
// hours off. sys_days counts in UTC, so the machine's time zone plays no part.
std::chrono::system_clock::time_point utcNoonOf(std::int64_t day) {
    const puzzle::CivilDate d = puzzle::DailyPuzzle::dateOf(day);
    return std::chrono::sys_days{std::chrono::year{d.year} / d.month / d.day} + std::chrono::hours(12);
}

// The lines of the solver's solution of a day, as the game sends a player's.
std::vector<std::string> dailyWin(std::int64_t day) {
    // The game's own solver supplies the lines, so a test can win any day it likes without a
    // written list of solutions.
    std::vector<std::string> lines;
    for (const puzzle::Operation& op : puzzle::DailyPuzzle::forDay(day).solution)
        lines.push_back(op.ToString());
    return lines;
}

// The configuration the tests share. The Redis must be running already, since its addresses are
// read here. A test that is about limits takes the result, lowers some figures and builds a second
// Api from it.
online::ApiConfig configFor(const Backend& redis, int shards) {
    online::ApiConfig config;
    // Puts the clock back to noon of day 69, so a time left by an earlier test in the same process
    // does not leak into this one.
    g_now = utcNoonOf(kToday);
    config.now = [] { return g_now; };
    config.redis.seeds = redis.seeds();
    // A test that stops Redis waits this long for a 503, not the service's ten seconds.
    config.redis.retryFor = std::chrono::milliseconds(300);
    // The tests pass the same number to Keys::shardOf when they look into the store. If the two
    // differed, they would read or write another shard's key than the service does.
    config.shards = shards;
    std::string why;
    config.levels = *online::LevelLists::load(TARGETSIX_RESOURCES_DIR, &why);
    config.accountCreationBurst = 1000;
    config.recoveryBurst = 1000;
    return config;
}

// The test parameter is the number of shards a board is split over, so each TEST_P below runs once
// per value in TARGETSIX_API_SHARDS.
class ApiTest : public ::testing::TestWithParam<int> {
protected:
    // The store is started first because configFor asks it for its addresses. ASSERT stops the
    // test here when it does not start, so the Api is not built on a server that is not there.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(m_redis.start(&why)) << why;
        m_api = std::make_unique<online::Api>(configFor(m_redis, GetParam()));
    }

    online::Api& api() { return *m_api; }
    Backend& redis() { return m_redis; }
    // A client already signed up. EXPECT is used because ASSERT needs a function that returns
    // nothing; after a failed sign-up the caller still gets a client, with an empty token, and the
    // test is marked as failed.
    ApiClient newPlayer() {
        ApiClient c(*m_api);
        EXPECT_FALSE(c.signUp().empty());
        return c;
    }

    // Declared before m_api on purpose: members are destroyed in reverse order, so the Api goes
    // first, while its store is still there.
    Backend m_redis;
    std::unique_ptr<online::Api> m_api;
};

#ifdef TARGETSIX_API_CLUSTER
// A board split over the masters.
#define TARGETSIX_API_SHARDS ::testing::Values(3)
#else
// One shard is a single sorted set; with three, ranks, tops and neighbours have to be put together
// from several. The same expectations must hold for both.
#define TARGETSIX_API_SHARDS ::testing::Values(1, 3)
#endif
// The function gives the runs readable names, for example shards3 at the end of the test's name.
// GoogleTest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Shards, ApiTest, TARGETSIX_API_SHARDS, [](const ::testing::TestParamInfo<int>& shards) {
    return "shards" + std::to_string(shards.param);
});

// Signs up with a plain call and not signUp, because the player and the secret are needed apart.
TEST_P(ApiTest, AnAccountKeepsOnlyTheDigestOfItsSecret) {
    ApiClient c(api());
    const Answer a = c.call("POST", "/v1/accounts");
    ASSERT_EQ(a.status, 201);
    const std::string player = a.body["player"];
    const std::string secret = a.body["secret"];
    EXPECT_EQ(player.size(), 32U);
    EXPECT_EQ(secret.size(), 64U);
    // Read straight from Redis, past the service, so the check is on what is stored and not on
    // what the API says about it.
    const online::Reply stored = redis().command({"HGET", online::Keys::player(player), "secret"});
    EXPECT_EQ(stored.text, online::sha256Hex(secret));
    // KEYS matches the names of keys, so this finds a secret used as part of a name; the stored
    // field is checked by the lines above.
    EXPECT_EQ(redis().keysMatching("*" + secret + "*"), 0U) << "the secret is nowhere";
    // Joined by hand as signUp would do it. The 200 that follows shows that the digest in the
    // store is enough to recognise the secret.
    c.token = player + "." + secret;
    EXPECT_EQ(c.call("GET", "/v1/me").status, 200);
}

// Each bad token is one change away from a good one, so the refusal can be traced to that change.
TEST_P(ApiTest, RequestsWithoutAGoodTokenAreRefused) {
    const ApiClient owner = newPlayer();
    const std::string player = owner.player();
    const std::string secret = owner.token.substr(owner.token.find('.') + 1);
    // Swaps the first digit for another hexadecimal one. The length and the alphabet stay right,
    // so the refusal has to come from comparing the secret and not from its form.
    std::string wrong = secret;
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    std::string upper = secret;
    // The same number in other letters. It must be refused: the secret is matched as text, and it
    // has one accepted spelling.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return static_cast<char>(std::toupper(ch)); });
    // The empty token makes ApiClient leave the Authorization field unset, so the first row is a
    // request with no credentials. The second row pairs a real secret with an id it does not
    // belong to.
    const std::pair<const char*, std::string> kTokens[] = {
        {"no token", ""},
        {"another player's id", std::string(32, 'a') + "." + secret},
        {"a wrong secret", player + "." + wrong},
        {"upper-case hexadecimal", player + "." + upper},
        {"no dot", player + secret},
        {"a short secret", player + "." + secret.substr(1)},
    };
    for (const auto& [why, token] : kTokens) {
        const ApiClient c(api(), token);
        // Two paths because the secret is not checked in the same place: a board read has its
        // check ride with the entry, as the recovery test below relies on too.
        for (const char* path : {"/v1/me", "/v1/boards/global/me"})
            EXPECT_EQ(c.call("GET", path).status, 401) << why << " " << path;
        EXPECT_EQ(c.submit("x", 1, 1, kEasyOneWin, 0).status, 401) << why;
    }
    // Built by hand, since ApiClient puts "Bearer " before its token. The token is a good one, so
    // the scheme alone is what gets this refused.
    online::ApiRequest basic;
    basic.method = "GET";
    basic.path = "/v1/me";
    basic.remoteAddress = "127.0.0.1";
    basic.authorization = "Basic " + owner.token;
    online::ApiResponse response;
    api().handle(basic, response);
    EXPECT_EQ(response.status, 401);
}

// A page of the game served from another origin: the browser asks first (a preflight), for
// the Authorization and Content-Type headers the game sends, and reads an answer only when
// it allows the page's origin, a refusal's as much as a success's.
TEST_P(ApiTest, APageOnAnyOriginIsLetInAndReadsEveryAnswer) {
    // A browser sends its preflight without the Authorization header, so the answer must come
    // before any check of the token. The path /nowhere shows that it comes before the path is
    // looked up as well.
    const ApiClient anonymous(api());
    for (const char* path : {"/v1/accounts", "/v1/submissions", "/v1/me/name", "/v1/boards/global/top", "/nowhere"}) {
        SCOPED_TRACE(path);
        const Answer preflight = anonymous.call("OPTIONS", path);
        EXPECT_EQ(preflight.status, 204);
        // Comparing with a list of exactly one value fails when the header is absent and also when
        // it is sent twice, which browsers refuse.
        EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"});
        EXPECT_EQ(preflight.header("Access-Control-Allow-Methods"), std::vector<std::string>{"GET, POST, PUT"});
        EXPECT_EQ(preflight.header("Access-Control-Allow-Headers"),
                  std::vector<std::string>{"Authorization, Content-Type"});
        const std::vector<std::string> maxAge = preflight.header("Access-Control-Max-Age");
        // Stops here unless there is one value, since the next line reads the first element and
        // turns it into a number of seconds.
        ASSERT_EQ(maxAge.size(), 1U);
        EXPECT_GE(std::stoi(maxAge[0]), 600) << "a preflight is not asked again for every request";
        EXPECT_TRUE(preflight.header("Access-Control-Allow-Credentials").empty()) << "the token is no cookie";
    }

    ApiClient c = newPlayer();
    // Must come before the table: the row that expects 409 reuses the id cors-1 and needs it to be
    // recorded already.
    ASSERT_EQ(c.submit("cors-1", 1, 1, kEasyOneWin, 1050).status, 200);
    // Well formed, 32 and 64 hexadecimal characters, but no such account exists. The 401 therefore
    // comes from the look-up and not from the shape of the token.
    const ApiClient stranger(api(), std::string(32, 'a') + "." + std::string(64, 'b'));
    struct Case {
        const char* why;
        // A reference, so the clients above must outlive the table. Calls are const and do not
        // change a client's token, so even the row that makes an account leaves anonymous without
        // one.
        const ApiClient& client;
        std::string method;
        std::string path;
        std::string body;
        int status;
    };
    // One row for each way a request can end, from success through bad input, conflict, wrong
    // method and unknown path. The header could be forgotten on any of these separate ways out.
    const Case kCases[] = {
        {"an account made", anonymous, "POST", "/v1/accounts", "", 201},
        {"a board read", c, "GET", "/v1/boards/easy/top", "", 200},
        {"an unknown player", stranger, "GET", "/v1/me", "", 401},
        {"no token at all", anonymous, "GET", "/v1/boards/global/me", "", 401},
        {"a body that is not JSON", c, "POST", "/v1/submissions", "{", 400},
        {"a win that does not solve", c, "POST", "/v1/submissions",
         R"({"id":"cors-2","mode":1,"level":1,"lines":["25 * 4 = 100"],"time":0})", 422},
        {"an id used for another win", c, "POST", "/v1/submissions",
         R"({"id":"cors-1","mode":4,"level":3,"lines":["25 * 5 = 125","125 * 4 = 500","8 / 4 = 2","500 - 2 = 498"],"time":0})",
         409},
        {"a method the path does not take", c, "DELETE", "/v1/me", "", 405},
        {"no such path", c, "GET", "/v1/nothing", "", 404},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        const Answer a = k.client.call(k.method, k.path, k.body);
        EXPECT_EQ(a.status, k.status) << a.body.dump();
        EXPECT_EQ(a.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"}) << "once, on every answer";
    }
}

// Follows one id through its first use, retries and misuse, then adds a second win to see the
// total move.
TEST_P(ApiTest, AProvenWinCountsOnceHoweverOftenItIsSent) {
    ApiClient c = newPlayer();
    const Answer first = c.submit("win-1", 1, 1, kEasyOneWin, 1050);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    // The time costs one point per 20 units: the second win below pays 600 for 12000. Here 1050 /
    // 20 is 52.5 and the score is 10500 - 52 = 10448, so the odd half is not charged.
    EXPECT_EQ(first.body["points"], 10448);
    EXPECT_EQ(first.body["duplicate"], false);
    EXPECT_EQ(first.body["level"], 1);
    EXPECT_EQ(first.body["total"], 10448);

    // A retry must give back the figures of the first answer, so a client that lost that answer
    // can go on as if it had arrived. An unchanged total shows that nothing was added again.
    for (int retry = 0; retry < 3; ++retry) {
        const Answer again = c.submit("win-1", 1, 1, kEasyOneWin, 1050);
        ASSERT_EQ(again.status, 200);
        EXPECT_EQ(again.body["duplicate"], true);
        EXPECT_EQ(again.body["points"], 10448);
        EXPECT_EQ(again.body["total"], 10448);
    }
    // These lines solve the level too, and the mode, level and time are the same. The conflict
    // shows that the lines themselves are part of what an id stands for, not just the result.
    const Answer reused = c.submit("win-1", 1, 1, {"8 * 25 = 200"}, 1050);
    EXPECT_EQ(reused.status, 409);
    EXPECT_EQ(reused.body["error"], "id_reused");

    const Answer second = c.submit("win-2", 4, 3, kInsaneThreeWin, 12000);
    ASSERT_EQ(second.status, 200);
    // 12000 / 20 = 600, and 15000 - 600 = 14400.
    EXPECT_EQ(second.body["points"], 14400);
    EXPECT_EQ(second.body["total"], 10448 + 14400);
    const Answer global = c.call("GET", "/v1/boards/global/me");
    EXPECT_EQ(global.body["value"], 10448 + 14400);
    // The boards hold different things: the global one adds up points, while a mode's board holds
    // a level number, here level 3 of mode 4.
    EXPECT_EQ(c.call("GET", "/v1/boards/insane/me").body["value"], 3);
}

TEST_P(ApiTest, TheServiceScoresTheLinesAndIgnoresAClientsFigures) {
    ApiClient c = newPlayer();
    // Points, total and level_won are figures a client might claim. They are accepted as extra
    // fields and have no effect: with time 0 the score is the full 10500, not 15000.
    const nlohmann::json body{{"id", "w"}, {"mode", 1},       {"level", 1},         {"lines", kEasyOneWin},
                              {"time", 0}, {"points", 15000}, {"total", 999999999}, {"level_won", 2000}};
    const Answer a = c.call("POST", "/v1/submissions", body.dump());
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["points"], 10500);
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").body["value"], 10500);
}

// Bad submissions of several kinds, then a look at the boards and at the store itself.
TEST_P(ApiTest, WhatIsNotAProvenWinStoresNothing) {
    ApiClient c = newPlayer();
    struct Case {
        const char* why;
        std::string body;
        int status;
        const char* error;
    };
    // The statuses tell the kinds apart: 400 for a body that is not well formed, 404 for a level
    // that is not in the list, 422 for a proper request whose lines do not win. In the first row
    // 25 / 8 is not a whole number, so the move is refused although 3 is its truncated value.
    const Case kCases[] = {
        {"a line the move engine refuses", R"({"id":"a","mode":1,"level":1,"lines":["25 / 8 = 3"],"time":0})", 422,
         "not_solved"},
        {"the lines of another level", R"({"id":"a","mode":1,"level":2,"lines":["25 * 8 = 200"],"time":0})", 422,
         "not_solved"},
        {"a level past the list", R"({"id":"a","mode":1,"level":2101,"lines":["25 * 8 = 200"],"time":0})", 404,
         "no_level"},
        {"mode 5", R"({"id":"a","mode":5,"level":1,"lines":["25 * 8 = 200"],"time":0})", 400, "bad_request"},
        {"no id", R"({"mode":1,"level":1,"lines":["25 * 8 = 200"],"time":0})", 400, "bad_request"},
        {"an id with a blank", R"({"id":"a b","mode":1,"level":1,"lines":["25 * 8 = 200"],"time":0})", 400,
         "bad_request"},
        {"a 65-byte id",
         R"({"id":")" + std::string(65, 'a') + R"(","mode":1,"level":1,"lines":["25 * 8 = 200"],"time":0})", 400,
         "bad_request"},
        {"a time in seconds as a fraction", R"({"id":"a","mode":1,"level":1,"lines":["25 * 8 = 200"],"time":1.5})", 400,
         "bad_request"},
        {"a negative time", R"({"id":"a","mode":1,"level":1,"lines":["25 * 8 = 200"],"time":-1})", 400, "bad_request"},
        {"a level as text", R"({"id":"a","mode":1,"level":"1","lines":["25 * 8 = 200"],"time":0})", 400, "bad_request"},
        {"six lines", R"({"id":"a","mode":1,"level":1,"lines":["a","b","c","d","e","f"],"time":0})", 400,
         "bad_request"},
        {"a line of 41 bytes", R"({"id":"a","mode":1,"level":1,"lines":[")" + std::string(41, '1') + R"("],"time":0})",
         400, "bad_request"},
        {"not JSON", "mode=1&level=1", 400, "bad_request"},
        {"a JSON array", "[1,2]", 400, "bad_request"},
    };
    for (const Case& k : kCases) {
        const Answer a = c.call("POST", "/v1/submissions", k.body);
        EXPECT_EQ(a.status, k.status) << k.why;
        // The error word is checked along with the status, because several kinds of mistake share
        // the status 400.
        EXPECT_EQ(a.body["error"], k.error) << k.why;
    }
    // A player without an entry gets 404, so these two reads show that neither the points board
    // nor the board of mode 1 was touched.
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").status, 404);
    EXPECT_EQ(c.call("GET", "/v1/boards/easy/me").status, 404);
    // A count over the whole store works because each test has a Redis of its own; nobody else's
    // submissions can be in it.
    EXPECT_EQ(redis().keysMatching("s:*"), 0U) << "no submission was recorded";
}

TEST_P(ApiTest, AModeBoardKeepsTheHighestLevelWon) {
    ApiClient c = newPlayer();
    // The higher level is won first on purpose. If a board just took the latest win, the level 1
    // that follows would lower it and the test would see that.
    ASSERT_EQ(c.submit("l3", 1, 3, {"75 * 5 = 375"}, 0).status, 200);
    const Answer lower = c.submit("l1", 1, 1, kEasyOneWin, 0);
    ASSERT_EQ(lower.status, 200);
    // The answer carries the player's best level, 3, and not the level this submission won.
    EXPECT_EQ(lower.body["level"], 3);
    EXPECT_EQ(c.call("GET", "/v1/boards/easy/me").body["value"], 3);
    // Points add up whatever the order of the levels: both wins took time 0 and give 10500 each.
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").body["value"], 10500 + 10500);
    EXPECT_EQ(c.call("GET", "/v1/boards/medium/me").status, 404);
}

// Boards seeded straight into Redis, against an oracle that sorts every entry: the higher
// value first, then the lower shard, then the member text descending (what ZREVRANGE gives
// within a shard). Ties on purpose, and more players than one page.
TEST_P(ApiTest, RanksTopsAndNeighboursAgreeWithASortOfTheWholeBoard) {
    // Needed twice below: to seed each entry under the key the service will read, and to break
    // ties in the oracle.
    const int shards = GetParam();
    std::vector<ApiClient> players;
    for (int i = 0; i < 4; ++i)
        players.push_back(newPlayer());
    struct Seeded {
        std::string player;
        long long value;
    };
    std::vector<Seeded> all;
    // The values run from 0 to 12000 in steps of 1000 and repeat every 13 players, so 40 seeds
    // give three or four players per value. The ties are spread over the shards by the players'
    // names.
    for (int i = 0; i < 40; ++i)
        all.push_back({"seed" + std::to_string(100 + i), static_cast<long long>((i * 7) % 13) * 1000});
    // Two players tie with each other and with seeds at 5000, one shares the highest value and one
    // the lowest, so both ends of the board are read as well as its middle.
    const long long kOwn[] = {5000, 5000, 12000, 0};
    for (std::size_t i = 0; i < players.size(); ++i)
        all.push_back({players[i].player(), kOwn[i]});
    for (const Seeded& s : all) {
        // An entry has to lie in the shard its player's id maps to. Put elsewhere, the service
        // would not find it when that player asks for a rank.
        const std::string key = online::Keys::board(online::Board::Global, online::Keys::shardOf(s.player, shards));
        ASSERT_FALSE(redis().command({"ZADD", key, std::to_string(s.value), s.player}).isError());
    }
    // One seed gets a name and the others have no player record at all. The top must show an empty
    // name for those, and not fail on them.
    ASSERT_FALSE(redis().command({"HSET", online::Keys::player("seed105"), "name", "Ona"}).isError());

    // Gives the complete order, ties included, which the entries of a page must follow. With one
    // shard the middle rule drops out and equal values go by descending id.
    std::sort(all.begin(), all.end(), [shards](const Seeded& a, const Seeded& b) {
        if (a.value != b.value)
            return a.value > b.value;
        const int sa = online::Keys::shardOf(a.player, shards);
        const int sb = online::Keys::shardOf(b.player, shards);
        return sa != sb ? sa < sb : a.player > b.player;
    });
    // A rank is one more than the number of strictly higher values, so ties share it and the next
    // value skips ahead. The highest value, 12000, has rank 1; three seeds and one player share
    // it, so 11000 has rank 5.
    auto rankOf = [&all](long long value) {
        return 1 + std::count_if(all.begin(), all.end(), [value](const Seeded& s) { return s.value > value; });
    };

    for (std::size_t i = 0; i < players.size(); ++i) {
        const Answer own = players[i].call("GET", "/v1/boards/global/me");
        ASSERT_EQ(own.status, 200);
        EXPECT_EQ(own.body["value"], kOwn[i]);
        EXPECT_EQ(own.body["rank"], rankOf(kOwn[i])) << "equal values share a rank";
    }

    // One entry, a few, exactly the whole board of 44, and more than there are. The last asks for
    // 100 and must get 44 without an error.
    for (const int count : {1, 5, 44, 100}) {
        const Answer top = players[0].call("GET", "/v1/boards/global/top", {}, {{"count", std::to_string(count)}});
        ASSERT_EQ(top.status, 200);
        const std::size_t expected = std::min<std::size_t>(static_cast<std::size_t>(count), all.size());
        ASSERT_EQ(top.body["entries"].size(), expected);
        for (std::size_t i = 0; i < expected; ++i) {
            const nlohmann::json& e = top.body["entries"][i];
            EXPECT_EQ(e["player"], all[i].player) << "place " << i << " of top " << count;
            EXPECT_EQ(e["value"], all[i].value);
            EXPECT_EQ(e["rank"], rankOf(all[i].value));
            // Just seed105 was given a name above; the other entries, real players included, must
            // come back with an empty string.
            EXPECT_EQ(e["name"], all[i].player == "seed105" ? "Ona" : "");
        }
    }

    for (ApiClient& p : players) {
        const auto at = std::find_if(all.begin(), all.end(), [&p](const Seeded& s) { return s.player == p.player(); });
        for (const int count : {1, 3, 25}) {
            const Answer around = p.call("GET", "/v1/boards/global/around", {}, {{"count", std::to_string(count)}});
            ASSERT_EQ(around.status, 200);
            // The window is count places before the player, the player, and count places after,
            // cut at the ends of the board. For a player at place 22 of 44 with count 3 it runs
            // from 19 up to but not including 26: seven entries.
            const auto from = at - std::min<std::ptrdiff_t>(count, at - all.begin());
            // One more than count because the end is exclusive and the player's own place is in
            // the window.
            const auto to = at + std::min<std::ptrdiff_t>(count + 1, all.end() - at);
            ASSERT_EQ(around.body["entries"].size(), static_cast<std::size_t>(to - from)) << p.player();
            for (auto it = from; it != to; ++it) {
                const nlohmann::json& e = around.body["entries"][static_cast<std::size_t>(it - from)];
                EXPECT_EQ(e["player"], it->player) << "around " << p.player() << " count " << count;
                EXPECT_EQ(e["rank"], rankOf(it->value));
            }
        }
    }
}

// The player has an account but no wins, so the first two reads meet an empty board and the rest
// fail on their path, count or method.
TEST_P(ApiTest, BoardReadsRefuseWhatTheyCannotAnswer) {
    const ApiClient c = newPlayer();
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").body["error"], "no_entry");
    // Asking for neighbours without an entry is answered with an empty list, while asking for
    // one's own entry is the error no_entry.
    EXPECT_EQ(c.call("GET", "/v1/boards/global/around").body["entries"].size(), 0U);
    // The daily boards are reached by their own paths with a day in them, so the word is no
    // board's name here.
    EXPECT_EQ(c.call("GET", "/v1/boards/daily/top").body["error"], "no_board");
    EXPECT_EQ(c.call("GET", "/v1/boards/global/nearby").status, 404);
    // The count must be a whole number from 1 to 100. The rows go just past each end, give a
    // negative, a word and nothing, and end with a number too large for 32 bits, which must be
    // refused and not wrapped into the range.
    for (const char* count : {"0", "101", "-1", "ten", "", "1000000000000"})
        EXPECT_EQ(c.call("GET", "/v1/boards/global/top", {}, {{"count", count}}).status, 400) << count;
    // Neighbours have a lower limit than a top: 25 on each side passes in the test above, and 26
    // is refused.
    EXPECT_EQ(c.call("GET", "/v1/boards/global/around", {}, {{"count", "26"}}).status, 400);
    EXPECT_EQ(c.call("POST", "/v1/boards/global/top").status, 405);
}

// The daily counterpart of ApiClient::submit: a day number takes the place of the mode and level.
Answer submitDaily(const ApiClient& c, const std::string& id, std::int64_t day, const std::vector<std::string>& lines,
                   long long time) {
    const nlohmann::json body{{"id", id}, {"day", day}, {"lines", lines}, {"time", time}};
    return c.call("POST", "/v1/daily", body.dump());
}

// For example, day 69 and "me" give /v1/daily/69/me.
std::string dailyPath(std::int64_t day, const char* what) { return "/v1/daily/" + std::to_string(day) + "/" + what; }

// The day's entry is a time, where lower is better, so keeping the best means taking the minimum.
TEST_P(ApiTest, AProvenDailyCountsOncePerIdAndTheDayKeepsThePlayersBestTime) {
    ApiClient c = newPlayer();
    const std::vector<std::string> win = dailyWin(kToday);
    const Answer first = submitDaily(c, "day-1", kToday, win, 90'000);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["duplicate"], false);
    EXPECT_EQ(first.body["time"], 90'000);
    for (int retry = 0; retry < 2; ++retry) {
        const Answer again = submitDaily(c, "day-1", kToday, win, 90'000);
        ASSERT_EQ(again.status, 200);
        EXPECT_EQ(again.body["duplicate"], true);
        EXPECT_EQ(again.body["time"], 90'000);
    }
    struct Case {
        const char* why;
        std::string id;
        long long time;
        int status;
        long long best;
    };
    // The rows run in order and build on one another: best is the time expected on the board after
    // that row, so moving a row changes the values below it.
    const Case kCases[] = {
        {"the same id with another time", "day-1", 30'000, 409, 90'000},
        {"a mode win's id", "mode-1", 30'000, 409, 90'000},
        {"a slower replay keeps the best", "day-2", 120'000, 200, 90'000},
        {"a faster replay lowers it", "day-3", 60'000, 200, 60'000},
        {"an equal time changes nothing", "day-4", 60'000, 200, 60'000},
    };
    // Records mode-1 as a mode win before the table's second row tries it for a daily. The 409
    // there shows that a player's ids are shared by both kinds of submission.
    ASSERT_EQ(c.submit("mode-1", 1, 1, kEasyOneWin, 1050).status, 200);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        const Answer a = submitDaily(c, k.id, kToday, win, k.time);
        EXPECT_EQ(a.status, k.status) << a.body.dump();
        // Read after each row, refused ones too, so a rejected submission that still changed the
        // time would be seen.
        const Answer me = c.call("GET", dailyPath(kToday, "me"));
        ASSERT_EQ(me.status, 200);
        EXPECT_EQ(me.body["time"], k.best);
        EXPECT_EQ(me.body["rank"], 1);
        // Replays by the same player under new ids must not raise the number of players.
        EXPECT_EQ(me.body["players"], 1);
    }
    EXPECT_EQ(c.call("GET", "/v1/boards/easy/me").body["value"], 1) << "a daily touches no mode board";
    // Just the one mode win's 10448 points; the daily wins add nothing to the total.
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").body["value"], 10448);
    EXPECT_EQ(c.call("GET", dailyPath(kToday - 1, "me")).body["error"], "no_entry") << "each day its own board";
}

// The days the service takes, by the UTC date of its clock: a week back for an outbox that
// was offline, a day ahead for the time zones east of UTC.
TEST_P(ApiTest, ADailyIsTakenOnlyInTheDaysAroundTheServicesDate) {
    ApiClient c = newPlayer();
    struct Case {
        const char* why;
        std::chrono::system_clock::time_point now;
        std::int64_t day;
        int status;
    };
    // The first moment of day 69 in UTC. The rows near a date change are counted from here.
    const auto midnight = utcNoonOf(kToday) - std::chrono::hours(12);
    // The rows pin both edges of the window, by day and by second. One second before day 70
    // begins, day 62 is a week back and taken; at the first second of day 70 it is eight days back
    // and refused. In the same way day 70 is refused while the date is still day 68.
    const Case kCases[] = {
        {"today", utcNoonOf(kToday), kToday, 200},
        {"yesterday", utcNoonOf(kToday), kToday - 1, 200},
        {"a week back", utcNoonOf(kToday), kToday - 7, 200},
        {"eight days back", utcNoonOf(kToday), kToday - 8, 422},
        {"tomorrow", utcNoonOf(kToday), kToday + 1, 200},
        {"the day after tomorrow", utcNoonOf(kToday), kToday + 2, 422},
        {"a week back, the last second it is taken", midnight + std::chrono::hours(24) - std::chrono::seconds(1),
         kToday - 7, 200},
        {"a week and a day back, from midnight on", midnight + std::chrono::hours(24), kToday - 7, 422},
        {"tomorrow, a second before midnight", midnight - std::chrono::seconds(1), kToday + 1, 422},
        {"the first daily, years later", utcNoonOf(kToday), 1, 422},
    };
    int n = 0;
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        // The same Api serves all the rows; just the clock it reads is moved.
        g_now = k.now;
        // Each case faster than the ones before: a taken one is the day's best time.
        const long long time = 40'000 - 1'000LL * n;
        // The counter moves on here, after time was taken from it, so each row gets a fresh id as
        // well.
        const Answer a = submitDaily(c, "d" + std::to_string(n++), k.day, dailyWin(k.day), time);
        EXPECT_EQ(a.status, k.status) << a.body.dump();
        const Answer me = c.call("GET", dailyPath(k.day, "me"));
        if (k.status == 200) {
            EXPECT_EQ(me.body["time"], time);
        } else {
            EXPECT_EQ(a.body["error"], "wrong_day");
            // Day 62 was already taken by earlier rows, so its board is not empty when it is
            // refused. The check is that this row's own time is not there: 33000 must not have
            // replaced the 34000 of the row before. The -1 stands in when the answer has no time.
            EXPECT_NE(me.body.value("time", -1LL), time) << "a refused day stores nothing";
        }
    }
    g_now = utcNoonOf(kToday);

    // A board outlives the last date that takes it, then Redis drops it.
    const std::string key =
        online::Keys::board(online::Keys::dailyBoard(kToday - 7), online::Keys::shardOf(c.player(), GetParam()));
    // EXPIRETIME gives the expiry as a Unix time in seconds. It is negative for a key that has no
    // expiry or does not exist, so the lower bound below catches both cases.
    const online::Reply expires = redis().command({"EXPIRETIME", key});
    // The end of day 69, the last date on which day 62 can still be sent in, since 62 + 7 = 69.
    const auto lastTaken =
        std::chrono::duration_cast<std::chrono::seconds>((midnight + std::chrono::hours(24)).time_since_epoch())
            .count();
    // Together the two bounds want an expiry about 30 days after that moment, with a day's slack
    // on either side.
    EXPECT_GE(expires.integer, lastTaken + 29LL * 86400) << "kept for the archive's reads";
    EXPECT_LE(expires.integer, lastTaken + 31LL * 86400) << "not kept for ever";
}

TEST_P(ApiTest, WhatIsNotAProvenDailyStoresNothing) {
    ApiClient c = newPlayer();
    const std::vector<std::string> win = dailyWin(kToday);
    // Turned into JSON text once so the rows below can splice a good solution into a written body
    // and spoil one other field. Those bodies spell the day as 69, so they go with kToday.
    const nlohmann::json lines = win;
    const std::string good = lines.dump();
    struct Case {
        const char* why;
        std::string body;
        int status;
        const char* error;
    };
    // The rows with 422 are well formed and fail on the puzzle: another day's lines, a mode
    // level's lines, and the solution without its last line. That last row needs a day whose
    // solution has at least two lines, because an empty list is a 400, as a later row shows.
    const Case kCases[] = {
        {"yesterday's lines on today",
         nlohmann::json{{"id", "a"}, {"day", kToday}, {"lines", dailyWin(kToday - 1)}, {"time", 0}}.dump(), 422,
         "not_solved"},
        {"a mode level's lines",
         nlohmann::json{{"id", "a"}, {"day", kToday}, {"lines", kEasyOneWin}, {"time", 0}}.dump(), 422, "not_solved"},
        {"the lines short of the target",
         nlohmann::json{
             {"id", "a"}, {"day", kToday}, {"lines", std::vector<std::string>(win.begin(), win.end() - 1)}, {"time", 0}}
             .dump(),
         422, "not_solved"},
        {"day 0", R"({"id":"a","day":0,"lines":)" + good + R"(,"time":0})", 400, "bad_request"},
        {"a day as text", R"({"id":"a","day":"69","lines":)" + good + R"(,"time":0})", 400, "bad_request"},
        {"no day", R"({"id":"a","lines":)" + good + R"(,"time":0})", 400, "bad_request"},
        {"no id", R"({"day":69,"lines":)" + good + R"(,"time":0})", 400, "bad_request"},
        {"a negative time", R"({"id":"a","day":69,"lines":)" + good + R"(,"time":-1})", 400, "bad_request"},
        {"no lines", R"({"id":"a","day":69,"lines":[],"time":0})", 400, "bad_request"},
        {"not JSON", "day=69", 400, "bad_request"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        const Answer a = c.call("POST", "/v1/daily", k.body);
        EXPECT_EQ(a.status, k.status) << a.body.dump();
        EXPECT_EQ(a.body["error"], k.error);
    }
    EXPECT_EQ(c.call("GET", dailyPath(kToday, "me")).body["error"], "no_entry");
    EXPECT_EQ(redis().keysMatching("s:*"), 0U) << "no submission was recorded";
    // Looks for any daily board, whatever its day or shard. The brace is an ordinary character in
    // a KEYS pattern; in a cluster it opens the part of a key that decides its node.
    EXPECT_EQ(redis().keysMatching("b:{daily*"), 0U);

    // A day that is zero, not a number or far past the calendar is an unknown path, so it gives
    // 404; a bad day in a posted body is a 400.
    const std::pair<const char*, int> kReads[] = {
        {"/v1/daily/0/me", 404}, {"/v1/daily/x/me", 404},         {"/v1/daily/69/best", 404},
        {"/v1/daily/69", 404},   {"/v1/daily/99999999/top", 404},
    };
    for (const auto& [path, status] : kReads)
        EXPECT_EQ(c.call("GET", path).status, status) << path;
    // The path takes POST and the day's reads take GET, so each is known but refuses the other's
    // method.
    EXPECT_EQ(c.call("GET", "/v1/daily").status, 405);
    EXPECT_EQ(c.call("POST", dailyPath(kToday, "me")).status, 405);
    EXPECT_EQ(c.call("GET", dailyPath(kToday, "top"), {}, {{"count", "101"}}).status, 400);
    // The entry is the caller's own, so a client without a token cannot be told it.
    EXPECT_EQ(ApiClient(api()).call("GET", dailyPath(kToday, "me")).status, 401);
}

// Players' times of one day against an oracle that sorts them: the lowest time first, equal
// times sharing a rank, the players counted over every shard.
TEST_P(ApiTest, TheDaysRanksAndTopOrderTimesLowestFirst) {
    const std::vector<std::string> win = dailyWin(kToday);
    // Two pairs of equal times, not in order, so a result that merely followed the order of
    // arrival would fail.
    const long long kTimes[] = {50'000, 20'000, 50'000, 90'000, 35'000, 20'000, 70'000};
    std::vector<ApiClient> players;
    for (const long long t : kTimes) {
        players.push_back(newPlayer());
        // All of them use the id "t", and each is accepted: an id has to be unique for its player
        // and not for the service.
        ASSERT_EQ(submitDaily(players.back(), "t", kToday, win, t).status, 200);
    }
    const ApiClient other = newPlayer();
    // On the day before, with a time that beats the others. If the days were mixed, it would take
    // first place and raise the count of players.
    ASSERT_EQ(submitDaily(other, "t", kToday - 1, dailyWin(kToday - 1), 1'000).status, 200);
    // One more than the number of strictly faster times. The two at 20000 are first, 35000 is
    // third, the two at 50000 fourth, 70000 sixth and 90000 seventh.
    auto rankOf = [&kTimes](long long time) {
        return 1 + std::count_if(std::begin(kTimes), std::end(kTimes), [time](long long t) { return t < time; });
    };
    const long long players_ = static_cast<long long>(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Answer me = players[i].call("GET", dailyPath(kToday, "me"));
        ASSERT_EQ(me.status, 200);
        EXPECT_EQ(me.body["time"], kTimes[i]);
        EXPECT_EQ(me.body["rank"], rankOf(kTimes[i])) << "equal times share a rank";
        EXPECT_EQ(me.body["players"], players_) << "another day's player is not counted";
    }
    std::vector<long long> sorted(std::begin(kTimes), std::end(kTimes));
    std::sort(sorted.begin(), sorted.end());
    for (const int count : {1, 4, 7, 100}) {
        // Asked by the player who has no time today, so reading a top does not depend on being on
        // the board.
        const Answer top = other.call("GET", dailyPath(kToday, "top"), {}, {{"count", std::to_string(count)}});
        ASSERT_EQ(top.status, 200);
        EXPECT_EQ(top.body["players"], players_);
        const std::size_t expected = std::min<std::size_t>(static_cast<std::size_t>(count), sorted.size());
        ASSERT_EQ(top.body["entries"].size(), expected);
        for (std::size_t i = 0; i < expected; ++i) {
            // Time and rank are compared and the player is not, since the order within a tie is
            // left open here.
            EXPECT_EQ(top.body["entries"][i]["time"], sorted[i]) << "place " << i;
            EXPECT_EQ(top.body["entries"][i]["rank"], rankOf(sorted[i]));
        }
    }
    // The player with 90000 is last. A count of 2 gives the two places ahead and the player, in
    // board order: 50000, 70000, 90000.
    const Answer around = players[3].call("GET", dailyPath(kToday, "around"), {}, {{"count", "2"}});
    ASSERT_EQ(around.status, 200);
    ASSERT_EQ(around.body["entries"].size(), 3U) << "the slowest has no one behind";
    EXPECT_EQ(around.body["entries"][2]["player"], players[3].player());
    EXPECT_EQ(around.body["entries"][1]["time"], 70'000);
    EXPECT_EQ(around.body["entries"][0]["time"], 50'000);
}

// A report carries either steps with an id, which makes a retry harmless, or a plain unlock, which
// needs no id because doing it twice changes nothing.
TEST_P(ApiTest, StepsCountOncePerReportAndUnlockAtTheirTotal) {
    ApiClient c = newPlayer();
    auto report = [&c](const nlohmann::json& body) { return c.call("POST", "/v1/achievements", body.dump()); };
    Answer a = report({{"achievement", "achievement_insane"}, {"steps", 20}, {"id", "r1"}});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["steps"], 20);
    EXPECT_EQ(a.body["unlocked"], false);
    a = report({{"achievement", "achievement_insane"}, {"steps", 20}, {"id", "r1"}});
    EXPECT_EQ(a.body["steps"], 20) << "a retried report adds nothing";
    a = report({{"achievement", "achievement_insane"}, {"steps", 5}, {"id", "r2"}});
    // 20 + 5: the repeated r1 in between was not added, or this would be 45.
    EXPECT_EQ(a.body["steps"], 25);
    EXPECT_EQ(a.body["unlocked"], true) << "insane unlocks at 25 steps";
    a = report({{"achievement", "achievement_50_levels"}, {"unlock", true}});
    EXPECT_EQ(a.body["unlocked"], true);
    // The same unlock again, still without an id, is answered as a success.
    EXPECT_EQ(report({{"achievement", "achievement_50_levels"}, {"unlock", true}}).body["unlocked"], true);

    const Answer me = c.call("GET", "/v1/me");
    EXPECT_EQ(me.body["achievements"]["achievement_insane"]["steps"], 25);
    EXPECT_EQ(me.body["achievements"]["achievement_50_levels"]["unlocked"], true);
    // An achievement nobody reported is left out of the answer, not listed with zero steps.
    EXPECT_FALSE(me.body["achievements"].contains("achievement_easy"));

    // Here 10001 steps are refused as too many for one report, and an unlock of false is refused
    // too: an achievement is not taken back this way.
    const std::pair<const char*, nlohmann::json> kRefused[] = {
        {"an achievement of no one's", {{"achievement", "achievement_3_levels"}, {"unlock", true}}},
        {"steps without an id", {{"achievement", "achievement_easy"}, {"steps", 1}}},
        {"no steps", {{"achievement", "achievement_easy"}, {"steps", 0}, {"id", "r3"}}},
        {"too many steps", {{"achievement", "achievement_easy"}, {"steps", 10001}, {"id", "r3"}}},
        {"unlock false", {{"achievement", "achievement_easy"}, {"unlock", false}}},
    };
    // The table asks just for some error status; the error word is checked for the unknown
    // achievement alone, after the loop.
    for (const auto& [why, body] : kRefused)
        EXPECT_GE(report(body).status, 400) << why;
    EXPECT_EQ(report({{"achievement", "achievement_3_levels"}, {"unlock", true}}).body["error"], "no_achievement");
}

TEST_P(ApiTest, ANameIsCleanedBeforeOthersSeeIt) {
    ApiClient c = newPlayer();
    // A win puts the player on the board of mode 1, which is where others would see the name.
    ASSERT_EQ(c.submit("w", 1, 1, kEasyOneWin, 0).status, 200);
    const Answer set = c.call("PUT", "/v1/me/name", R"({"name":"  Jordi   Puig "})");
    ASSERT_EQ(set.status, 200);
    // Blanks at both ends go, and a run of blanks inside becomes one.
    EXPECT_EQ(set.body["name"], "Jordi Puig");
    EXPECT_EQ(c.call("GET", "/v1/boards/easy/top").body["entries"][0]["name"], "Jordi Puig");
    // In a raw string the escape reaches the service as JSON and is decoded there into the
    // right-to-left override, a character that would turn round the text shown after it. It is
    // refused, not removed.
    const Answer bidi = c.call("PUT", "/v1/me/name", R"({"name":"\u202eevil"})");
    EXPECT_EQ(bidi.status, 400);
    EXPECT_EQ(bidi.body["error"], "bad_name");
    EXPECT_EQ(c.call("PUT", "/v1/me/name", R"({"name":7})").status, 400);
    EXPECT_EQ(c.call("GET", "/v1/me").body["name"], "Jordi Puig") << "a refused name changes nothing";
}

TEST_P(ApiTest, LimitsHoldPerPlayerAndPerAddressAndOnlyATrustedFrontNamesTheAddress) {
    // A second Api over the same store, with tight limits. The fixture's own Api is not used in
    // this test.
    online::ApiConfig config = configFor(redis(), GetParam());
    // So slow that nothing worth counting flows back while the test runs; the bursts are then the
    // whole budget: 3 calls for a player and 8 for an address.
    config.accountRate = 0.001;
    config.accountBurst = 3;
    // The high burst for making accounts, set in configFor, stays in place, so it is the limit of
    // 8 per address that the sign-ups below run into.
    config.addressRate = 0.001;
    config.addressBurst = 8;
    config.trustedProxy = "127.0.0.9";
    online::Api limited(std::move(config));

    ApiClient a(limited);
    ASSERT_FALSE(a.signUp().empty()); // 1 from 127.0.0.1
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.call("GET", "/v1/me").status, 200); // 4
    // The address has paid for 5 of its 8 calls by now, so it still has room and the refusal must
    // come from the player's limit.
    EXPECT_EQ(a.call("GET", "/v1/me").status, 429) << "the player's burst is spent"; // 5

    // Behind the trusted front each client has its own budget, whatever it claims itself.
    ApiClient viaFront(limited, {}, "127.0.0.9", "203.0.113.7");
    // Requests without a token are charged to the address alone. The front's own address is not
    // charged for them either: a client with another address gets through below, after these eight
    // are spent.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(viaFront.call("POST", "/v1/accounts").status, 429) << i;
    EXPECT_EQ(viaFront.call("POST", "/v1/accounts").status, 429);
    // A list as it looks when the client sent an entry of its own and the front added the address
    // it saw. That address is new here, so its budget is full.
    viaFront.forwardedFor = "198.51.100.1, 203.0.113.8";
    EXPECT_NE(viaFront.call("POST", "/v1/accounts").status, 429) << "the front's own entry, the last, counts";

    // Anyone else's X-Forwarded-For is ignored: the peer's address pays.
    ApiClient liar(limited, {}, "127.0.0.1", "192.0.2.1");
    // The first client has used 5 of this address's 8, so three calls remain and the fourth is
    // refused. The claimed address would have had a fresh budget.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(liar.call("POST", "/v1/accounts").status, 429) << i; // 6 to 8
    EXPECT_EQ(liar.call("POST", "/v1/accounts").status, 429);
}

TEST_P(ApiTest, AnUnreachableStoreAcknowledgesNothingAndARetryCountsOnce) {
    // Skipping must come before single() is used, since that is null in a cluster.
    if (redis().isCluster())
        GTEST_SKIP() << "a cluster's nodes are killed by the durability tests, with a failover";
    ApiClient c = newPlayer();
    ASSERT_EQ(c.submit("before", 1, 1, kEasyOneWin, 0).status, 200);
    // A killed process gets no chance to save on its way out, so a win acknowledged before this
    // must already be where a restart finds it.
    redis().single()->kill9();
    const Answer lost = c.submit("during", 4, 3, kInsaneThreeWin, 0);
    // Arrives once the 300 ms set in configFor are used up. The player cannot tell from it that
    // the win is stored, so the same id has to be sent again.
    EXPECT_EQ(lost.status, 503);
    EXPECT_EQ(lost.body["error"], "store_unavailable");
    EXPECT_EQ(lost.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"}) << "a page reads why";
    EXPECT_EQ(ApiClient(api()).call("OPTIONS", "/v1/submissions").status, 204) << "a preflight needs no store";
    EXPECT_EQ(c.call("GET", "/v1/health").status, 503);

    std::string why;
    ASSERT_TRUE(redis().single()->restart(&why)) << why;
    // The same Api object recovers by itself when the store is back; it is not built anew.
    EXPECT_EQ(c.call("GET", "/v1/health").status, 200);
    const Answer retried = c.submit("during", 4, 3, kInsaneThreeWin, 0);
    // The total at the end shows this win counted once, and the submission after this one is known
    // as a duplicate.
    ASSERT_EQ(retried.status, 200);
    EXPECT_EQ(c.submit("during", 4, 3, kInsaneThreeWin, 0).body["duplicate"], true);
    EXPECT_EQ(c.call("GET", "/v1/boards/global/me").body["value"], 10500 + 15000)
        << "the acknowledged win survived the kill, and the retried one counts once";
}

// Recovery codes: the code the account's screen shows, and its use on another device.
Answer newCode(const ApiClient& c) { return c.call("POST", "/v1/me/recovery"); }

// Sent without a token, as from a device that is not signed in yet. The id names this attempt, so
// a retry with the same id can be told from a second use of the code.
Answer redeem(online::Api& api, const std::string& code, const std::string& id) {
    const ApiClient anyone(api);
    return anyone.call("POST", "/v1/accounts/recover", nlohmann::json{{"code", code}, {"id", id}}.dump());
}

// A client for the device a redeem's answer signs in.
ApiClient deviceOf(online::Api& api, const Answer& redeemed) {
    // The defaults keep a refused redeem, whose answer has neither field, from throwing here. The
    // client then carries the token ".", and the test fails on its status.
    return ApiClient(api, redeemed.body.value("player", "") + "." + redeemed.body.value("secret", ""));
}

// The code as a player might type it: lower case, blanks for dashes, O for 0, l for 1.
std::string typedSloppily(const std::string& code) {
    // Each change is one that reading a code aloud or copying it by hand brings in. For example
    // 10AB-2C3D becomes lOab 2c3d, with blanks round the whole.
    std::string out;
    for (const char c : code)
        out += c == '-' ? ' ' : c == '0' ? 'O' : c == '1' ? 'l' : static_cast<char>(std::tolower(c));
    return "  " + out + " ";
}

// Follows one account from the old device to the new one, checking on the way what is kept in the
// store and in the log.
TEST_P(ApiTest, ACodeMovesTheAccountAndTheDevicesBeforeStaySignedIn) {
    ApiClient old = newPlayer();
    ASSERT_EQ(old.submit("w", 1, 3, {"75 * 5 = 375"}, 0).status, 200);
    ASSERT_EQ(old.call("GET", "/v1/me").status, 200) << "the old device's secret is cached before the move";

    const Answer made = newCode(old);
    ASSERT_EQ(made.status, 201) << made.body.dump();
    const std::string code = made.body.value("code", "");
    // Four groups of four symbols, digits and capitals without I, L, O and U. Leaving out the
    // letters that look like 1 and 0 is what lets a mistyped one be read back.
    EXPECT_TRUE(std::regex_match(code, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){3}[0-9A-HJKMNP-TV-Z]{4}"))) << code;
    // The sixteen symbols without the dashes, which stand at places 4, 9 and 14.
    const std::string canonical = code.substr(0, 4) + code.substr(5, 4) + code.substr(10, 4) + code.substr(15, 4);
    // The digest is taken over this plain form and not over the text on the screen, so other
    // spellings of the code can lead to the same digest.
    EXPECT_EQ(redis().command({"HGET", online::Keys::player(old.player()), "recovery"}).text,
              online::sha256Hex(canonical));
    EXPECT_EQ(redis().keysMatching("*" + canonical + "*"), 0U) << "the code is nowhere";

    // Built by hand because the response's note is checked below, and ApiClient's Answer does not
    // pass it on.
    online::ApiRequest raw;
    raw.method = "POST";
    raw.path = "/v1/accounts/recover";
    raw.remoteAddress = "127.0.0.1";
    // The code goes in lower case, with blanks and look-alike letters, and must still be found.
    raw.body = nlohmann::json{{"code", typedSloppily(code)}, {"id", "move-1"}}.dump();
    online::ApiResponse response;
    api().handle(raw, response);
    ASSERT_EQ(response.status, 200) << response.body;
    // Wrapped as an Answer so that deviceOf can make a client from it.
    const Answer moved{response.status, nlohmann::json::parse(response.body), {}};
    EXPECT_EQ(moved.body["player"], old.player());
    const std::string secret = moved.body.value("secret", "");
    EXPECT_EQ(secret.size(), 64U);
    EXPECT_NE(old.token, old.player() + "." + secret) << "the new device has a secret of its own";
    EXPECT_EQ(response.note.find(secret), std::string::npos) << "the log line holds no secret";
    EXPECT_EQ(redis().keysMatching("*" + secret + "*"), 0U) << "the store holds only the secret's digest";

    const ApiClient device = deviceOf(api(), moved);
    // The board read first: its secret check is the one that rides with the entry.
    const Answer level = device.call("GET", "/v1/boards/easy/me");
    EXPECT_EQ(level.status, 200) << level.body.dump();
    EXPECT_EQ(level.body["value"], 3) << "the new device sees the levels won on the old";
    EXPECT_EQ(device.call("GET", "/v1/me").status, 200);
    EXPECT_EQ(old.call("GET", "/v1/me").status, 200) << "the old device stays signed in";
    // Won on the new device and read on the old one, so the sharing is seen in both directions.
    ASSERT_EQ(device.submit("w2", 1, 1, kEasyOneWin, 0).status, 200);
    EXPECT_EQ(old.call("GET", "/v1/boards/global/me").body["value"], 10500 + 10500) << "one account, two devices";

    // The right code with another id is a new attempt, not a retry, and the code is spent.
    const Answer again = redeem(api(), code, "move-2");
    EXPECT_EQ(again.status, 404) << "a code is used once";
    EXPECT_EQ(again.body["error"], "no_code");
}

TEST_P(ApiTest, ARedeemWhoseAnswerWasLostIsAnsweredAgainAndOnlyForItsOwnId) {
    const ApiClient old = newPlayer();
    const std::string code = newCode(old).body.value("code", "");
    const Answer first = redeem(api(), code, "lost-answer");
    ASSERT_EQ(first.status, 200);
    // The answer to the first redeem stands for one that got lost. Sending the same code and id
    // again must sign the device in, not say that the code is used.
    for (int retry = 0; retry < 2; ++retry) {
        const Answer again = redeem(api(), code, "lost-answer");
        ASSERT_EQ(again.status, 200) << "retry " << retry << ": " << again.body.dump();
        EXPECT_EQ(again.body["player"], old.player());
        EXPECT_EQ(deviceOf(api(), again).call("GET", "/v1/me").status, 200) << "the retry's secret works";
    }
    // Each signed-in device has a field in this hash, so three redeems that left one field made
    // one device.
    EXPECT_EQ(redis().command({"HLEN", online::Keys::devices(old.player())}).integer, 1)
        << "retries of one redeem make one device";
    EXPECT_EQ(redeem(api(), code, "another-device").status, 404) << "a spent code is only its own retry's";
    EXPECT_EQ(old.call("GET", "/v1/me").status, 200);
}

TEST_P(ApiTest, ANewCodeReplacesTheEarlierOne) {
    const ApiClient a = newPlayer();
    // The second player is there to show that a new code for one account leaves another's code
    // alone.
    const ApiClient b = newPlayer();
    const std::string earlier = newCode(a).body.value("code", "");
    const std::string later = newCode(a).body.value("code", "");
    const std::string others = newCode(b).body.value("code", "");
    ASSERT_NE(earlier, later);
    const Answer replaced = redeem(api(), earlier, "r1");
    EXPECT_EQ(replaced.status, 404);
    EXPECT_EQ(replaced.body["error"], "no_code");
    const Answer current = redeem(api(), later, "r2");
    ASSERT_EQ(current.status, 200);
    EXPECT_EQ(current.body["player"], a.player());
    EXPECT_EQ(redeem(api(), others, "r3").body["player"], b.player()) << "each player's code is its own";
    // This code was spent by r2, and r4 is not that redeem's id.
    EXPECT_EQ(redeem(api(), later, "r4").status, 404);
}

TEST_P(ApiTest, WhatIsNotALiveCodeIsRefused) {
    const ApiClient a = newPlayer();
    const std::string code = newCode(a).body.value("code", "");
    std::string unknown = code;
    // Both 7 and 8 are valid symbols, so the changed code is well formed and fails because no
    // account has it.
    unknown[0] = unknown[0] == '7' ? '8' : '7';
    struct Case {
        const char* why;
        std::string body;
        int status;
        const char* error;
    };
    // A code with a wrong length or symbol gets the same 404 as one that was never made. The 400
    // is kept for a body that is not JSON or whose fields are absent or of the wrong kind.
    const Case kCases[] = {
        {"a code never made", nlohmann::json{{"code", unknown}, {"id", "x"}}.dump(), 404, "no_code"},
        {"a symbol too few", nlohmann::json{{"code", code.substr(1)}, {"id", "x"}}.dump(), 404, "no_code"},
        {"a U, never a symbol", nlohmann::json{{"code", "U" + code.substr(1)}, {"id", "x"}}.dump(), 404, "no_code"},
        {"an empty code", R"({"code":"","id":"x"})", 404, "no_code"},
        {"no id", nlohmann::json{{"code", code}}.dump(), 400, "bad_request"},
        {"an id with a blank", nlohmann::json{{"code", code}, {"id", "a b"}}.dump(), 400, "bad_request"},
        {"a code as a number", R"({"code":1234,"id":"x"})", 400, "bad_request"},
        {"not JSON", "code=" + code, 400, "bad_request"},
    };
    const ApiClient anyone(api());
    for (const Case& k : kCases) {
        const Answer r = anyone.call("POST", "/v1/accounts/recover", k.body);
        EXPECT_EQ(r.status, k.status) << k.why;
        EXPECT_EQ(r.body["error"], k.error) << k.why;
    }
    EXPECT_EQ(anyone.call("GET", "/v1/accounts/recover").status, 405);
    EXPECT_EQ(anyone.call("POST", "/v1/me/recovery").status, 401) << "a code is made for a signed-in player only";
    EXPECT_EQ(a.call("GET", "/v1/me/recovery").status, 405);
    // Run last: the code is redeemed after the refused requests above, some of which carried it in
    // full.
    EXPECT_EQ(redeem(api(), code, "after-refusals").body["player"], a.player()) << "refusals spend no code";
}

TEST_P(ApiTest, RecoveryAttemptsAreLimitedPerAddress) {
    online::ApiConfig config = configFor(redis(), GetParam());
    // Practically no refill during the test, so the address has three attempts in all. Signing up
    // and making the code do not use them up, or the third guess below would be a 429.
    config.recoveryRate = 0.001;
    config.recoveryBurst = 3;
    online::Api limited(std::move(config));
    ApiClient a(limited);
    ASSERT_FALSE(a.signUp().empty());
    const std::string code = newCode(a).body.value("code", "");
    ASSERT_FALSE(code.empty());
    // A wrong guess costs an attempt although it finds nothing. That is what bounds how many codes
    // one address can try.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(redeem(limited, "0000-0000-0000-000" + std::to_string(i), "guess").status, 404) << i;
    const Answer spent = redeem(limited, code, "right");
    EXPECT_EQ(spent.status, 429) << "the right code too, once the address's attempts are spent";
    EXPECT_EQ(spent.body["error"], "rate_limited");
    // The request is written out because redeem sends from the default address, whose attempts are
    // spent.
    ApiClient elsewhere(limited, {}, "127.0.0.2");
    EXPECT_EQ(
        elsewhere.call("POST", "/v1/accounts/recover", nlohmann::json{{"code", code}, {"id", "right"}}.dump()).status,
        200)
        << "another address has its own budget, and the code was not spent by the refusal";
}

} // namespace
