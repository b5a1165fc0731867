#include "PuzzleFixture.h"

#include "core/Logs.h"

namespace {

using puzzle::NumberGame;
using puzzle::Operation;

// Chains of n lines ending in the best result, traced in full by the cleaner because none
// of their operands is left among the numbers.
std::vector<Operation> chain(int n, int best) {
    std::vector<Operation> ops;
    int v = best - n; // best - n, +1 each line
    for (int i = 0; i < n; ++i, ++v)
        ops.push_back(line(v, 1, 1));
    return ops;
}

struct PointsCase {
    const char* why;
    int userTime;
    int lines;
    int distance;
    int points;
};
const PointsCase kPoints[] = {
    {"exact, one line", 1050, 1, 0, 10448},
    {"exact, two lines", 30050, 2, 0, 10498},
    {"exact, three lines", 12000, 3, 0, 12900},
    {"exact, four lines, countdown run out: floor", 201100, 4, 0, 5000},
    {"exact, one line, long time: floor", 150000, 1, 0, 5000},
    {"inexact has no floor", 40000, 2, 30, 4500},
    {"inexact below zero gives 0", 5000, 2, 80, 0},
    {"distance 99, no line", 0, 0, 99, 50},
    {"distance 100 scores nothing", 0, 0, 100, 0},
    {"five lines carry no operation penalty", 0, 5, 0, 15000},
};

TEST(Scoring, PointsTable) {
    for (const auto& c : kPoints) {
        auto g = puzzleFrom("x y 500;1;1;1;1;1;1");
        g.gameNumbers.fill(0);
        const int best = 500 - c.distance;
        EXPECT_EQ(NumberGame::getPoints(c.userTime, chain(c.lines, best), best, g), c.points) << c.why;
    }
}

struct BaseCase {
    int distance;
    int base;
};
const BaseCase kBases[] = {{25, 12500}, {26, 10000}, {50, 10000}, {51, 7500}, {75, 7500}, {76, 5000}, {1, 12500}};

TEST(Scoring, BaseByDistance) {
    // No lines and no time isolate base minus the difference penalty.
    for (const auto& c : kBases) {
        auto g = puzzleFrom("x y 500;1;1;1;1;1;1");
        EXPECT_EQ(NumberGame::getPoints(0, {}, 500 - c.distance, g), c.base - 50 * c.distance)
            << "distance " << c.distance;
    }
}

TEST(Scoring, LogLineAndItsAbsenceAtDistance100) {
    std::vector<std::string> logged;
    core::Logs::setSink([&](core::LogLevel, std::string_view t) { logged.emplace_back(t); });
    auto g = puzzleFrom("x y 500;1;1;1;1;1;1");
    logged.clear();
    NumberGame::getPoints(1050, chain(1, 500), 500, g);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Positive points: 15000  - operation: 4500  - difference: 0  - time: 52");
    logged.clear();
    NumberGame::getPoints(0, {}, 400, g);
    EXPECT_TRUE(logged.empty());
    core::Logs::setSink({});
}

TEST(Scoring, PlayedPuzzleUsesTheCleanedLines) {
    // 7 - 5 = 2 is a side line: the best result only needs two lines.
    auto g = puzzleFrom("x y 306;100;2;3;5;7;8");
    press(g, "4-3 b"); // 7 - 5 = 2, returned to slot 3
    press(g, "0+3 *2"); // 100 + 2 = 102, 102 * 3 = 306
    std::vector<Operation> done;
    for (const auto& op : g.arrayOperations)
        if (op.positionCursor == 4)
            done.push_back(op);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(NumberGame::getPoints(1050, done, g.bestResult, g), 15000 - 3000 - 52);
}

} // namespace
