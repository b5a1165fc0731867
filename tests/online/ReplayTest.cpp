/*
 * Checks the replay of a submitted win and the level lists that supply its puzzle. Two tables
 * drive replayWin with a level line, the player's moves and a time: wins must come back solved
 * with exact points, refusals unsolved with a reason. LevelLists is tried first on short texts in
 * memory, then on the game's own resource directory, where a known level must match a constant of
 * the replay tables.
 */
#include "online/Replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two real level lines: one solved in a line, one that needs four and puts a held result
// back to play another number first.
constexpr const char* kOneLine = "1 1ops/1179sols 200;4;7;8;5;10;25;25*8=200";
// Must stay equal to level 1 of mode 4 in the game's lists, since the loading test compares the
// two.
constexpr const char* kFourLines = "1 4ops/3sols 885;5;7;6;1;100;2;100-1=99,7+2=9,99*9=891,891-6=885";
// The solution needs both dealt 4s, one in 125*4 and one in 8/4, so equal numbers have to count
// separately.
constexpr const char* kHeld = "3 4ops/3sols 498;5;4;4;7;25;8;25*5=125,125*4=500,8/4=2,500-2=498";

struct WinCase {
    const char* why;
    const char* level;
    std::vector<std::string> lines;
    long long time;
    int points; // by the scoring table: 15000 less the short-solution share and 0.05 a unit
};

// A single line costs 4500: at time 1050 that leaves 15000 - 4500 - 52.5 = 10447.5, expected as
// 10448. In the last row the time alone would take off 50000, so the floor of 5000 decides.
const WinCase kWins[] = {
    {"one line, its share and the time off", kOneLine, {"25 * 8 = 200"}, 1050, 10448},
    {"operands in either order", kOneLine, {"8 * 25 = 200"}, 0, 10500},
    {"four lines take no share",
     kFourLines,
     {"100 - 1 = 99", "7 + 2 = 9", "99 * 9 = 891", "891 - 6 = 885"},
     30000,
     13500},
    {"a held result used at once, then put back for a number of the deal",
     kHeld,
     {"25 * 5 = 125", "125 * 4 = 500", "8 / 4 = 2", "500 - 2 = 498"},
     12000,
     14400},
    {"an exact win never scores under 5000", kOneLine, {"25 * 8 = 200"}, 1'000'000, 5000},
};

TEST(ReplayWin, ScoresTheLinesOfAWinWithTheGamesRule) {
    for (const WinCase& c : kWins) {
        const online::ReplayResult r = online::replayWin(c.level, c.lines, c.time);
        EXPECT_TRUE(r.solved) << c.why << ": " << r.why;
        EXPECT_EQ(r.points, c.points) << c.why;
    }
}

struct RefusalCase {
    const char* why;
    const char* level;
    std::vector<std::string> lines;
    long long time;
};

// Several rows reach the target with correct arithmetic, such as 50 * 4 = 200, so that only the
// broken rule can refuse them. The five legal lines end at 888, not 885.
const RefusalCase kRefusals[] = {
    {"no lines", kOneLine, {}, 0},
    {"a stated result that the move does not give", kOneLine, {"25 * 8 = 201"}, 0},
    {"a number not dealt", kOneLine, {"50 * 4 = 200"}, 0},
    {"one number used twice", kFourLines, {"100 - 1 = 99", "99 * 9 = 891", "891 - 6 = 885"}, 0},
    {"a dealt number used as both operands", kOneLine, {"25 + 25 = 50", "50 * 4 = 200"}, 0},
    {"a subtraction below one", kOneLine, {"4 - 7 = -3"}, 0},
    {"an inexact division", kOneLine, {"25 / 4 = 6"}, 0},
    {"lines after the target is reached", kOneLine, {"25 * 8 = 200", "200 + 4 = 204"}, 0},
    {"lines that stop short", kOneLine, {"25 * 4 = 100"}, 0},
    {"five legal lines that miss",
     kFourLines,
     {"7 + 2 = 9", "9 * 100 = 900", "900 - 5 = 895", "895 - 6 = 889", "889 - 1 = 888"},
     0},
    {"six lines",
     kFourLines,
     {"1 + 2 = 3", "3 + 5 = 8", "8 + 6 = 14", "14 + 7 = 21", "21 + 100 = 121", "121 + 1 = 122"},
     0},
    {"the sign x", kOneLine, {"25 x 8 = 200"}, 0},
    {"two blanks", kOneLine, {"25  * 8 = 200"}, 0},
    {"a signed operand", kOneLine, {"+25 * 8 = 200"}, 0},
    {"a trailing blank", kOneLine, {"25 * 8 = 200 "}, 0},
    {"a negative time", kOneLine, {"25 * 8 = 200"}, -1},
    {"a time past any game", kOneLine, {"25 * 8 = 200"}, online::kMaxElapsed + 1},
    {"a level line with no puzzle", "", {"25 * 8 = 200"}, 0},
};

TEST(ReplayWin, RefusesWhatTheGameCouldNotHavePlayed) {
    for (const RefusalCase& c : kRefusals) {
        const online::ReplayResult r = online::replayWin(c.level, c.lines, c.time);
        EXPECT_FALSE(r.solved) << c.why;
        EXPECT_FALSE(r.why.empty()) << c.why;
    }
}

TEST(LevelLists, NamesALevelByModeAndNumberWithinTheLists) {
    // The texts stand for modes 1 to 4 in order. The newline that ends the first adds no third
    // level, and the empty third has not even a level 1.
    const online::LevelLists lists = online::LevelLists::fromTexts({"a\nb\n", "c", "", "d\r\ne"});
    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE(lists.line(1, 2), nullptr);
    EXPECT_EQ(*lists.line(1, 2), "b");
    EXPECT_EQ(*lists.line(4, 2), "e");
    EXPECT_EQ(lists.line(1, 3), nullptr);
    EXPECT_EQ(lists.line(1, 0), nullptr);
    EXPECT_EQ(lists.line(3, 1), nullptr);
    EXPECT_EQ(lists.line(0, 1), nullptr);
    EXPECT_EQ(lists.line(5, 1), nullptr);
}

TEST(LevelLists, LoadsTheGamesOwnListsAndSaysWhatIsMissing) {
    std::string why;
    const std::optional<online::LevelLists> lists = online::LevelLists::load(TARGETSIX_RESOURCES_DIR, &why);
    ASSERT_TRUE(lists) << why;
    EXPECT_EQ(*lists->line(4, 1), kFourLines);
    EXPECT_FALSE(online::LevelLists::load("/nonexistent", &why));
    EXPECT_NE(why.find("1.txt"), std::string::npos);
}

} // namespace
