// The real game is killed with SIGKILL at random moments while it gives the first-run and
// daily gifts and while it records a win, over and over, each time on a fresh data
// folder. After every kill the purse must hold exactly what the stored progress earned,
// the store must pass SQLite's own check, and a restart on the killed folder must show
// that balance and the level reached.
#include "../engine/TempDir.h"
#include "ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kKillsPerBurst = 50;
// A sanitized game starts and runs several times slower; the kills needed stay the same.
// The deadline only bounds a hang: the loop ends once both bursts have their kills, about
// 10 s on a quiet machine, but on one loaded by a parallel test run more kills land late,
// after a burst has ended, and a minute was once too short.
#ifdef TARGETSIX_SANITIZED
constexpr int kDeadlineSeconds = 240;
#else
constexpr int kDeadlineSeconds = 180;
#endif
constexpr int kFirstRunGift = 250;
constexpr int kDailyGift = 10;
constexpr int kWinReward = 10;
constexpr const char* kNow = "2026-12-23T12:00:00";
// Midnight of kNow's day in 100 ns ticks since 0001-01-01, as the daily gift stores it.
constexpr const char* kTodayTicks = "639335808000000000";

// The markers the script writes (by dumping the scene into a file) as it enters and
// leaves the two coin bursts.
enum Marker { DailyStart, DailyEnd, WinStart, WinEnd, kMarkers };
const char* const kMarkerNames[kMarkers] = {"daily-start", "daily-end", "win-start", "win-end"};

// A first launch: the first-run gift and the daily gift, whose ten coins fly for about
// 2.7 s; then level 1 of the easy list won by taps (25 * 8 = 200) and the results screen
// with its burst of ten coins. It then idles, so the kill always finds it running.
std::string killScript(const std::filesystem::path& markers) {
    auto marker = [&](Marker m) { return "dump " + (markers / kMarkerNames[m]).string() + "\n"; };
    return std::string("now ") + kNow + "\n" + "expect-scene MainScene\n" + marker(DailyStart) + "wait 3\n" +
           marker(DailyEnd) +
           "tap Canvas/Modes/ButtonEasy\n"
           "tap Canvas/CanvasLevel/ButtonStart\n"
           "tap Canvas/CanvasGame/PanelUserNumbers/Number5\n"
           "tap Canvas/CanvasGame/PanelSigns/ButtonMultiplication\n" +
           marker(WinStart) +
           "tap Canvas/CanvasGame/PanelUserNumbers/Number2\n"
           "wait 1.6\n"
           "wait 2.5\n" +
           marker(WinEnd) + "wait 600\n";
}

// The launch after a kill, on the same day: both gifts are stored by now, every coin
// has landed, and the counter and the level screen show what the store holds.
std::string restartScript(int coins, int level) {
    return std::string("now ") + kNow + "\n" + "expect-scene MainScene\n" + "wait 4\n" +
           "expect-text Canvas/PanelCoins/TextCoins " + std::to_string(coins) + "\n" + "tap Canvas/Modes/ButtonEasy\n" +
           "expect-text Canvas/CanvasLevel/ImageNumber/TextNumLevel " + std::to_string(level) + "\n";
}

pid_t startGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                const std::filesystem::path& errFile) {
    return childprocess::start({TARGETSIX_BINARY, "--backend", "none", "--seed", "1", "--lang", "en", "--data-dir",
                                dataDir.string(), "--script", script.string()},
                               errFile);
}

using childprocess::waitExit;

// Notices of the markers written into one folder.
class MarkerWatch {
public:
    explicit MarkerWatch(const std::filesystem::path& folder) : m_folder(folder) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE);
    }
    ~MarkerWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MarkerWatch(const MarkerWatch&) = delete;
    MarkerWatch& operator=(const MarkerWatch&) = delete;

    [[nodiscard]] bool ok() const { return m_fd >= 0; }
    // Waits until marker m has been written; false after the timeout.
    bool waitFor(Marker m, std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        while (!written(m)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
                alignas(inotify_event) char buffer[4096];
                while (::read(m_fd, buffer, sizeof buffer) > 0) {
                }
            }
        }
        return true;
    }
    [[nodiscard]] bool written(Marker m) const { return std::filesystem::exists(m_folder / kMarkerNames[m]); }

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
};

// What a killed folder's store holds, read with SQLite directly.
struct Stored {
    std::string integrity;
    bool exists = false;
    std::optional<int> coins, firstRunFlag, level, best, knownTotal;
    std::optional<std::string> day;
};

Stored readStore(const std::filesystem::path& file) {
    Stored s;
    s.exists = std::filesystem::exists(file);
    if (!s.exists)
        return s;
    sqlite3* db = nullptr;
    s.integrity = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            s.integrity.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
            s.integrity = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        auto value = [db](const char* key) -> std::optional<std::string> {
            sqlite3_stmt* q = nullptr;
            std::optional<std::string> out;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
                if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL)
                    out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            }
            sqlite3_finalize(q);
            return out;
        };
        auto number = [&](const char* key) -> std::optional<int> {
            const auto v = value(key);
            return v ? std::optional<int>(std::stoi(*v)) : std::nullopt;
        };
        s.coins = number("game_coins");
        s.firstRunFlag = number("firts_time_coins_1");
        s.level = number("LevelNumbers21");
        s.best = number("1en"); // mode 1, English
        s.knownTotal = number("knownTotal");
        s.day = value("dailyCoins");
    }
    sqlite3_close(db);
    return s;
}

struct Verdict {
    int earned = 0; // what the stored progress earned
    int coins = 0;
    bool won = false;
    bool torn = false; // a part of a grant stored without the rest
};

// The purse against the progress: 250 once the first-run flag is stored, 10 for the
// stored day, 10 for the level advanced by the win (its points are well above 2), no
// hint bought. The win's other parts must be there exactly when the advance is.
Verdict judge(const Stored& s) {
    Verdict v;
    v.coins = s.coins.value_or(0);
    v.won = s.level.value_or(1) == 2;
    const bool daily = s.day.has_value();
    v.earned =
        (s.firstRunFlag.value_or(0) == 1 ? kFirstRunGift : 0) + (daily ? kDailyGift : 0) + (v.won ? kWinReward : 0);
    if (daily && *s.day != kTodayTicks)
        v.torn = true;
    if (v.won != (s.best.value_or(0) > 0) || v.won != (s.knownTotal.value_or(0) > 0) ||
        (v.won && s.best != s.knownTotal))
        v.torn = true;
    return v;
}

std::string describe(const Stored& s) {
    auto text = [](const auto& o) { return o ? std::to_string(*o) : std::string("-"); };
    return "coins " + text(s.coins) + ", first-run flag " + text(s.firstRunFlag) + ", day " +
           (s.day ? *s.day : std::string("-")) + ", level " + text(s.level) + ", best " + text(s.best) +
           ", known total " + text(s.knownTotal);
}

enum class Target { Start, DailyBurst, WinBurst };

TEST(RewardsKill, WhatIsEarnedSurvivesSigkillDuringTheGiftsAndTheWin) {
    TempDir root;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // One run to its end: how long each burst lasts here, from its marker on.
    microseconds toDaily{}, dailyLength{}, winLength{};
    {
        const auto run = root / "calibration";
        std::filesystem::create_directories(run / "data");
        writeFile(run / "kill.script", killScript(run));
        MarkerWatch watch(run);
        ASSERT_TRUE(watch.ok());
        const auto spawned = Clock::now();
        const pid_t pid = startGame(run / "data", run / "kill.script", run / "err.txt");
        ASSERT_GT(pid, 0);
        Clock::time_point at[kMarkers];
        for (int m = 0; m < kMarkers; ++m) {
            const bool reached = watch.waitFor(static_cast<Marker>(m), std::chrono::seconds(30));
            at[m] = Clock::now();
            if (!reached) {
                ::kill(pid, SIGKILL);
                waitExit(pid);
                FAIL() << "the script never reached " << kMarkerNames[m] << ": " << readFile(run / "err.txt");
            }
        }
        ::kill(pid, SIGKILL);
        waitExit(pid);
        const Verdict v = judge(readStore(run / "data" / "prefs.sqlite"));
        ASSERT_TRUE(v.won && v.coins == v.earned && v.earned == kFirstRunGift + kDailyGift + kWinReward)
            << describe(readStore(run / "data" / "prefs.sqlite"));
        auto us = [](auto d) { return std::chrono::duration_cast<microseconds>(d); };
        toDaily = us(at[DailyStart] - spawned);
        dailyLength = std::max(us(at[DailyEnd] - at[DailyStart]), microseconds(200));
        winLength = std::max(us(at[WinEnd] - at[WinStart]), microseconds(200));
    }

    int kills = 0, atStart = 0, inDaily = 0, inWin = 0, lost = 0, doubled = 0, torn = 0, corrupt = 0, badRestarts = 0,
        reported = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
    for (int round = 0; (inDaily < kKillsPerBurst || inWin < kKillsPerBurst) && Clock::now() < deadline; ++round) {
        // Mostly the two bursts, whichever has fewer kills; every fifth run the start, where
        // the gifts are granted.
        const Target target = round % 5 == 4 ? Target::Start : inDaily <= inWin ? Target::DailyBurst : Target::WinBurst;
        const auto run = root / ("run-" + std::to_string(round));
        std::filesystem::create_directories(run / "data");
        writeFile(run / "kill.script", killScript(run));
        MarkerWatch watch(run);
        ASSERT_TRUE(watch.ok());
        const pid_t pid = startGame(run / "data", run / "kill.script", run / "err.txt");
        ASSERT_GT(pid, 0);
        microseconds window = toDaily;
        if (target == Target::DailyBurst) {
            watch.waitFor(DailyStart, std::chrono::seconds(30));
            window = dailyLength;
        } else if (target == Target::WinBurst) {
            watch.waitFor(WinStart, std::chrono::seconds(30));
            window = winLength;
        }
        std::this_thread::sleep_for(microseconds(std::uniform_int_distribution<long>(0, window.count())(rng)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(waitExit(pid), 128 + SIGKILL) << "the game ended before the kill: " << readFile(run / "err.txt");
        ++kills;
        if (watch.written(DailyStart) && !watch.written(DailyEnd))
            ++inDaily;
        else if (watch.written(WinStart) && !watch.written(WinEnd))
            ++inWin;
        else if (!watch.written(DailyStart))
            ++atStart;

        const Stored killed = readStore(run / "data" / "prefs.sqlite");
        bool failed = false;
        if (killed.exists && killed.integrity != "ok") {
            ++corrupt;
            failed = true;
        }
        const Verdict v = judge(killed);
        if (v.coins < v.earned)
            ++lost;
        if (v.coins > v.earned)
            ++doubled;
        if (v.torn)
            ++torn;
        failed = failed || v.coins != v.earned || v.torn;

        // The next launch completes the gifts not stored yet, and shows every coin.
        const int afterRestart = kFirstRunGift + kDailyGift + (v.won ? kWinReward : 0);
        writeFile(run / "restart.script", restartScript(afterRestart, v.won ? 2 : 1));
        const pid_t again = startGame(run / "data", run / "restart.script", run / "restart-err.txt");
        ASSERT_GT(again, 0);
        const int exit = waitExit(again);
        const Stored restarted = readStore(run / "data" / "prefs.sqlite");
        const Verdict r = judge(restarted);
        if (exit != 0 || restarted.integrity != "ok" || r.coins != afterRestart || r.earned != afterRestart ||
            r.won != v.won || r.torn) {
            ++badRestarts;
            failed = true;
        }
        if (failed && ++reported <= 5)
            ADD_FAILURE() << "run " << round << ": after the kill " << describe(killed) << " (integrity "
                          << killed.integrity << "); after the restart (exit " << exit << ") " << describe(restarted)
                          << "\n"
                          << readFile(run / "restart-err.txt");
        if (!failed) {
            std::error_code ec;
            std::filesystem::remove_all(run, ec);
        }
    }

    std::printf("[ figures  ] kills %d (during the daily burst %d, during the win and results burst %d, at start "
                "%d); lost %d, doubled %d, torn %d, corrupt %d, bad restarts %d\n",
                kills, inDaily, inWin, atStart, lost, doubled, torn, corrupt, badRestarts);
    EXPECT_GE(inDaily, kKillsPerBurst) << "too few kills landed in the daily burst before the deadline";
    EXPECT_GE(inWin, kKillsPerBurst) << "too few kills landed in the win and results burst before the deadline";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(badRestarts, 0);
}

} // namespace
