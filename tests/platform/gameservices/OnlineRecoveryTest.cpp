// Moving an account between two installations (two data folders of one process, one after
// the other) through the client's calls, against the real service in process: online::Api
// behind the HTTP server on a free port of 127.0.0.1, over a Redis of its own.
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/GameServicesConfig.h"
#include "platform/gameservices/OnlineAccount.h"
#include "platform/gameservices/OnlineServices.h"

#include "ApiClient.h"
#include "ApiOverHttp.h"
#include "LocalRedis.h"
#include "Probe.h"
#include "RefusedPort.h"
#include "TempDir.h"
#include "engine/DataDir.h"
#include "engine/MainThreadQueue.h"
#include "http/HttpServer.h"
#include "platform/DelayedCalls.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace gs = platform::gameservices;
namespace cfg = platform::gameservices::config;
using Outcome = gs::OnlineServices::RedeemOutcome;
using namespace std::chrono_literals;

// The service on a thread of its own, stopped and joined when it goes.
class InProcessService {
public:
    // Port 0 lets the system pick a free port. The url and the thread are set only after listen
    // succeeded; after a failure the url stays empty and no thread exists, which SetUp catches.
    explicit InProcessService(online::ApiConfig config)
        : m_api(std::move(config)),
          m_server([this](const httpd::HttpRequest& req, httpd::HttpResponse& res) { answer(req, res); },
                   [](const httpd::HttpRequest&, const httpd::HttpResponse&) {}, limits(), {}) {
        std::string why;
        if (const std::optional<int> port = m_server.listen("127.0.0.1", 0, &why)) {
            m_url = "http://127.0.0.1:" + std::to_string(*port);
            m_thread = std::thread([this] { m_server.run(); });
        }
    }
    // The thread sits in run() until stop() ends it, so the stop has to precede the join. Without
    // the joinable check, a listen that failed would lead to joining a thread that was never
    // started, which throws.
    ~InProcessService() {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    InProcessService(const InProcessService&) = delete;
    InProcessService& operator=(const InProcessService&) = delete;

    [[nodiscard]] const std::string& url() const { return m_url; } // empty: not listening
    // winOn submits through this reference, past HTTP, to the same Api that the server thread
    // answers from, so the client finds those wins when it loads a board.
    online::Api& api() { return m_api; }

private:
    static httpd::HttpLimits limits() {
        httpd::HttpLimits l;
        l.loops = 1;
        return l;
    }
    void answer(const httpd::HttpRequest& req, httpd::HttpResponse& res) { onlinehttp::answer(m_api, req, res); }

    // Declared before m_server because members are destroyed in reverse order: the server, whose
    // handler uses m_api, has to go first.
    online::Api m_api;
    httpd::HttpServer m_server;
    std::thread m_thread;
    std::string m_url;
};

class OnlineRecoveryTest : public enginetest::EngineTest {
protected:
    // Process-wide client state from an earlier test is dropped first. Redis starts before the
    // service, whose config needs its address. A failed ASSERT here skips the test body, but
    // googletest still runs TearDown, where resetting an empty pointer does nothing.
    void SetUp() override {
        EngineTest::SetUp();
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        gs::GameServices::reset();
        std::string why;
        m_redis = online::LocalRedis::start({}, &why);
        ASSERT_NE(m_redis, nullptr) << why;
        online::ApiConfig config;
        config.redis.seeds = {m_redis->address()};
        config.levels = *online::LevelLists::load(TARGETSIX_RESOURCES_DIR, &why);
        m_service = std::make_unique<InProcessService>(std::move(config));
        ASSERT_FALSE(m_service->url().empty());
        EngineTest::load("S", [](engine::Scene&) { engine::GameObject::create("SceneThing"); });
    }
    // Takes things down against the order of their start: first the client, then the service it
    // talks to, then the Redis under that service.
    void TearDown() override {
        gs::GameServices::reset();
        platform::DelayedCalls::clear();
        m_service.reset();
        m_redis.reset();
        EngineTest::TearDown();
    }

    // Frames until the answer has come (the service answers in real time), or ten seconds.
    template <typename T>
    void await(const std::optional<T>& answer) {
        // The limit uses the steady clock, which a change of the system time does not move.
        // Running out of time reports nothing here: the answer stays empty, and the caller has to
        // treat that as a failure.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            loop->runFrames(1);
            std::this_thread::sleep_for(1ms);
        }
    }

    // The game started on the data folder dir against url, and signed in.
    bool startOn(const TempDir& dir, const std::string& url) {
        // The reset comes before the folder and the url change, so the session of the previous
        // installation has ended by the time the new one is set up. No answer within the time
        // limit counts as not signed in.
        gs::GameServices::reset();
        engine::DataDir::set(dir.path());
        gs::OnlineServices::configure(url);
        std::optional<bool> ok;
        gs::GameServices::authenticate([&](bool signedIn) { ok = signedIn; });
        await(ok);
        return ok.value_or(false);
    }
    std::optional<std::string> code() {
        // The outer optional says whether an answer came, the inner one whether it held a code.
        // The return value merges the two, so a caller sees std::nullopt both for a refusal and
        // for a timeout.
        std::optional<std::optional<std::string>> out;
        gs::OnlineServices::recoveryCode([&](std::optional<std::string> c) { out = std::move(c); });
        await(out);
        return out.value_or(std::nullopt);
    }
    std::optional<Outcome> redeem(const std::string& text) {
        // Stays empty when no answer came in time. An empty optional equals no Outcome, so the
        // tests can compare the result directly and a timeout fails them.
        std::optional<Outcome> out;
        gs::OnlineServices::redeemRecoveryCode(text, [&](Outcome o) { out = o; });
        await(out);
        return out;
    }
    std::optional<gs::LeaderboardScoreData> easyBoard() {
        std::optional<gs::LeaderboardScoreData> out;
        gs::GameServices::loadScores(cfg::leaderboard_easy, gs::LeaderboardStart::PlayerCentered, 1,
                                     gs::LeaderboardCollection::Public, gs::LeaderboardTimeSpan::AllTime,
                                     [&](const gs::LeaderboardScoreData& d) { out = d; });
        await(out);
        return out;
    }
    // Reads the account file in the folder, not the client's memory, so it shows what the next
    // start on that folder would find. It also works for the installation that is not running.
    [[nodiscard]] std::optional<gs::OnlineAccount> accountIn(const TempDir& dir) const {
        return gs::OnlineAccount::load(dir / gs::OnlineAccount::kFileName, m_service->url());
    }
    // A level won on the installation of dir, straight to the service.
    void winOn(const TempDir& dir, int level, const std::vector<std::string>& lines) {
        // Signs in to the Api with the player and secret stored in that folder, joined by a dot.
        // The ASSERTs leave only this helper, not the test that called it.
        const std::optional<gs::OnlineAccount> a = accountIn(dir);
        ASSERT_TRUE(a.has_value());
        const online::testing::ApiClient client(m_service->api(), a->player + "." + a->secret);
        ASSERT_EQ(client.submit("win-" + std::to_string(level), 1, level, lines, 0).status, 200);
    }

    std::unique_ptr<online::LocalRedis> m_redis;
    std::unique_ptr<InProcessService> m_service;
    TempDir m_old;
    TempDir m_new;
};

TEST_F(OnlineRecoveryTest, ACodeMovesTheAccountAndItsLevelsToAnotherInstallation) {
    ASSERT_TRUE(startOn(m_old, m_service->url()));
    winOn(m_old, 3, {"75 * 5 = 375"});
    const std::optional<std::string> shown = code();
    ASSERT_TRUE(shown.has_value());
    const std::string oldPlayer = accountIn(m_old)->player;

    ASSERT_TRUE(startOn(m_new, m_service->url()));
    const std::string ownPlayer = accountIn(m_new)->player;
    ASSERT_NE(ownPlayer, oldPlayer);
    EXPECT_EQ(easyBoard()->playerScore, std::nullopt) << "the new installation's own account has won nothing";

    EXPECT_EQ(redeem(*shown), Outcome::Success);
    EXPECT_TRUE(gs::GameServices::isAuthenticated());
    // The account file holds the secret, so only its owner may read or write it. The mask 0777
    // strips the file type bits that st_mode also carries.
    const auto file = m_new / gs::OnlineAccount::kFileName;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::optional<gs::OnlineAccount> moved = accountIn(m_new);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->player, oldPlayer);
    EXPECT_NE(moved->secret, accountIn(m_old)->secret) << "the installation has a secret of its own";
    EXPECT_FALSE(std::filesystem::exists(m_new / (std::string(gs::OnlineAccount::kFileName) + ".new")));

    const std::optional<gs::LeaderboardScoreData> restored = easyBoard();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->status, gs::ResponseStatus::Success);
    ASSERT_TRUE(restored->playerScore.has_value()) << "the level restore finds the other installation's level";
    EXPECT_EQ(restored->playerScore->value, 3);

    // The first redeem used the code up. The comparison with the secret saved in moved shows that
    // the refusal did not rewrite the account file either.
    EXPECT_EQ(redeem(*shown), Outcome::UnknownCode) << "a code is used once";
    EXPECT_EQ(accountIn(m_new)->secret, moved->secret) << "a refused code leaves the account as it was";

    // startOn resets the client, so this sign-in depends on what the move wrote to the folder and
    // not on the session that was just running.
    ASSERT_TRUE(startOn(m_new, m_service->url())) << "the next start signs in with the moved account";
    EXPECT_EQ(easyBoard()->playerScore->value, 3);
    ASSERT_TRUE(startOn(m_old, m_service->url())) << "the old installation stays signed in";
    EXPECT_EQ(accountIn(m_old)->player, oldPlayer);
    EXPECT_EQ(easyBoard()->playerScore->value, 3);
}

TEST_F(OnlineRecoveryTest, ACodeThatIsNotLiveChangesNothing) {
    ASSERT_TRUE(startOn(m_old, m_service->url()));
    // Making the second code ends the first: the loop below expects the earlier one to be refused
    // although it was never redeemed. The other two texts are a well-formed code and one without
    // the form of a code.
    const std::optional<std::string> earlier = code();
    const std::optional<std::string> later = code();
    ASSERT_TRUE(earlier && later);
    EXPECT_NE(*earlier, *later) << "each call makes a new code";
    ASSERT_TRUE(startOn(m_new, m_service->url()));
    const std::string own = accountIn(m_new)->player;
    for (const std::string& text : {*earlier, std::string("0000-0000-0000-0000"), std::string("not a code")}) {
        EXPECT_EQ(redeem(text), Outcome::UnknownCode) << text;
        EXPECT_EQ(accountIn(m_new)->player, own) << text;
        EXPECT_TRUE(gs::GameServices::isAuthenticated()) << text;
    }
}

TEST_F(OnlineRecoveryTest, WithoutTheServiceNothingIsMadeOrMoved) {
    // Written out instead of calling code(), which would turn a missing answer into the same
    // std::nullopt. Here the callback has to run and to bring no code.
    std::optional<std::optional<std::string>> signedOut;
    engine::DataDir::set(m_new.path());
    gs::OnlineServices::configure(m_service->url());
    gs::OnlineServices::recoveryCode([&](std::optional<std::string> c) { signedOut = std::move(c); });
    await(signedOut);
    ASSERT_TRUE(signedOut.has_value());
    EXPECT_EQ(*signedOut, std::nullopt) << "signed out: no code";

    ASSERT_TRUE(startOn(m_old, m_service->url()));
    const std::optional<std::string> shown = code();
    ASSERT_TRUE(shown.has_value());
    const std::string unreachable = refusedAddress();
    ASSERT_FALSE(unreachable.empty());
    // Not startOn, because there is no service to sign in to. The code is still unused, so the
    // failed redeem is due to the address alone. The missing file also shows that the signed-out
    // call above, made on the same folder, created no account.
    gs::GameServices::reset();
    engine::DataDir::set(m_new.path());
    gs::OnlineServices::configure(unreachable);
    EXPECT_EQ(code(), std::nullopt);
    EXPECT_EQ(redeem(*shown), Outcome::Unreachable);
    EXPECT_FALSE(std::filesystem::exists(m_new / gs::OnlineAccount::kFileName));
    EXPECT_FALSE(gs::GameServices::isAuthenticated());

    // An answer asked for before a reset never comes after it.
    ASSERT_TRUE(startOn(m_new, m_service->url()));
    // No frame runs between the request and the reset. Afterwards the sleep gives the service real
    // time to answer, and the frames on both sides of it are where a late callback would arrive.
    bool answered = false;
    gs::OnlineServices::redeemRecoveryCode(*shown, [&](Outcome) { answered = true; });
    gs::GameServices::reset();
    loop->runFor(0.5);
    std::this_thread::sleep_for(200ms);
    loop->runFor(0.5);
    EXPECT_FALSE(answered);
}

} // namespace
