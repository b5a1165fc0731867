#include "puzzle/MachineNumbers.h"
#include "puzzle/Dealt.h"

#include "PuzzleFixture.h"
#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/NumberGame.h"
#include "reference/ReferenceSolver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using puzzle::MachineNumbers;
using puzzle::Operation;

// numToFind is the cut-off on solutions found. lines must match in text and order, so another
// equally good solution counts as a failure.
struct SolveCase {
    const char* why;
    int target;
    std::array<int, 6> numbers;
    int numToFind;
    int best;
    std::vector<std::string> lines;
};

// The cut-off decides which solution wins. The 306 puzzle gives five lines at 10 and two at 1000;
// the 101 puzzle gives two lines at 1000 and one at 10000. For 899 the best is 81, still 818 away,
// and it is returned all the same.
const SolveCase kCases[] = {
    {"two lines", 306, {100, 2, 3, 5, 7, 8}, 1000, 306, {"100 + 2 = 102", "102 * 3 = 306"}},
    {"cut-off keeps a longer solution", 101, {100, 1, 2, 2, 3, 4}, 1000, 101, {"100 + 4 = 104", "104 - 3 = 101"}},
    {"no cut-off finds the one-line solution", 101, {100, 1, 2, 2, 3, 4}, 10000, 101, {"100 + 1 = 101"}},
    {"early cut-off stops at the first long solution",
     306,
     {100, 2, 3, 5, 7, 8},
     10,
     306,
     {"100 + 8 = 108", "108 - 7 = 101", "101 * 3 = 303", "303 + 5 = 308", "308 - 2 = 306"}},
    {"unreachable target gives the nearest value",
     899,
     {1, 1, 2, 2, 3, 3},
     1000,
     81,
     {"3 * 3 = 9", "2 + 1 = 3", "9 * 3 = 27", "2 + 1 = 3", "27 * 3 = 81"}},
    {"four big numbers",
     812,
     {100, 75, 50, 25, 9, 8},
     1000,
     812,
     {"100 * 8 = 800", "800 + 9 = 809", "75 / 25 = 3", "809 + 3 = 812"}},
};

TEST(MachineNumbers, KnownPuzzles) {
    for (const auto& c : kCases) {
        MachineNumbers mn(c.target, c.numbers, c.numToFind);
        mn.findSolutions();
        // Set when the search ends, whether or not the target was reached.
        EXPECT_TRUE(mn.isFinish.load());
        EXPECT_EQ(mn.bestNumber, c.best) << c.why;
        EXPECT_EQ(texts(mn.getBestResult()), c.lines) << c.why;
    }
}

TEST(MachineNumbers, DefaultCutOffIs1000) {
    MachineNumbers mn(101, {100, 1, 2, 2, 3, 4});
    EXPECT_EQ(mn.NUM_TO_FIND, 1000);
    EXPECT_EQ(mn.MAX_NODE, 2400);
    EXPECT_FALSE(mn.isFinish.load());
    EXPECT_TRUE(mn.stopWhenFinal);
    mn.stopWhenFinal = false; // a search to its cut-off, whatever it has proven on the way
    mn.findSolutions();
    EXPECT_GE(mn.nFindeds, 1000) << "offers after the cut-off still count";
}

TEST(MachineNumbers, EqualPairsNeverSubtractAndDivideToOne) {
    // 4 and 4: 4 - 4 would be 0; 4 / 4 = 1 is the only way to 1 from these two.
    MachineNumbers mn(1, {4, 4, 0, 0, 0, 0});
    mn.findSolutions();
    EXPECT_EQ(mn.bestNumber, 1);
    EXPECT_EQ(texts(mn.getBestResult()), (std::vector<std::string>{"4 / 4 = 1"}));
}

TEST(MachineNumbers, DealtNumberNearestNeedsNoLine) {
    // A 0 is an empty slot, so 100 has nothing to combine with. It is 1 away from 101 and is
    // itself the best value, with an empty list of lines.
    MachineNumbers mn(101, {100, 0, 0, 0, 0, 0});
    mn.findSolutions();
    EXPECT_EQ(mn.bestNumber, 100);
    EXPECT_TRUE(mn.getBestResult().empty());
}

struct PathCase {
    const char* path;
    std::vector<std::string> lines;
};
// Paths are in postfix order with % between the items. In 12%3%/%2%* the sign / takes 12 and 3 and
// leaves 4, then * takes 4 and 2 and leaves 8. The earlier operand is the left one, as 7 - 3
// shows. In the last path the signs come at the end, so the sums start from 6 + 7 and work
// outwards.
const PathCase kPaths[] = {
    {"7", {}},
    {"7%3%-", {"7 - 3 = 4"}},
    {"12%3%/%2%*", {"12 / 3 = 4", "4 * 2 = 8"}},
    {"100%2%+%3%*", {"100 + 2 = 102", "102 * 3 = 306"}},
    {"2%3%4%5%6%7%+%+%+%+%+", {"6 + 7 = 13", "5 + 13 = 18", "4 + 18 = 22", "3 + 22 = 25", "2 + 25 = 27"}},
};

TEST(MachineNumbers, PathEvaluator) {
    for (const auto& c : kPaths)
        EXPECT_EQ(texts(MachineNumbers::getOperacions(c.path)), c.lines) << c.path;
}

TEST(MachineNumbers, ListText) {
    const auto ops = MachineNumbers::getOperacions("12%3%/%2%*");
    // Each line ends with a newline, the last one included.
    EXPECT_EQ(MachineNumbers::listOperationsToString(ops), "12 / 3 = 4\n4 * 2 = 8\n");
    EXPECT_EQ(MachineNumbers::listOperationsToString({}), "");
}

// The fast solver must agree with the literal transcription on the value, on every
// operation of the list, and, searching to the end, on the number of hits, memo rows and
// offers; stopping once its answer is proven final, on the value and every operation.
void expectSameAsReference(int target, const std::array<int, 6>& numbers, int numToFind) {
    MachineNumbers fast(target, numbers, numToFind);
    fast.stopWhenFinal = false;
    fast.findSolutions();
    MachineNumbers stopping(target, numbers, numToFind);
    stopping.findSolutions();
    reference::ReferenceSolver ref(target, numbers, numToFind);
    ref.findSolutions();
    const auto where = [&] {
        std::string s = std::to_string(target) + " from";
        for (int n : numbers)
            s += " " + std::to_string(n);
        return s + " cut-off " + std::to_string(numToFind);
    };
    ASSERT_EQ(fast.bestNumber, ref.bestNumber) << where();
    ASSERT_EQ(texts(fast.getBestResult()), texts(ref.bestResult)) << where();
    ASSERT_EQ(fast.nFindeds, ref.nFindeds) << where();
    ASSERT_EQ(fast.nCombinacionsGuardades, ref.nCombinacionsGuardades) << where();
    ASSERT_EQ(fast.offers(), ref.offers) << where();
    ASSERT_EQ(stopping.bestNumber, ref.bestNumber) << where() << ", stopping when final";
    ASSERT_EQ(texts(stopping.getBestResult()), texts(ref.bestResult)) << where() << ", stopping when final";
    ASSERT_LE(stopping.offers(), fast.offers()) << where();
}

// Seeded dealt puzzles, split into shards so ctest can run them side by side.
struct DealtShard {
    // shard is added to the seed, so shards with the same cut-off deal different puzzles, while
    // those with the same number at other cut-offs start from the same seed.
    int numToFind;
    int shard;
    int puzzles;
};

#ifndef TARGETSIX_ORACLE_SHARE
// Divides the number of puzzles in each shard; 1 runs them all. With 10, a shard of 500 compares
// 50. A share above a shard's count rounds down to zero puzzles, and that shard then passes
// without comparing anything.
#define TARGETSIX_ORACLE_SHARE 1
#endif

class AgainstReference : public ::testing::TestWithParam<DealtShard> {};

TEST_P(AgainstReference, DealtPuzzles) {
    const DealtShard p = GetParam();
    const int puzzles = p.puzzles / TARGETSIX_ORACLE_SHARE;
    for (const auto& d : puzzle::dealPuzzles(puzzles, 20261223 + static_cast<std::uint64_t>(p.shard)))
        expectSameAsReference(d.target, d.numbers, p.numToFind);
}

TEST(AgainstReferenceAtEveryCutOff, KnownPuzzlesAndOddInputs) {
    // Each known puzzle is run at all three cut-offs here, whatever its own numToFind says.
    for (int numToFind : {10, 1000, 10000}) {
        for (const auto& c : kCases)
            expectSameAsReference(c.target, c.numbers, numToFind);
        // Inputs the game never deals but the solver tool accepts: repeated values, empty
        // slots, large numbers whose products wrap around 32 bits (even to 0).
        const std::pair<int, std::array<int, 6>> odd[] = {
            {1000000, {1000, 999, 998, 997, 996, 995}},
            {512, {512, 512, 512, 512, 512, 512}},
            {65536, {256, 256, 256, 256, 256, 256}},
            {7, {7, 7, 7, 7, 7, 7}},
            {101, {100, 0, 1, 0, 2, 0}},
            {500, {1, 2, 3, 4, 0, 0}},
            {999, {3, 0, 0, 0, 0, 0}},
            {1, {0, 0, 0, 0, 0, 0}},
            // Targets out of reach by more than the summary cache stores exactly: the
            // nearest stays beyond it, or crosses it during the search.
            {1000000, {1, 1, 1, 1, 1, 2}},
            {100000, {2, 3, 5, 7, 11, 13}},
            {200000, {10, 9, 8, 7, 6, 5}},
        };
        // The six 256s cover the wrap to 0: four of them multiply to 2 to the power 32, which
        // leaves 0 in 32 bits.
        for (const auto& [target, numbers] : odd)
            expectSameAsReference(target, numbers, numToFind);
    }
}

// 1000 dealt puzzles at cut-off 10, 2000 at the game's 1000, 400 at 10000.
INSTANTIATE_TEST_SUITE_P(CutOff, AgainstReference,
                         ::testing::Values(DealtShard{10, 0, 500}, DealtShard{10, 1, 500}, DealtShard{1000, 0, 500},
                                           DealtShard{1000, 1, 500}, DealtShard{1000, 2, 500}, DealtShard{1000, 3, 500},
                                           DealtShard{10000, 0, 200}, DealtShard{10000, 1, 200}));

TEST(AgainstReference, RandomLargeNumbers) {
    // The fixed seed makes a failing puzzle come back on the next run. The numbers are drawn
    // before the target, and changing that order would change the puzzles.
    core::RandomStream rng(77);
    for (int i = 0; i < 150; ++i) {
        std::array<int, 6> n{};
        for (int& v : n)
            v = rng.Range(1, 1001);
        expectSameAsReference(rng.Range(1, 1000001), n, 1000);
    }
}

} // namespace
