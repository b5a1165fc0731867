// Two real players solve the same day's puzzle on the online service (redis-server and
// targetsix-services on free ports of 127.0.0.1), each in a game of its own; the statistics
// screen shows each the rank of the day among the players of the day, as the service's
// answers come in.
#include "../engine/TempDir.h"
#include "ChildProcess.h"
#include "LocalRedis.h"
#include "LocalServices.h"
#include "OnlineGames.h"
#include "core/Random.h"
#include "puzzle/DailyPuzzle.h"
#include "puzzle/NumberGame.h"
#include "puzzle/Params.h"

#include <ctime>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace onlinegames;

constexpr const char* kSignedIn = "await-text 30 Canvas/SignIn/PanelSignIn/ButtonLeaderBoard Leaderboards\n";
constexpr const char* kRank = "Canvas/TextDailyRank";

// The game's today: the local date of this machine, as the game reads its clock.
std::int64_t localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return *puzzle::DailyPuzzle::dayNumber({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

int slotOf(const puzzle::NumberGame& game, int value, int skip) {
    for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i)
        if (i != skip && game.gameNumbers[static_cast<std::size_t>(i)] == value)
            return i;
    return -1;
}

// The taps that play the solver's lines of the day, tracked on a game of our own so that
// each tap names the slot the screen holds the number in then.
std::string solveSteps(std::int64_t day) {
    static constexpr const char* kSigns[] = {"", "ButtonAddition", "ButtonSubtraction", "ButtonMultiplication",
                                             "ButtonDivision"};
    const puzzle::DailyPuzzle::Daily daily = puzzle::DailyPuzzle::forDay(day);
    core::RandomStream rng(0);
    puzzle::NumberGame game(rng);
    game.winNumber = daily.puzzle.target;
    game.gameNumbers = daily.puzzle.numbers;
    game.gameNumbersOriginal = daily.puzzle.numbers;
    const std::string panel = "tap Canvas/CanvasGame/PanelUserNumbers/Number";
    std::string s;
    for (const puzzle::Operation& op : daily.solution) {
        const puzzle::Operation& open = game.arrayOperations[static_cast<std::size_t>(game.actualLine)];
        if (open.positionCursor != puzzle::Params::CURSOR_SIGN || open.value1 != op.value1) {
            const int first = slotOf(game, op.value1, -1);
            s += panel + std::to_string(first) + "\n";
            (void)game.putNumber(first);
        }
        s += std::string("tap Canvas/CanvasGame/PanelSigns/") + kSigns[op.sign] + "\n";
        game.putOperation(op.sign);
        const int taken = game.arrayOperations[static_cast<std::size_t>(game.actualLine)].positionValue1;
        const int second = slotOf(game, op.value2, taken);
        s += panel + std::to_string(second) + "\n";
        (void)game.putNumber(second);
    }
    return s;
}

// From the menu, once signed in: today's puzzle, solved after thinkSeconds, then the
// statistics from the daily screen, until they show rankText.
std::string solveAndLook(std::int64_t day, int thinkSeconds, const std::string& rankText) {
    return std::string("expect-scene MainScene\n") + kSignedIn +
           "tap Canvas/ButtonDaily\nwait 0.2\nexpect-scene DailyScene\ntap Canvas/ButtonPlay\nwait " +
           std::to_string(thinkSeconds) + "\nexpect-scene NumbersGameScene\n" + solveSteps(day) +
           "wait 2\nexpect-scene DailyScene\ntap Canvas/ButtonStats\nwait 0.2\nexpect-scene StatsScene\n" +
           "await-text 30 " + kRank + " " + rankText + "\n";
}

std::string lookAgain(const std::string& rankText) {
    return std::string("expect-scene MainScene\n") + kSignedIn + "tap Canvas/ButtonStats\nwait 0.2\n" +
           "await-text 30 " + kRank + " " + rankText + "\n";
}

TEST(OnlineDaily, TwoPlayersSolvingTheSameDaySeeTheirRanksOfTheDay) {
    TempDir dir;
    std::string why;
    const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start({}, &why);
    ASSERT_TRUE(redis) << why;
    online::LocalServicesOptions options;
    options.binary = TARGETSIX_SERVICES;
    options.redis = {redis->address()};
    options.args = {"--levels", TARGETSIX_RESOURCES_DIR};
    options.under = dir.path();
    const std::unique_ptr<online::LocalServices> services = online::LocalServices::start(options, &why);
    ASSERT_TRUE(services) << why;

    const std::int64_t today = localToday();
    auto play = [&](const std::string& player, const std::string& script) {
        const std::filesystem::path file = dir / (player + ".script");
        std::ofstream(file) << script;
        const pid_t pid = startGame(dir / player, file, services->url(), dir / (player + ".err"));
        return pid > 0 ? childprocess::waitExit(pid) : -1;
    };
    auto err = [&](const std::string& player) { return readFile(dir / (player + ".err")); };

    // A is alone on the day's board at first; B, slower, comes second of two; A, looking
    // again, is first of two.
    ASSERT_EQ(play("a", solveAndLook(today, 3, "Today's rank: 1 of 1")), 0) << err("a");
    ASSERT_EQ(play("b", solveAndLook(today, 20, "Today's rank: 2 of 2")), 0) << err("b");
    ASSERT_EQ(play("a", lookAgain("Today's rank: 1 of 2")), 0) << err("a");
    // A player of the day who has not solved it yet is asked to.
    ASSERT_EQ(play("c", lookAgain("Solve today's puzzle to get a rank")), 0) << err("c");
}

} // namespace
