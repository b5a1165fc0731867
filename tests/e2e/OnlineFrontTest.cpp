// Two real players on the online services as they are deployed: redis-server, then
// targetsix-services behind nginx ending TLS, all on free ports of 127.0.0.1. Each game
// trusts the front's own certificate (--services-ca) and has a data folder of its own.
// Their results screens show the ranks the other player's wins give them; wins made while
// the service behind the front is down (the front answers 503) wait in the outbox and reach
// the boards exactly once when it is back.
#include "../engine/TempDir.h"
#include "ChildProcess.h"
#include "CurlClient.h"
#include "LocalNginx.h"
#include "LocalRedis.h"
#include "LocalServices.h"
#include "OnlineGames.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace onlinegames;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kModeRow = "Canvas/PanelBoards/RowMode/";

// The steps that wait, on a win's results screen, for the mode board's entry as it stands
// once this win is on it (its value is the level just won), then check the rank shown.
// A game's automatic sign-in at start, which its first win's report needs, done.
constexpr const char* kSignedIn = "await-text 30 Canvas/SignIn/PanelSignIn/ButtonLeaderBoard Leaderboards\n";

std::string rankIs(int level, int rank) {
    return "await-text 30 " + std::string(kModeRow) + "TextScoreValue " + std::to_string(level) + "\nexpect-text " +
           kModeRow + "TextScoreRank " + std::to_string(rank) + "\n";
}

constexpr const char* kScreen = "GameServicesScreen/Panel/";

// From the menu: once signed in, opens the boards, names the player through the account's name
// dialog, then opens the easy board and waits for each of rows (its name, then its rank
// and value) and for the player's own line.
std::string nameAndLookScript(const std::string& name, const std::vector<std::vector<std::string>>& rows,
                              const std::string& me, bool signsInByItself) {
    const std::string screen = kScreen;
    // A game whose last sign-in succeeded signs in by itself at the next start; one whose
    // sign-in failed (A's, while the service was down) waits to be asked.
    std::string s = std::string("expect-scene MainScene\n") +
                    (signsInByItself ? "" : "wait 1\ntap Canvas/SignIn/ButtonSignIn\n") +
                    "await-text 30 Canvas/SignIn/PanelSignIn/ButtonLeaderBoard Leaderboards\n"
                    "tap Canvas/SignIn/PanelSignIn/ButtonLeaderBoard\n"
                    "await-text 30 " +
                    screen + "ButtonAccount Account\ntap " + screen + "ButtonAccount\nawait-text 30 " + screen +
                    "ButtonChangeName Change name\ntap " + screen + "ButtonChangeName\n" +
                    "tap GameServicesScreen/NameDialog/Panel/Input\ntype " + name +
                    "\ntap GameServicesScreen/NameDialog/Panel/ButtonSave\n" + "await-text 30 " + screen + "Name " +
                    name + "\nkey escape\n" + // back to the boards' list the account was opened from
                    "await-text 30 " + screen + "BoardEasy/Name Easy mode\ntap " + screen + "BoardEasy\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = screen + "Row" + std::to_string(i + 1) + "/";
        s += "await-text 30 " + row + "Name " + rows[i][0] + "\n";
        // Quoted: a blank and "#" would start a comment.
        s += "expect-text " + row + "Rank \"" + rows[i][1] + "\"\nexpect-text " + row + "Value " + rows[i][2] + "\n";
    }
    return s + "expect-text " + screen + "Me " + me + "\nkey escape\n";
}

std::string bearerOf(const std::filesystem::path& dataDir) {
    const auto json = nlohmann::json::parse(readFile(dataDir / "online-account.json"), nullptr, false);
    return "Authorization: Bearer " + json.value("player", "") + "." + json.value("secret", "");
}

class OnlineFront : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<online::LocalRedis> redis;
    std::unique_ptr<online::LocalServices> services;
    std::unique_ptr<online::LocalNginx> front;
    int servicesPort = 0;

    void SetUp() override {
        std::string why;
        redis = online::LocalRedis::start({}, &why);
        ASSERT_TRUE(redis) << why;
        servicesPort = freePort();
        ASSERT_GT(servicesPort, 0);
        startServices();
        ASSERT_TRUE(services);
        online::LocalNginxOptions options;
        options.upstreams = {services->address()};
        options.under = dir.path();
        front = online::LocalNginx::start(options, &why);
        ASSERT_TRUE(front) << why;
    }

    // On the same port each time, where the front sends the requests.
    void startServices() {
        online::LocalServicesOptions options;
        options.binary = TARGETSIX_SERVICES;
        options.redis = {redis->address()};
        options.args = {"--levels", TARGETSIX_RESOURCES_DIR, "--trusted-proxy", "127.0.0.1"};
        options.port = servicesPort;
        options.under = dir.path();
        std::string why;
        services = online::LocalServices::start(options, &why);
        EXPECT_TRUE(services) << why;
    }

    // A start of a player's game driven by script; its process.
    pid_t start(const std::string& player, const std::string& script) {
        const std::filesystem::path file = dir / (player + ".script");
        std::ofstream(file) << script;
        return startGame(dir / player, file, front->url(), dir / (player + ".err"),
                         {"--services-ca", front->certificate().string()});
    }
    // One that runs script to its end; its exit code.
    int play(const std::string& player, const std::string& script) {
        const pid_t pid = start(player, script);
        return pid > 0 ? childprocess::waitExit(pid) : -1;
    }

    [[nodiscard]] std::string err(const std::string& player) const { return readFile(dir / (player + ".err")); }
};

TEST_F(OnlineFront, TwoPlayersSeeEachOthersWinsInTheirRanksAndAnOutageLosesNothing) {
    // A wins three levels, first on the board every time.
    ASSERT_EQ(play("a", kSignedIn + winsScript(1, 3, [](int level) { return rankIs(level, 1); })), 0) << err("a");
    // B sees A ahead of it until it has won as many levels (equal values share the rank).
    ASSERT_EQ(play("b", kSignedIn + winsScript(1, 4, [](int level) { return rankIs(level, level < 3 ? 2 : 1); })), 0)
        << err("b");
    // (A win's achievement step, queued after its submission, may still wait for the next
    // start: the rank shows as soon as the submission is in.)

    // The service behind the front goes down: A's next two wins wait in its outbox, while
    // the front answers for the missing service.
    services.reset();
    const std::filesystem::path log = dir / "a" / "targetsix.log";
    const pid_t down = start("a", winsScript(4, 5) + "wait 600\n");
    ASSERT_GT(down, 0);
    const auto refusedAndBothQueued = [&] {
        return readFile(log).find("cannot take the outbox now (HTTP/1.1 503") != std::string::npos &&
               readQueued(dir / "a" / "prefs.sqlite").submissions.size() == 2;
    };
    for (const auto until = Clock::now() + 60s; Clock::now() < until && !refusedAndBothQueued();)
        std::this_thread::sleep_for(20ms);
    ::kill(down, SIGTERM);
    childprocess::waitExit(down);
    EXPECT_NE(readFile(log).find("cannot take the outbox now (HTTP/1.1 503"), std::string::npos) << readFile(log);
    const Queued queued = readQueued(dir / "a" / "prefs.sqlite");
    EXPECT_EQ(queued.submissions.size(), 2u);

    // Back: A's next start delivers them, each once.
    startServices();
    ASSERT_TRUE(services);
    const pid_t drain = start("a", "wait 600\n");
    ASSERT_GT(drain, 0);
    for (const auto until = Clock::now() + 60s; Clock::now() < until && outboxLeft(dir / "a" / "prefs.sqlite") != 0;)
        std::this_thread::sleep_for(20ms);
    ::kill(drain, SIGTERM);
    childprocess::waitExit(drain);
    EXPECT_EQ(outboxLeft(dir / "a" / "prefs.sqlite"), 0) << err("a");

    const std::string a = playerOf(dir / "a");
    const std::string b = playerOf(dir / "b");
    ASSERT_EQ(a.size(), 32u);
    ASSERT_EQ(b.size(), 32u);
    int stored = 0;
    for (const std::string& id : queued.submissions)
        stored += redis->command({"HEXISTS", "s:{" + a + "}", id}).integer == 1 ? 1 : 0;
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(redis->command({"HGET", "p:{" + a + "}", "total"}).text, std::to_string(queued.total))
        << "every win's points once";

    // Each names itself through the name dialog and finds both on the easy board, by name.
    const std::vector<std::vector<std::string>> board{{"Ana", "#1", "5"}, {"Bela", "#2", "4"}};
    ASSERT_EQ(play("b", nameAndLookScript("Bela", {{"Player " + a.substr(0, 4), "#1", "5"}, {"Bela", "#2", "4"}},
                                          "Your rank: 2  ·  Level 4", true)),
              0)
        << err("b");
    ASSERT_EQ(play("a", nameAndLookScript("Ana", board, "Your rank: 1  ·  Level 5", false)), 0) << err("a");

    // Through the front, as a client reads it: A first with five levels, then B with four.
    online::CurlClientOptions options;
    options.caFile = front->certificate();
    online::CurlClient client(options);
    const online::CurlAnswer top =
        client.request("GET", front->url() + "/v1/boards/easy/top?count=10", {}, {bearerOf(dir / "b")});
    ASSERT_EQ(top.status, 200) << top.body << top.error;
    const auto entries = nlohmann::json::parse(top.body)["entries"];
    ASSERT_EQ(entries.size(), 2u) << top.body;
    EXPECT_EQ(entries[0]["player"], a);
    EXPECT_EQ(entries[0]["name"], "Ana");
    EXPECT_EQ(entries[0]["value"], 5);
    EXPECT_EQ(entries[0]["rank"], 1);
    EXPECT_EQ(entries[1]["player"], b);
    EXPECT_EQ(entries[1]["name"], "Bela");
    EXPECT_EQ(entries[1]["value"], 4);
    EXPECT_EQ(entries[1]["rank"], 2);
}

} // namespace
