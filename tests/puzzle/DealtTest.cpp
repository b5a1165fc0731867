#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

namespace {

bool exactlySolvable(const puzzle::NumberGame& g) {
    puzzle::MachineNumbers m(g.winNumber, g.gameNumbersOriginal, 1);
    m.findSolutions();
    return m.bestNumber == g.winNumber;
}

class DealtTest : public ::testing::Test {
protected:
    void SetUp() override { core::Logs::isDebug = false; }   // every deal logs its puzzle
    void TearDown() override { core::Logs::isDebug = true; }
};

TEST_F(DealtTest, SameSeedSamePuzzles) {
    const auto a = puzzle::dealPuzzles(50, 7);
    const auto b = puzzle::dealPuzzles(50, 7);
    ASSERT_EQ(a.size(), 50u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].target, b[i].target);
        EXPECT_EQ(a[i].numbers, b[i].numbers);
    }
    EXPECT_TRUE(puzzle::dealPuzzles(0, 7).empty());
}

TEST_F(DealtTest, SolvableDealSkipsPuzzlesWithoutAnExactSolution) {
    // Find a seed whose first plain deal has no exact solution (about one in forty).
    std::uint64_t seed = 1;
    for (;; ++seed) {
        core::RandomStream rng(seed);
        puzzle::NumberGame g(rng);
        g.randomNumbers(0);
        if (!exactlySolvable(g))
            break;
        ASSERT_LT(seed, 2000u) << "no unsolvable deal found";
    }
    core::RandomStream rng(seed);
    puzzle::NumberGame g(rng);
    EXPECT_TRUE(puzzle::dealExactlySolvable(g));
    EXPECT_TRUE(exactlySolvable(g));
}

TEST_F(DealtTest, EverySolvableDealIsExactlySolvable) {
    core::RandomStream rng(99);
    for (int i = 0; i < 300; ++i) {
        puzzle::NumberGame g(rng);
        ASSERT_TRUE(puzzle::dealExactlySolvable(g));
        EXPECT_TRUE(exactlySolvable(g)) << g.winNumber;
    }
}

} // namespace
