// Two real game processes on one data folder: the second leaves at once with a message and
// without touching the stores; a killed game does not keep the folder locked.
#include "../e2e/ChildProcess.h"
#include "../engine/TempDir.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the game offscreen on dataDir with script; stderr goes to errFile.
pid_t startGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                const std::filesystem::path& errFile) {
    return childprocess::start(
        {TARGETSIX_BINARY, "--backend", "offscreen", "--data-dir", dataDir.string(), "--script", script.string()},
        errFile);
}

using childprocess::waitExit;

int storedInt(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT value FROM prefs WHERE key = '" + key + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Waits until the first game has paid both its first-run coins and the daily gift, so it
// writes nothing more while it idles on the menu; generous, since a loaded machine or a
// sanitized build starts slowly.
constexpr int kFirstStartCoins = 250 + 10;

bool waitForCoins(const std::filesystem::path& prefs) {
    for (int i = 0; i < 4000; ++i) {
        if (std::filesystem::exists(prefs) && storedInt(prefs, "game_coins") >= kFirstStartCoins)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// The exit code, or -1 after killing a process that has not ended within limit.
int waitExitWithin(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return childprocess::exitCode(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    waitExit(pid);
    return -1;
}

TEST(TwoInstances, TheSecondGameOnAFolderLeavesWithAMessageAndTouchesNothing) {
    TempDir dir;
    const auto data = dir / "data";
    const auto prefs = data / "prefs.sqlite";
    writeFile(dir / "long.script", "frames 100000000\n");
    // Its first step would change the purse, if the second game ever got that far.
    writeFile(dir / "second.script", "pref-int game_coins 999999\nframes 1\n");

    const pid_t first = startGame(data, dir / "long.script", dir / "first.err");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitForCoins(prefs)) << "the first game never started";
    const int coins = storedInt(prefs, "game_coins");

    const pid_t second = startGame(data, dir / "second.script", dir / "second.err");
    ASSERT_GT(second, 0);
    EXPECT_EQ(waitExit(second), 1);
    const std::string err = readFile(dir / "second.err");
    EXPECT_NE(err.find("already running with the data folder " + data.string()), std::string::npos) << err;
    EXPECT_EQ(storedInt(prefs, "game_coins"), coins);

    // In a window, with no display the video driver can reach (the dummy driver here;
    // under xvfb-run an X display is there all the same, which a message box would wait
    // on for ever): the second game leaves at once as well, with its line on stderr.
    const pid_t windowed = childprocess::start({TARGETSIX_BINARY, "--backend", "window", "--data-dir", data.string(),
                                                "--script", (dir / "second.script").string()},
                                               dir / "windowed.err");
    ASSERT_GT(windowed, 0);
    EXPECT_EQ(waitExitWithin(windowed, std::chrono::seconds(20)), 1) << "it still waits";
    EXPECT_NE(readFile(dir / "windowed.err").find("already running"), std::string::npos);
    EXPECT_EQ(storedInt(prefs, "game_coins"), coins);

    // The kernel drops a killed game's lock: the next start plays.
    ::kill(first, SIGKILL);
    EXPECT_EQ(waitExit(first), 128 + SIGKILL);
    const pid_t third = startGame(data, dir / "second.script", dir / "third.err");
    ASSERT_GT(third, 0);
    EXPECT_EQ(waitExit(third), 0) << readFile(dir / "third.err");
    EXPECT_EQ(storedInt(prefs, "game_coins"), 999999);
}

} // namespace
