/*
 * Generates level lists for the four modes and checks them as a player would meet them: repeatable
 * from a seed, exact, free of repeats and rising in difficulty. The cases share one reach table,
 * while each builds its own generator over it. Whole lists come from generate, and single
 * positions far down a list from makeLevel, which spares making the levels before them.
 */
#include "levels/Generator.h"
#include "levels/Difficulty.h"
#include "levels/ListCheck.h"
#include "levels/Reach.h"

#include "puzzle/MachineNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The reach of every selection of the game's rules, built once for all cases.
const levels::ReachTable& gameTable() {
    // A function-local static is built on the first call and lives until the program ends, so it
    // outlasts the generators that are given a reference to it.
    static const levels::ReachTable table = levels::tableForRules(levels::DealRules::game(), 4);
    return table;
}

// Compares levels by their written lines, so a difference in any printed field counts.
std::vector<std::string> linesOf(const std::vector<levels::Level>& list) {
    std::vector<std::string> lines;
    for (const auto& level : list)
        lines.push_back(level.line());
    return lines;
}

// Takes a copy because it sorts. The vector must not be empty. With an even size it gives the
// upper of the two middle values: for 40 ratings, the 21st smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(Generator, SameSeedSameListsWhateverTheLengthAndThreads) {
    const auto rules = levels::DealRules::game();
    const levels::Generator a(gameTable(), rules, 5);
    const levels::Generator b(gameTable(), rules, 5);
    const levels::Generator other(gameTable(), rules, 6);
    const auto shortLists = a.generate(30, 1);
    const auto longLists = b.generate(60, 4);
    const auto otherLists = other.generate(30, 4);
    for (std::size_t mode = 0; mode < 4; ++mode) {
        auto shortLines = linesOf(shortLists[mode]);
        auto longLines = linesOf(longLists[mode]);
        ASSERT_EQ(shortLines.size(), 30u);
        ASSERT_EQ(longLines.size(), 60u);
        // The longer list must start with exactly the shorter one, so only its first 30 lines are
        // compared.
        longLines.resize(30);
        EXPECT_EQ(shortLines, longLines) << "mode " << mode + 1;
        EXPECT_NE(shortLines, linesOf(otherLists[mode])) << "mode " << mode + 1;
    }
}

TEST(Generator, EveryLevelIsAPlayableExactPuzzleOfItsMode) {
    const auto rules = levels::DealRules::game();
    const levels::Generator generator(gameTable(), rules, levels::kDefaultSeed);
    const auto lists = generator.generate(120, 4);
    for (int mode = 1; mode <= 4; ++mode) {
        // Starts afresh for each mode: a repeat within a list is caught, while the same puzzle in
        // two modes is not.
        std::set<std::array<int, 7>> seen;
        const auto& list = lists[static_cast<std::size_t>(mode - 1)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& level = list[i];
            const std::string line = level.line();
            // Looks back over at most ten levels. The test against i keeps the unsigned i - back
            // from wrapping: at i = 3 only distances 1 to 3 are tried.
            for (std::size_t back = 1; back <= 10 && back <= i; ++back)
                EXPECT_NE(list[i - back].target, level.target) << "target again soon: " << line;
            EXPECT_TRUE(levels::fitsMode(mode, level.measures)) << line;
            EXPECT_FALSE(rules.dealProblem(level.target, {level.numbers.begin(), level.numbers.end()})) << line;
            EXPECT_TRUE(seen.insert(level.key()).second) << "repeated: " << line;
            // The game's own moves and the game's own solver, not the analysis, say it is exact.
            EXPECT_FALSE(levels::playSolution(line, level.solution)) << line;
            puzzle::MachineNumbers solver(level.target, level.numbers);
            solver.findSolutions();
            EXPECT_EQ(solver.bestNumber, level.target) << line;
            // Each solution line holds one "=", so their count is the number of lines:
            // 100+2=102,102*3=306 gives 2. The stored solution must be as short as the measures
            // claim.
            EXPECT_EQ(std::count(level.solution.begin(), level.solution.end(), '='), level.measures.minOps) << line;
        }
    }
}

TEST(Generator, DifficultyRisesWithEasierLevelsNowAndThen) {
    const auto rules = levels::DealRules::game();
    const levels::Generator generator(gameTable(), rules, levels::kDefaultSeed);
    for (int mode = 1; mode <= 4; ++mode) {
        std::vector<double> early;
        std::vector<double> lateRegular;
        std::vector<double> lateEasier;
        for (int n = 1; n <= 40; ++n)
            early.push_back(levels::rating(generator.makeLevel(mode, n, 0).measures));
        // These 201 levels lie far enough down the list to hold levels marked easier, which are
        // rated apart from the regular ones.
        for (int n = 1900; n <= 2100; ++n) {
            const auto level = generator.makeLevel(mode, n, 0);
            (level.easier ? lateEasier : lateRegular).push_back(levels::rating(level.measures));
        }
        ASSERT_FALSE(lateEasier.empty()) << "mode " << mode;
        EXPECT_LT(median(early), median(lateRegular)) << "mode " << mode;
        EXPECT_LT(median(lateEasier), median(lateRegular)) << "mode " << mode;
        // The division drops the remainder. Of 201 levels, 49 easier ones pass (49 < 152 / 3 = 50)
        // and 50 fail (50 < 151 / 3 = 50).
        EXPECT_LT(lateEasier.size(), lateRegular.size() / 3) << "mode " << mode;
    }
}

TEST(Generator, WantedShareRisesEvenlyThenHolds) {
    EXPECT_LT(levels::Generator::wantedShare(1), 0.05);
    for (int n = 2; n <= levels::Generator::kRampLevels; ++n)
        ASSERT_GT(levels::Generator::wantedShare(n), levels::Generator::wantedShare(n - 1)) << n;
    // The share nears 1 at the end of the ramp without passing it, and later levels keep exactly
    // that value.
    EXPECT_GT(levels::Generator::wantedShare(levels::Generator::kRampLevels), 0.95);
    EXPECT_LE(levels::Generator::wantedShare(levels::Generator::kRampLevels), 1.0);
    EXPECT_EQ(levels::Generator::wantedShare(5000), levels::Generator::wantedShare(levels::Generator::kRampLevels));
}

} // namespace
