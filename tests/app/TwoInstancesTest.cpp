// Two real game processes on one data folder: the second leaves at once with a message and
// without touching the stores; a killed game does not keep the folder locked.
#include "../engine/TempDir.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts the game offscreen on dataDir with script; stderr goes to errFile.
pid_t startGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                const std::filesystem::path& errFile) {
    std::vector<std::string> args{TARGETSIX_BINARY, "--backend", "offscreen",    "--data-dir",
                                  dataDir.string(), "--script",  script.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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

    // The kernel drops a killed game's lock: the next start plays.
    ::kill(first, SIGKILL);
    EXPECT_EQ(waitExit(first), 128 + SIGKILL);
    const pid_t third = startGame(data, dir / "second.script", dir / "third.err");
    ASSERT_GT(third, 0);
    EXPECT_EQ(waitExit(third), 0) << readFile(dir / "third.err");
    EXPECT_EQ(storedInt(prefs, "game_coins"), 999999);
}

} // namespace
