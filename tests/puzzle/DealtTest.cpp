#include "puzzle/Dealt.h"
#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

#include <set>

namespace {

bool exactlySolvable(const puzzle::NumberGame& g) {
    puzzle::MachineNumbers m(g.winNumber, g.gameNumbersOriginal, 1);
    m.findSolutions();
    return m.bestNumber == g.winNumber;
}

// A dealt puzzle as the game deals it: one to three big numbers without repeats, the rest
// small ones, none more than twice, both arrays alike, the pools short of what was drawn.
void expectFullDeal(const puzzle::NumberGame& g) {
    std::multiset<int> big;
    std::multiset<int> small;
    for (int v : g.gameNumbersOriginal)
        (v >= 10 ? big : small).insert(v);
    EXPECT_GE(big.size(), 1u);
    EXPECT_LE(big.size(), 3u);
    for (int v : big) {
        EXPECT_TRUE(v == 10 || v == 25 || v == 50 || v == 75 || v == 100) << v;
        EXPECT_EQ(big.count(v), 1u) << v;
    }
    for (int v : small) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 9);
        EXPECT_LE(small.count(v), 2u) << v;
    }
    EXPECT_EQ(g.gameNumbers, g.gameNumbersOriginal);
    EXPECT_EQ(g.possibleBigNumbers.size() + big.size(), 5u);
    EXPECT_EQ(g.possibleSmallNumbers.size() + small.size(), 18u);
}

class DealtTest : public ::testing::Test {
protected:
    void SetUp() override { core::Logs::isDebug = false; } // every deal logs its puzzle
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
    expectFullDeal(g);
}

// Every deal draws from full pools. Dealt again and again on the same puzzle, drained
// pools would run out of big numbers after a few deals and of small ones after four,
// and then index an empty pool.
TEST_F(DealtTest, ReDealsStartFromFullPools) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        core::RandomStream rng(seed);
        puzzle::NumberGame g(rng);
        // No six dealt numbers make 100 million (their largest product is under 40
        // million), so every deal is tried and refused.
        g.winNumber = 100'000'000;
        EXPECT_FALSE(puzzle::dealExactlySolvable(g, 40));
        EXPECT_EQ(g.winNumber, 100'000'000) << "the target stays";
        expectFullDeal(g);
    }
}

TEST_F(DealtTest, EverySolvableDealIsExactlySolvable) {
    core::RandomStream rng(99);
    for (int i = 0; i < 300; ++i) {
        puzzle::NumberGame g(rng);
        ASSERT_TRUE(puzzle::dealExactlySolvable(g));
        EXPECT_TRUE(exactlySolvable(g)) << g.winNumber;
        expectFullDeal(g);
    }
}

} // namespace
