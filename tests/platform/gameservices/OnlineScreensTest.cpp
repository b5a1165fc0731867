// The services' screens against a real targetsix-services over a Redis of its own, both
// started and stopped by each test, with other players made through the API directly; and
// against a loopback stand-in that answers every request after sign-in with one status.
#include "platform/gameservices/OnlineScreens.h"
#include "Probe.h"
#include "TempDir.h"
#include "engine/DataDir.h"
#include "engine/MainThreadQueue.h"
#include "engine/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/DelayedCalls.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "platform/gameservices/OnlineAccount.h"
#include "platform/gameservices/OnlineServices.h"

#include "CurlClient.h"
#include "LocalRedis.h"
#include "LocalServices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

namespace gs = platform::gameservices;
namespace cfg = platform::gameservices::config;
using engine::GameObject;
using gs::GameServices;
using gs::GameServicesScreens;
using gs::OnlineScreens;
using gs::OnlineServices;
using nlohmann::json;

// Another player, made and played through the API as a game would.
struct Player {
    // The player id as the service gives it. Boards are matched by it, since a player may have no
    // name, and its first four characters form the neutral name.
    std::string id;
    // The complete value of the Authorization header, scheme included, as api() passes it on
    // unchanged.
    std::string bearer;
    std::string name; // as set; empty: none
    // Taken from the service's answer to the latest win; it stays 0 until win() has run for this
    // player.
    long long total = 0; // the global board's value
};

class OnlineScreensTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        GameServices::reset();
        // Exempts every host from proxies, so that a proxy set in the environment does not take
        // the requests meant for the loopback address.
        engine::WebRequest::setNoProxy("*");
        engine::DataDir::set(dir.path());
        EngineTest::load("S", [](engine::Scene&) { GameObject::create("SceneThing"); });
        GameServices::activate(dir / "gameservices.sqlite");
    }
    // The client goes first, so nothing is still asking when the service stops, and the service
    // goes before the Redis it uses. A test that never called startService has both pointers
    // empty, which reset() accepts.
    void TearDown() override {
        GameServices::reset();
        platform::DelayedCalls::clear();
        EngineTest::TearDown();
        services.reset();
        redis.reset();
    }

    // Redis and the service; X-Forwarded-For from the loopback names the client, so each
    // player made here comes from an address of its own and no rate limit is met.
    void startService() {
        // Its ASSERTs leave only this function, so each test wraps the call in
        // ASSERT_NO_FATAL_FAILURE; otherwise it would go on with an empty url and no service.
        std::string why;
        redis = online::LocalRedis::start({}, &why);
        ASSERT_TRUE(redis) << why;
        online::LocalServicesOptions o;
        o.binary = TARGETSIX_SERVICES;
        o.redis = {redis->address()};
        o.args = {"--levels", TARGETSIX_RESOURCES_DIR, "--trusted-proxy", "127.0.0.1"};
        services = online::LocalServices::start(o, &why);
        ASSERT_TRUE(services) << why;
        url = services->url();
    }

    online::CurlAnswer api(const std::string& method, const std::string& path, const std::string& bearer,
                           const json& body = nullptr, const std::string& from = "") {
        // Empty arguments leave their part out: no bearer means no Authorization header, as for
        // making an account, and a null body sends an empty one. The caller sees the raw status
        // and body, so refusals can be tested too.
        std::vector<std::string> headers;
        if (!bearer.empty())
            headers.push_back("Authorization: " + bearer);
        if (!from.empty())
            headers.push_back("X-Forwarded-For: " + from);
        return client.request(method, url + path, body.is_null() ? std::string() : body.dump(), headers);
    }

    // A player with one win of the first easy level in `time`, and the name, if any.
    Player makePlayer(int n, long long time, const std::string& name) {
        // The number n becomes the last part of the client's address, so it has to differ between
        // the players of one test and stay within 255. The win needs the bearer and therefore
        // follows the account; the name is set last and only if one is given.
        Player p;
        const auto made = api("POST", "/v1/accounts", "", nullptr, "10.0.0." + std::to_string(n));
        EXPECT_EQ(made.status, 201) << made.body;
        const json account = json::parse(made.body, nullptr, false);
        p.id = account.value("player", "");
        p.bearer = "Bearer " + p.id + "." + account.value("secret", "");
        win(p, time);
        if (!name.empty()) {
            const auto named = api("PUT", "/v1/me/name", p.bearer, {{"name", name}});
            EXPECT_EQ(named.status, 200) << named.body;
            p.name = name;
        }
        return p;
    }
    void win(Player& p, long long time) {
        // Counts across all players and tests of the process, so no two submissions share an id
        // and a player's second win is sent as a new one.
        static int ids = 0;
        const json body{{"id", "win" + std::to_string(++ids)},
                        {"mode", 1},
                        {"level", 1},
                        {"lines", {"25 * 8 = 200"}},
                        {"time", time}};
        // The tests rely on a shorter time giving a higher total. The total is read from the
        // answer rather than computed here, so expected board values come from the service itself.
        const auto won = api("POST", "/v1/submissions", p.bearer, body);
        ASSERT_EQ(won.status, 200) << won.body;
        p.total = json::parse(won.body).value("total", 0LL);
    }

    // Signs the game in (making its account) and returns it as a player of the API.
    Player signIn() {
        // After the sign-in the account file is read back, which lets the test call the API as the
        // very player the game uses. The checks are EXPECTs because ASSERT cannot be used in a
        // function that returns a value; on failure the returned player has empty fields.
        OnlineServices::configure(url);
        std::optional<bool> ok;
        GameServices::authenticate([&](bool r) { ok = r; });
        EXPECT_TRUE(pumpUntil([&] { return ok.has_value(); }));
        EXPECT_TRUE(ok.value_or(false));
        Player me;
        const auto account = gs::OnlineAccount::load(dir / gs::OnlineAccount::kFileName, url);
        EXPECT_TRUE(account.has_value());
        if (account) {
            me.id = account->player;
            me.bearer = account->bearer();
        }
        return me;
    }

    // Frames until done() holds, for up to ten seconds of real time.
    bool pumpUntil(const std::function<bool()>& done) {
        // A frame runs before the first check, so at least one passes even if the condition
        // already holds. State that must be seen before any frame, such as a loading message, has
        // to be read before this call.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < until;) {
            loop->frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static GameObject* find(const std::string& path) {
        // Paths start at the root of the services' screens. With no screen open there is no root
        // and the result is null, as for a path that does not exist.
        GameObject* root = GameServicesScreens::root();
        return root ? root->findChild(path) : nullptr;
    }
    static std::string text(const std::string& path) {
        // A missing object gives a marker with its path instead of an empty string. An expected
        // empty text, such as the rank on a board without a score, therefore fails if the label
        // itself is absent, and the failure names the path.
        GameObject* o = find(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // Until the loading message has given way to the loaded screen, or to another message.
    bool loaded() {
        // A loaded screen need not have a message at all: text() then returns its missing marker,
        // which differs from the loading text and ends the wait. The isOpen check keeps a closed
        // screen from passing in the same way.
        return pumpUntil([] { return GameServicesScreens::isOpen() && text("Panel/Message") != "Loading…"; });
    }
    void tap(const std::string& path) {
        // Sends a press and a release at the object's place on the screen and runs one frame to
        // handle them, so the tap takes the way of real input. The ASSERT ends only this helper;
        // the test goes on after a missing button.
        GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        const engine::Vec2 at = engine::ui::EventSystem::screenPosition(o);
        engine::Input::pushPointerDown(at);
        engine::Input::pushPointerUp(at);
        loop->frame();
    }
    static bool isPlayerRow(const std::string& path) {
        // Recognises the row by its background colour. A row that does not exist gives false, so
        // tests that expect an unmarked row also check its texts.
        GameObject* o = find(path);
        auto* image = o ? o->getComponent<engine::ui::Image>() : nullptr;
        return image && image->color == GameServicesScreens::kPlayerRow;
    }

    // Fourteen other players with totals that all differ, every other one named, and the
    // game's player between them at the twelfth place.
    struct Board {
        std::vector<Player> others;
        Player me;
        std::vector<Player> ranked; // everyone, best first
    };
    Board fillBoard() {
        Board b;
        // The times run from 1000 to 33500 in steps of 2500, so the totals fall from the first
        // player to the last. Even indices get a name such as "Rival 0"; odd ones stay nameless
        // and cover the neutral name.
        for (int i = 0; i < 14; ++i)
            b.others.push_back(makePlayer(i + 1, 1000 + 2500LL * i, i % 2 == 0 ? "Rival " + std::to_string(i) : ""));
        // The game's player gets the time 1000 + 27500 - 1250 = 27250, between index 10 with 26000
        // and index 11 with 28500. Eleven others are faster, which makes it twelfth of fifteen.
        b.me = signIn();
        // Between the eleventh and the twelfth of the others.
        win(b.me, 1000 + 2500LL * 11 - 1250);
        // ranked holds copies. A later win() on b.me changes b.me alone, so ranked and rankOf keep
        // describing the board as it was filled.
        b.ranked = b.others;
        b.ranked.push_back(b.me);
        std::sort(b.ranked.begin(), b.ranked.end(), [](const Player& x, const Player& y) { return x.total > y.total; });
        // rankOf takes the position in this order for the rank. With equal totals the service
        // could give a shared rank, and the sort would leave the order of the tied players open.
        for (std::size_t i = 1; i < b.ranked.size(); ++i)
            EXPECT_GT(b.ranked[i - 1].total, b.ranked[i].total) << "the test wants no ties";
        return b;
    }
    // The name the screens are expected to show: the chosen one, or "Player " and the first four
    // characters of the id.
    static std::string shown(const Player& p) { return p.name.empty() ? "Player " + p.id.substr(0, 4) : p.name; }
    // The position counted from one; 0 means that the player is not in the list.
    static int rankOf(const Board& b, const Player& p) {
        for (std::size_t i = 0; i < b.ranked.size(); ++i)
            if (b.ranked[i].id == p.id)
                return static_cast<int>(i + 1);
        return 0;
    }

    TempDir dir;
    std::unique_ptr<online::LocalRedis> redis;
    std::unique_ptr<online::LocalServices> services;
    std::string url;
    online::CurlClient client;
};

TEST_F(OnlineScreensTest, ABoardShowsTheTopTenByNameTheOwnRankAndTheRowsAroundIt) {
    ASSERT_NO_FATAL_FAILURE(startService());
    Board b = fillBoard();
    const int myRank = rankOf(b, b.me);
    // Guards the setup: the rows around the player are expected only when the player is outside
    // the top rows. If this did not hold, the checks below would fail for a misleading reason.
    ASSERT_GT(myRank, OnlineScreens::kTopCount);

    ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_global));
    // Read before any frame: a frame may already deliver a fast answer.
    EXPECT_EQ(text("Panel/Message"), "Loading…") << "a message while the rows load";
    ASSERT_TRUE(loaded());
    for (int i = 0; i < OnlineScreens::kTopCount; ++i) {
        // Rows are numbered from one and ranked from zero, so Row1 belongs to ranked[0]. None of
        // these rows may carry the player's mark, because the player is twelfth.
        const std::string row = "Panel/Row" + std::to_string(i + 1);
        const Player& p = b.ranked[static_cast<std::size_t>(i)];
        EXPECT_EQ(text(row + "/Name"), shown(p)) << row;
        EXPECT_EQ(text(row + "/Rank"), "#" + std::to_string(i + 1)) << row;
        EXPECT_EQ(text(row + "/Value"), platform::standInNumber(p.total)) << row;
        EXPECT_FALSE(isPlayerRow(row)) << row;
    }
    EXPECT_EQ(find("Panel/Row11"), nullptr);
    const std::string me = text("Panel/Me");
    EXPECT_NE(me.find("Your rank: " + std::to_string(myRank)), std::string::npos) << me;
    EXPECT_NE(me.find(platform::standInNumber(b.me.total)), std::string::npos) << me;
    // Two on either side of the player.
    for (int k = -OnlineScreens::kAroundEachSide; k <= OnlineScreens::kAroundEachSide; ++k) {
        // With two rows on each side and rank 12, k = -2 gives Around1, which shows ranked[9] and
        // rank 10; k = 0 gives Around3, the player's own row and the only one marked; k = 2 ends
        // at Around5 with rank 14.
        const std::string row = "Panel/Around" + std::to_string(k + OnlineScreens::kAroundEachSide + 1);
        const Player& p = b.ranked[static_cast<std::size_t>(myRank - 1 + k)];
        EXPECT_EQ(text(row + "/Name"), shown(p)) << row;
        EXPECT_EQ(text(row + "/Rank"), "#" + std::to_string(myRank + k)) << row;
        EXPECT_EQ(isPlayerRow(row), k == 0) << row;
    }
    // One past the last row: with two on each side that is Around6.
    EXPECT_EQ(find("Panel/Around" + std::to_string(2 * OnlineScreens::kAroundEachSide + 2)), nullptr);

    // Into the top ten: the player's row is marked there and nothing else is listed.
    win(b.me, 1000);
    // The board is closed and opened again so that its rows are loaded after the new win.
    tap("Panel/ButtonClose");
    ASSERT_FALSE(GameServicesScreens::isOpen());
    ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_global));
    ASSERT_TRUE(loaded());
    // The rank is not fixed here, since ranked still describes the board before this win. The test
    // counts the marked rows instead: exactly one, and it bears the player's name.
    int marked = 0;
    for (int i = 1; i <= OnlineScreens::kTopCount; ++i)
        if (isPlayerRow("Panel/Row" + std::to_string(i))) {
            ++marked;
            EXPECT_EQ(text("Panel/Row" + std::to_string(i) + "/Name"), shown(b.me));
        }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(find("Panel/Around1"), nullptr);
}

TEST_F(OnlineScreensTest, TheBoardsListShowsEachValueAndRankAndOpensTheBoard) {
    ASSERT_NO_FATAL_FAILURE(startService());
    Board b = fillBoard();
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    ASSERT_TRUE(loaded());
    // The global rank is the position in the filled board, here 12, while the easy board ranks by
    // level and puts every player level.
    EXPECT_EQ(text("Panel/BoardGlobal/Rank"), "#" + std::to_string(rankOf(b, b.me)));
    EXPECT_EQ(text("Panel/BoardGlobal/Value"), platform::standInNumber(b.me.total) + " points");
    // Everyone won the first easy level: all share the first place.
    EXPECT_EQ(text("Panel/BoardEasy/Rank"), "#1");
    EXPECT_EQ(text("Panel/BoardEasy/Value"), "Level 1");
    EXPECT_EQ(text("Panel/BoardMedium/Value"), "No score yet");
    EXPECT_EQ(text("Panel/BoardMedium/Rank"), "");
    tap("Panel/BoardGlobal");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Total points");
    EXPECT_EQ(text("Panel/Row1/Name"), shown(b.ranked[0]));
    // A board opened from the list leads back to it, by the close button and the back key.
    tap("Panel/ButtonClose");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Leaderboards");
    EXPECT_EQ(text("Panel/BoardGlobal/Rank"), "#" + std::to_string(rankOf(b, b.me)));
    tap("Panel/BoardEasy");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Easy mode");
    // Stands for the back key: it closes the topmost thing that listens for it. From a board
    // opened in the list this brings the list back, which loads again; a second call on the list
    // itself leaves no screen open.
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Leaderboards");
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
}

TEST_F(OnlineScreensTest, AchievementsShowTheServicesStepsAndUnlocks) {
    ASSERT_NO_FATAL_FAILURE(startService());
    const Player me = signIn();
    // Both changes go straight to the service, past the game. What the screen shows afterwards
    // must therefore have been loaded, not remembered from a call of the game's own.
    ASSERT_EQ(
        api("POST", "/v1/achievements", me.bearer, {{"achievement", "achievement_hard"}, {"steps", 7}, {"id", "a1"}})
            .status,
        200);
    ASSERT_EQ(
        api("POST", "/v1/achievements", me.bearer, {{"achievement", "achievement_50_levels"}, {"unlock", true}}).status,
        200);
    ASSERT_TRUE(GameServices::showAchievementsUI());
    ASSERT_TRUE(loaded());
    // The rows follow config::kAchievements.
    EXPECT_EQ(text("Panel/Achievement1/State"), "0 / 100");
    EXPECT_EQ(text("Panel/Achievement3/State"), "7 / 50");
    EXPECT_EQ(text("Panel/Achievement5/State"), "Unlocked");
    EXPECT_EQ(text("Panel/Achievement6/State"), "Locked");
    // Progress alone does not count: the achievement at 7 of 50 steps is still locked, so the
    // directly unlocked one is the only one in the sum.
    EXPECT_EQ(text("Panel/Summary"), "1 of 9 unlocked");

    // The game's own loads read the same, and a board's rows, from the service.
    std::optional<std::vector<gs::AchievementState>> all;
    GameServices::loadAchievements([&](const std::vector<gs::AchievementState>& a) { all = a; });
    ASSERT_TRUE(pumpUntil([&] { return all.has_value(); }));
    // The list has the order of the rows but counts from zero: index 2 is the row Achievement3
    // with its 7 steps, index 4 is the unlocked Achievement5, and index 5 the locked Achievement6.
    ASSERT_EQ(all->size(), cfg::kAchievements.size());
    EXPECT_EQ((*all)[2].currentSteps, 7);
    EXPECT_TRUE((*all)[4].unlocked);
    EXPECT_FALSE((*all)[5].unlocked);
}

TEST_F(OnlineScreensTest, LoadScoresAnswersTopRowsAndAWindowAroundThePlayer) {
    ASSERT_NO_FATAL_FAILURE(startService());
    Board b = fillBoard();
    const int myRank = rankOf(b, b.me);
    // Turns the callback into a return value. If no answer comes in time, the EXPECT reports it
    // and a default result goes back, so the caller has something to look at.
    auto load = [&](gs::LeaderboardStart start, int rows, gs::LeaderboardCollection collection) {
        std::optional<gs::LeaderboardScoreData> out;
        GameServices::loadScores(cfg::leaderboard_global, start, rows, collection, gs::LeaderboardTimeSpan::AllTime,
                                 [&](const gs::LeaderboardScoreData& d) { out = d; });
        EXPECT_TRUE(pumpUntil([&] { return out.has_value(); }));
        return out.value_or(gs::LeaderboardScoreData{});
    };
    // With the player at rank 12, three centred rows start at 11 and end at 13. Asking for 50
    // gives the 15 that exist. The social board holds one row, which keeps the public rank 12
    // instead of starting again at 1.
    const struct {
        const char* why;
        gs::LeaderboardStart start;
        int rows;
        gs::LeaderboardCollection collection;
        int firstRank; // of the rows answered
        int count;
    } cases[] = {
        {"the top five", gs::LeaderboardStart::TopScores, 5, gs::LeaderboardCollection::Public, 1, 5},
        {"three centred on the player", gs::LeaderboardStart::PlayerCentered, 3, gs::LeaderboardCollection::Public,
         myRank - 1, 3},
        {"the player's own entry", gs::LeaderboardStart::PlayerCentered, 1, gs::LeaderboardCollection::Public, myRank,
         1},
        {"more than the board holds", gs::LeaderboardStart::TopScores, 50, gs::LeaderboardCollection::Public, 1,
         static_cast<int>(b.ranked.size())},
        {"social: the player alone", gs::LeaderboardStart::TopScores, 5, gs::LeaderboardCollection::Social, myRank, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const gs::LeaderboardScoreData d = load(c.start, c.rows, c.collection);
        ASSERT_TRUE(d.valid());
        // The player's own score comes with every answer, even when the rows asked for do not
        // reach the player, as with the top five.
        ASSERT_TRUE(d.playerScore.has_value());
        EXPECT_EQ(d.playerScore->rank, myRank);
        EXPECT_EQ(d.playerScore->value, b.me.total);
        ASSERT_EQ(static_cast<int>(d.scores.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const gs::Score& s = d.scores[static_cast<std::size_t>(i)];
            // Leads from a rank to an index: for the three centred rows firstRank is 11, so the
            // first of them is compared with ranked[10].
            const Player& p = b.ranked[static_cast<std::size_t>(c.firstRank - 1 + i)];
            EXPECT_EQ(s.rank, c.firstRank + i);
            EXPECT_EQ(s.userId, p.id);
            EXPECT_EQ(s.userName, shown(p));
            EXPECT_EQ(s.value, p.total);
        }
    }
}

// A loopback stand-in for the service: it signs the game in, then answers every request
// with `status`.
class StandIn {
public:
    // The sign-in has a route of its own that succeeds whatever status is set, so the game can be
    // signed in while every GET fails.
    StandIn() {
        m_server.Post("/v1/accounts", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(json{{"player", std::string(32, 'a')}, {"secret", std::string(64, 'b')}}.dump(),
                            "application/json");
        });
        m_server.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the answer is sent, so a client that has its answer is already
            // included in asked().
            ++m_asked;
            res.status = m_status.load();
            res.set_content(R"({"error":"x","why":"stand-in"})", "application/json");
        });
        // The port is bound before the thread starts, so url() is right as soon as the constructor
        // returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~StandIn() {
        // stop() makes listen_after_bind return; without it the join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    // The routes and the thread hold the address of this object, so it must not be copied.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void answer(int status) { m_status = status; }
    [[nodiscard]] int asked() const { return m_asked; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Atomic because the test's thread sets the status and reads the count while the server's
    // threads do the opposite.
    std::atomic<int> m_status{200};
    std::atomic<int> m_asked{0};
};

TEST_F(OnlineScreensTest, EveryScreenSaysWhyNothingCameAndRetriesWhereThatMayHelp) {
    const std::function<void()> opens[] = {
        [] { GameServices::showLeaderboardsUI(); },
        [] { GameServices::showLeaderboardUI(cfg::leaderboard_easy); },
        [] { GameServices::showAchievementsUI(); },
        [] { OnlineScreens::openAccount(); },
    };
    // 500, 503 and 429 may pass, so those screens offer a retry. 401 and 403 refuse the account
    // itself, and asking again with the same account would not change that, so the button must be
    // absent.
    const struct {
        int status;
        const char* message;
        bool retry;
    } cases[] = {
        {500, "The game server cannot answer now. Try again in a moment.", true},
        {503, "The game server cannot answer now. Try again in a moment.", true},
        {429, "The game server cannot answer now. Try again in a moment.", true},
        {401, "The game server did not accept this device's account.", false},
        {403, "The game server did not accept this device's account.", false},
    };
    StandIn standIn;
    url = standIn.url();
    standIn.answer(200);
    // Signing in comes before the failing statuses, so what the screens show comes from their own
    // loads and not from a failed sign-in.
    OnlineServices::configure(url);
    std::optional<bool> ok;
    GameServices::authenticate([&](bool r) { ok = r; });
    ASSERT_TRUE(pumpUntil([&] { return ok.has_value(); }));
    ASSERT_TRUE(*ok);
    for (const auto& c : cases)
        for (std::size_t screen = 0; screen < std::size(opens); ++screen) {
            SCOPED_TRACE(std::to_string(c.status) + " on screen " + std::to_string(screen));
            // Set before the screen opens, because opening it already sends the request.
            standIn.answer(c.status);
            opens[screen]();
            ASSERT_TRUE(loaded());
            EXPECT_EQ(text("Panel/Message"), c.message);
            EXPECT_EQ(find("Panel/ButtonRetry") != nullptr, c.retry);
            if (c.retry) {
                // The same message appears before and after a failed retry, so the text alone
                // could not show that the button did anything. The growing count proves that a new
                // request reached the server.
                const int before = standIn.asked();
                tap("Panel/ButtonRetry");
                EXPECT_EQ(text("Panel/Message"), "Loading…");
                ASSERT_TRUE(loaded());
                EXPECT_GT(standIn.asked(), before) << "the retry asked again";
                EXPECT_EQ(text("Panel/Message"), c.message);
            }
            // Every combination starts from no open screen, so a message left by the one before
            // cannot satisfy the next check.
            GameServicesScreens::close();
            loop->frame();
        }
}

TEST_F(OnlineScreensTest, AServiceThatStoppedShowsTheOfflineMessageAndAStaleAnswerOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(startService());
    signIn();
    // Closed before its rows came: the answer must not bring the screen back.
    ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_easy));
    // No frame runs between opening and closing, so the answer cannot have been shown yet. The
    // frames that follow are where a late one would be delivered.
    GameServicesScreens::close();
    for (int i = 0; i < 200; ++i)
        loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());

    // The game stays signed in while its service is gone. The calls therefore still return true
    // and open a screen, and the failure appears there as a message with a retry. The third call
    // needs a lambda because it takes a board.
    services->stop();
    for (const auto& open : {std::function<bool()>(GameServices::showLeaderboardsUI),
                             std::function<bool()>(GameServices::showAchievementsUI), std::function<bool()>([] {
                                 return GameServices::showLeaderboardUI(cfg::leaderboard_hard);
                             })}) {
        ASSERT_TRUE(open());
        ASSERT_TRUE(loaded());
        EXPECT_EQ(text("Panel/Message"), "No connection to the game server. Check your connection and try again.");
        EXPECT_NE(find("Panel/ButtonRetry"), nullptr);
        tap("Panel/ButtonClose");
        EXPECT_FALSE(GameServicesScreens::isOpen());
    }
}

TEST_F(OnlineScreensTest, TheNameDialogShowsTheNameAsTheServiceStoresIt) {
    ASSERT_NO_FATAL_FAILURE(startService());
    const Player me = signIn();
    // The first case mixes plain blanks with U+00A0, the no-break space: the outer blanks go and
    // the run in the middle becomes one space. U+3000 is a wide blank, so that name is empty once
    // trimmed. U+200B has no width and U+202E reverses the direction of the text, so both are
    // refused rather than removed.
    const struct {
        const char* why;
        std::string typed;
        std::string stored; // empty: refused
        const char* hint;
    } cases[] = {
        {"blanks trimmed and collapsed", "  Ana \u00A0  Maria ", "Ana Maria", "Other players will see this name:"},
        {"letters of any script", "Дмитрий Ωmega", "Дмитрий Ωmega", "Other players will see this name:"},
        {"twenty-four characters", std::string(24, 'x'), std::string(24, 'x'), "Other players will see this name:"},
        {"twenty-five characters", std::string(25, 'x'), "", "At most 24 characters"},
        {"blanks only", " \u3000 ", "", "Type a name"},
        {"an invisible character", "Ana\u200BMaria", "", "This name holds a character that cannot be shown"},
        {"a bidirectional control", "Ana\u202Eairam", "", "This name holds a character that cannot be shown"},
        {"a control character", "Ana\tMaria", "", "This name holds a character that cannot be shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        OnlineScreens::openAccount();
        ASSERT_TRUE(loaded());
        tap("Panel/ButtonChangeName");
        ASSERT_NE(find("NameDialog"), nullptr);
        // Setting the text replaces typing; the frame after it lets the dialog bring its preview,
        // hint and button up to date before they are read.
        auto* field = find("NameDialog/Panel/Input")->getComponent<engine::ui::InputField>();
        field->setText(c.typed);
        loop->frame();
        EXPECT_EQ(text("NameDialog/Panel/Preview"), c.stored);
        EXPECT_EQ(text("NameDialog/Panel/Hint"), c.hint);
        auto* save = find("NameDialog/Panel/ButtonSave")->getComponent<engine::ui::Button>();
        EXPECT_EQ(save->interactable, !c.stored.empty());
        if (c.stored.empty()) {
            // The service refuses what the dialog does not offer to save.
            EXPECT_EQ(api("PUT", "/v1/me/name", me.bearer, {{"name", c.typed}}).status, 400);
            ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
            loop->frame();
            EXPECT_EQ(find("NameDialog"), nullptr) << "the back key closes the dialog first";
            EXPECT_TRUE(GameServicesScreens::isOpen());
        } else {
            tap("NameDialog/Panel/ButtonSave");
            // Saving is done when the dialog is gone and the name's label exists. Comparing with
            // the missing marker matters because an absent label would otherwise pass for a name.
            ASSERT_TRUE(pumpUntil([] { return text("Panel/Name") != "<missing Panel/Name>" && !find("NameDialog"); }));
            EXPECT_EQ(text("Panel/Name"), c.stored);
            // Asked through the API and not read from the screen, so it compares the dialog's
            // preview with what the service really holds.
            const json stored = json::parse(api("GET", "/v1/me", me.bearer).body, nullptr, false);
            EXPECT_EQ(stored.value("name", ""), c.stored) << "the name the dialog showed is the one stored";
        }
        GameServicesScreens::close();
        loop->frame();
    }
}

TEST_F(OnlineScreensTest, ANamelessPlayerIsShownNeutrallyAndTheBackKeyClosesTopmostFirst) {
    ASSERT_NO_FATAL_FAILURE(startService());
    const Player me = signIn();
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    ASSERT_TRUE(loaded());
    tap("Panel/ButtonAccount");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Account");
    EXPECT_EQ(text("Panel/Name"), "Player " + me.id.substr(0, 4));
    EXPECT_EQ(text("Panel/NameNote"), "No name chosen yet");
    tap("Panel/ButtonChangeName");
    ASSERT_NE(find("NameDialog"), nullptr);
    // Nothing has been typed and there is no earlier name, so there is nothing to save yet.
    EXPECT_FALSE(find("NameDialog/Panel/ButtonSave")->getComponent<engine::ui::Button>()->interactable);
    // Each call goes back one step: from the dialog to the account, from there to the list, and
    // from the list to no screen. The last call returns false because nothing is left to close.
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    loop->frame();
    EXPECT_EQ(find("NameDialog"), nullptr);
    ASSERT_TRUE(GameServicesScreens::isOpen());
    EXPECT_EQ(text("Panel/Title"), "Account");
    // The account was opened from the boards' list: the back key leads back there first.
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(text("Panel/Title"), "Leaderboards");
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_FALSE(platform::overlay::ClosesOnBack::closeTopmost());
}

// The account's screen shows a code that the service takes, and a code from another
// installation typed in the dialog signs this one in as that player: the account screen then
// shows the other player's name, and the boards its entries.
TEST_F(OnlineScreensTest, TheAccountScreenShowsAMoveCodeAndTakesOneFromAnotherDevice) {
    ASSERT_NO_FATAL_FAILURE(startService());
    const Player me = signIn();
    OnlineScreens::openAccount();
    ASSERT_TRUE(loaded());
    tap("Panel/ButtonShowCode");
    // A code has four groups of four characters with three hyphens between them, 16 + 3 = 19.
    // Waiting for that length skips any other text shown until the code is there, and index 4 is
    // the first hyphen.
    ASSERT_TRUE(pumpUntil([] { return text("Panel/Code").size() == 19; })) << text("Panel/Code");
    const std::string shownCode = text("Panel/Code");
    EXPECT_EQ(shownCode[4], '-');
    // Takes the code as another device would: without a bearer and from another address. The
    // answer names the same player, and the game here stays signed in as that player, which the
    // refused case below relies on.
    const auto moved =
        api("POST", "/v1/accounts/recover", "", {{"code", shownCode}, {"id", "elsewhere-1"}}, "10.0.1.1");
    EXPECT_EQ(moved.status, 200) << "the code shown is one the service takes: " << moved.body;
    EXPECT_EQ(json::parse(moved.body, nullptr, false).value("player", ""), me.id);

    // Another installation's player, with a name and a level of its own.
    const Player other = makePlayer(40, 2000, "Elsewhere");
    const auto issued = api("POST", "/v1/me/recovery", other.bearer);
    ASSERT_EQ(issued.status, 201) << issued.body;
    const std::string code = json::parse(issued.body).value("code", "");
    // The order matters: the refused code comes first, while the game still has its own account,
    // and the accepted one last because it replaces that account. Its typed form has two blanks in
    // front, and the hyphen at index 9, the second one, is replaced by a space, so the dialog has
    // to accept a loosely typed code.
    const struct {
        const char* why;
        std::string typed;
        const char* hint; // after OK; empty: the move is made
    } cases[] = {
        {"a code never made", "ZZZZ-ZZZZ-ZZZZ-ZZZZ", "That code is not known. Check it and try again."},
        {"the code as a player may type it", "  " + code.substr(0, 9) + " " + code.substr(10), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        tap("Panel/ButtonEnterCode");
        ASSERT_NE(find("CodeDialog"), nullptr);
        find("CodeDialog/Panel/Input")->getComponent<engine::ui::InputField>()->setText(c.typed);
        loop->frame();
        tap("CodeDialog/Panel/ButtonUse");
        if (*c.hint) {
            // The hint changes only when the service has answered, hence the wait. The dialog
            // stays open after a refusal, so the back key closes it before the next case opens it
            // again.
            ASSERT_TRUE(pumpUntil([&] { return text("CodeDialog/Panel/Hint") == c.hint; }))
                << text("CodeDialog/Panel/Hint");
            EXPECT_EQ(gs::OnlineAccount::load(dir / gs::OnlineAccount::kFileName, url)->player, me.id)
                << "an unknown code moves nothing";
            ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
            loop->frame();
        } else {
            // Waits for both signs of a finished move: the dialog has closed, and the account
            // screen behind it shows the new player's name. The file is checked as well, since the
            // next start signs in from it.
            ASSERT_TRUE(pumpUntil([] { return !find("CodeDialog") && text("Panel/Name") == "Elsewhere"; }))
                << text("Panel/Name");
            EXPECT_EQ(gs::OnlineAccount::load(dir / gs::OnlineAccount::kFileName, url)->player, other.id);
        }
    }
    // Loads a board after the move: the score reported as the player's own must carry the other
    // player's id, so the session itself has changed and not just the name on the screen.
    std::optional<gs::LeaderboardScoreData> entry;
    GameServices::loadScores(cfg::kBoards[0].id, gs::LeaderboardStart::TopScores, 1, gs::LeaderboardCollection::Public,
                             gs::LeaderboardTimeSpan::AllTime, [&](const gs::LeaderboardScoreData& d) { entry = d; });
    ASSERT_TRUE(pumpUntil([&] { return entry.has_value(); }));
    ASSERT_TRUE(entry->playerScore);
    EXPECT_EQ(entry->playerScore->userId, other.id) << "the boards read the moved account's entries";
}

} // namespace
