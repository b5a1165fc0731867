// Real game processes against a real service (redis-server and targetsix-services on free
// ports of 127.0.0.1): wins recorded while the service is down wait in each game's outbox;
// once it is up, the games are started and killed with SIGKILL at random moments while the
// outboxes drain, until every outbox is empty. Every win must then be on the service exactly
// once: each submission id there, no other, the total the points of those wins, the level
// and the achievement's steps those of the wins.
#include "../../tools/services/ChildProcess.h"
#include "../engine/TempDir.h"
#include "ChildProcess.h"
#include "LocalRedis.h"
#include "OnlineGames.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace onlinegames;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPlayers = 8;
constexpr auto kDeadline = 120s;

// targetsix-services on a given port over redis, stopped with the object.
class Service {
public:
    Service(int port, const online::LocalRedis& redis, const std::filesystem::path& dir,
            const std::filesystem::path& levels = TARGETSIX_RESOURCES_DIR) {
        const std::filesystem::path portFile = dir / "service.port";
        std::string why;
        const auto pid = online::spawnChild({TARGETSIX_SERVICES, "--listen", "127.0.0.1", "--port",
                                             std::to_string(port), "--port-file", portFile.string(), "--redis",
                                             redis.address(), "--levels", levels.string()},
                                            dir / "service.log", &why);
        if (!pid)
            return;
        m_pid = *pid;
        for (const auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
            std::ifstream in(portFile);
            std::string line;
            if (std::getline(in, line) && !line.empty()) {
                m_up = true;
                return;
            }
        }
    }
    ~Service() {
        if (m_pid > 0)
            online::stopChild(m_pid, 5000ms);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    [[nodiscard]] bool up() const { return m_up; }

private:
    pid_t m_pid = -1;
    bool m_up = false;
};

TEST(OnlineOutbox, WinsQueuedWhileDownReachTheServiceExactlyOnceThroughKills) {
    TempDir dir;
    std::string why;
    const auto redis = online::LocalRedis::start({}, &why);
    ASSERT_TRUE(redis) << why;
    const int port = freePort();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);

    // Down: the wins are recorded and wait in each outbox.
    const std::filesystem::path script = dir / "wins.script";
    std::ofstream(script) << winsScript();
    std::vector<std::filesystem::path> folders;
    std::vector<pid_t> games;
    for (int p = 0; p < kPlayers; ++p) {
        folders.push_back(dir / ("player" + std::to_string(p)));
        games.push_back(startGame(folders.back(), script, url, dir / ("wins" + std::to_string(p) + ".err")));
        ASSERT_GT(games.back(), 0);
    }
    for (int p = 0; p < kPlayers; ++p)
        ASSERT_EQ(childprocess::waitExit(games[static_cast<std::size_t>(p)]), 0)
            << readFile(dir / ("wins" + std::to_string(p) + ".err"));
    std::vector<Queued> queued;
    for (const auto& folder : folders) {
        queued.push_back(readQueued(folder / "prefs.sqlite"));
        EXPECT_EQ(queued.back().submissions.size(), std::size_t{kWins}) << "each win waits in the outbox";
        EXPECT_EQ(queued.back().achievementSteps, kWins);
        EXPECT_GT(queued.back().total, 0);
    }

    // Up: start and kill the games at random moments until every outbox is empty.
    Service service(port, *redis, dir.path());
    ASSERT_TRUE(service.up()) << readFile(dir / "service.log");
    const std::filesystem::path idle = dir / "idle.script";
    std::ofstream(idle) << "wait 600\n";
    std::mt19937 random(std::random_device{}());
    // A drain takes a few milliseconds, so most kills wait for it to start (the first entry
    // gone) and then strike within a few more; the others strike during the start.
    std::uniform_int_distribution<int> killAfterUs(0, 1500);
    std::uniform_int_distribution<int> startupKillUs(0, 60000);
    std::bernoulli_distribution duringStart(0.2);
    int kills = 0;
    int killsMidDrain = 0; // the outbox had moved on, but was not empty yet
    const auto until = Clock::now() + kDeadline;
    for (bool left = true; left && Clock::now() < until;) {
        left = false;
        for (const auto& folder : folders) {
            const int before = outboxLeft(folder / "prefs.sqlite");
            if (before == 0)
                continue;
            left = true;
            const pid_t pid = startGame(folder, idle, url, dir / "drain.err");
            ASSERT_GT(pid, 0);
            if (duringStart(random)) {
                std::this_thread::sleep_for(std::chrono::microseconds(startupKillUs(random)));
            } else {
                for (const auto moved = Clock::now() + 5s;
                     Clock::now() < moved && outboxLeft(folder / "prefs.sqlite") == before;)
                    std::this_thread::sleep_for(200us);
                std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
            }
            ::kill(pid, SIGKILL);
            childprocess::waitExit(pid);
            ++kills;
            const int after = outboxLeft(folder / "prefs.sqlite");
            if (after > 0 && after < before)
                ++killsMidDrain;
        }
    }

    int wins = 0;
    int lost = 0;
    int doubled = 0;
    for (std::size_t p = 0; p < folders.size(); ++p) {
        SCOPED_TRACE(folders[p].string());
        EXPECT_EQ(outboxLeft(folders[p] / "prefs.sqlite"), 0);
        const std::string player = playerOf(folders[p]);
        ASSERT_EQ(player.size(), 32u);
        const online::Reply fields = redis->command({"HKEYS", "s:{" + player + "}"});
        std::set<std::string> stored;
        for (const online::Reply& f : fields.elements)
            if (f.text.rfind("a:", 0) != 0)
                stored.insert(f.text);
        for (const std::string& id : queued[p].submissions) {
            ++wins;
            lost += stored.count(id) == 0 ? 1 : 0;
        }
        for (const std::string& id : stored)
            doubled += queued[p].submissions.count(id) == 0 ? 1 : 0;
        const auto field = [&](const std::string& name) {
            return redis->command({"HGET", "p:{" + player + "}", name}).text;
        };
        EXPECT_EQ(field("total"), std::to_string(queued[p].total)) << "the points of each win count once";
        EXPECT_EQ(field("best:1"), std::to_string(kWins));
        EXPECT_EQ(field("ach:achievement_easy"), std::to_string(kWins)) << "each win's step counts once";
        EXPECT_EQ(redis->command({"ZSCORE", "b:{global:0}", player}).text, std::to_string(queued[p].total));
    }
    std::printf("online outbox: %d kills (%d mid-drain), %d wins, lost %d, doubled %d\n", kills, killsMidDrain, wins,
                lost, doubled);
    EXPECT_EQ(wins, kPlayers * kWins);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
}

// The service's lists differ from the game's at easy level 2, so that win cannot be proven:
// the game logs the refusal once, drops it and delivers the others; it never asks again.
TEST(OnlineOutbox, AWinTheServiceRefusesIsLoggedOnceAndDroppedWhileTheOthersArrive) {
    TempDir dir;
    const std::filesystem::path levels = dir / "levels";
    std::filesystem::create_directories(levels);
    for (const char* mode : {"1", "2", "3", "4"})
        std::filesystem::copy_file(std::filesystem::path(TARGETSIX_RESOURCES_DIR) / (std::string(mode) + ".txt"),
                                   levels / (std::string(mode) + ".txt"));
    {
        std::ifstream in(levels / "1.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_GE(lines.size(), 5u);
        lines[1] = lines[4]; // level 2 becomes level 5's puzzle: "100 + 25" is not in play there
        std::ofstream out(levels / "1.txt", std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    std::string why;
    const auto redis = online::LocalRedis::start({}, &why);
    ASSERT_TRUE(redis) << why;
    const int port = freePort();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);

    const std::filesystem::path folder = dir / "player";
    const std::filesystem::path script = dir / "wins.script";
    std::ofstream(script) << winsScript();
    const pid_t game = startGame(folder, script, url, dir / "wins.err");
    ASSERT_GT(game, 0);
    ASSERT_EQ(childprocess::waitExit(game), 0) << readFile(dir / "wins.err");
    const Queued queued = readQueued(folder / "prefs.sqlite");
    ASSERT_EQ(queued.submissions.size(), std::size_t{kWins});

    Service service(port, *redis, dir.path(), levels);
    ASSERT_TRUE(service.up()) << readFile(dir / "service.log");
    const std::filesystem::path idle = dir / "idle.script";
    std::ofstream(idle) << "wait 600\n";
    const pid_t drain = startGame(folder, idle, url, dir / "drain.err");
    ASSERT_GT(drain, 0);
    for (const auto until = Clock::now() + 30s; Clock::now() < until && outboxLeft(folder / "prefs.sqlite") != 0;)
        std::this_thread::sleep_for(20ms);
    // Long enough for a retry's first backoff to have come round, had there been one.
    std::this_thread::sleep_for(2500ms);
    ::kill(drain, SIGKILL);
    childprocess::waitExit(drain);

    EXPECT_EQ(outboxLeft(folder / "prefs.sqlite"), 0) << "a refused win leaves the outbox";
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    const std::string serviceLog = readFile(dir / "service.log");
    EXPECT_EQ(count(serviceLog, "POST /v1/submissions 422"), 1u) << serviceLog;
    EXPECT_EQ(count(serviceLog, "POST /v1/submissions 200"), std::size_t{kWins - 1}) << serviceLog;
    EXPECT_EQ(count(readFile(folder / "targetsix.log"), "the service refused /v1/submissions"), 1u);
    const std::string player = playerOf(folder);
    ASSERT_EQ(player.size(), 32u);
    EXPECT_EQ(redis->command({"HLEN", "s:{" + player + "}"}).integer, kWins - 1 + kWins)
        << "four submissions and five step reports are stored";
    EXPECT_EQ(redis->command({"HGET", "p:{" + player + "}", "best:1"}).text, std::to_string(kWins));
}

} // namespace
