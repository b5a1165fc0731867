// The fewest lines of an exact solution, against a brute-force walk over every state.
#include "puzzle/FewestLines.h"

#include "BruteFewest.h"
#include "core/Random.h"
#include "puzzle/Dealt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

using oracle::bruteFewest;
using puzzle::FewestLines;

// The proof's answer: for each line count, whether fewer lines can solve it.
void expectAgreesWithBruteForce(int target, const std::array<int, 6>& numbers) {
    // The walk answers -1 when nothing reaches the target, so the expectation tests the sign
    // first; -1 < lines alone would be true for each count asked.
    const int fewest = bruteFewest(target, numbers);
    // One object answers all six questions, so an answer must not depend on the counts asked
    // before it.
    FewestLines f(target, numbers);
    for (int lines = 0; lines <= 5; ++lines)
        EXPECT_EQ(f.existsWithFewerThan(lines), fewest >= 0 && fewest < lines)
            << target << " from " << numbers[0] << " " << numbers[1] << " " << numbers[2] << " " << numbers[3] << " "
            << numbers[4] << " " << numbers[5] << ", fewer than " << lines << " lines (fewest " << fewest << ")";
}

struct FewestCase {
    const char* why;
    int target;
    std::array<int, 6> numbers;
    int fewest; // -1: no exact solution
};
// The first three rows share their numbers and differ in target: 100 is already there, 100 + 2 =
// 102 takes one line, and 102 * 3 = 306 takes a second. With two 4s only 4 / 4 reaches 1, since 4
// - 4 would be 0.
const FewestCase kFewest[] = {
    {"the target is dealt", 100, {100, 2, 3, 5, 7, 8}, 0},
    {"one line", 102, {100, 2, 3, 5, 7, 8}, 1},
    {"two lines", 306, {100, 2, 3, 5, 7, 8}, 2},
    {"equal values never subtract to 0 or make 0", 1, {4, 4, 0, 0, 0, 0}, 1},
    {"every number needed", 720, {1, 2, 3, 4, 5, 6}, 4},
    {"out of reach", 899, {1, 1, 1, 1, 1, 1}, -1},
    {"empty slots take no part", 101, {100, 0, 1, 0, 0, 0}, 1},
    {"division only where exact", 4, {12, 3, 0, 0, 0, 0}, 1},
    {"a target below 1 is never made", 0, {5, 5, 2, 2, 1, 1}, -1},
};

TEST(FewestLines, KnownPuzzles) {
    for (const auto& c : kFewest) {
        // Checking the walk against the hand-written count first tells a wrong oracle apart from a
        // wrong proof when a row fails.
        EXPECT_EQ(bruteFewest(c.target, c.numbers), c.fewest) << c.why << " (the walk itself)";
        FewestLines f(c.target, c.numbers);
        // For 306, with a fewest of 2, the answers are false for 0, 1 and 2 and true for 3, 4 and
        // 5.
        for (int lines = 0; lines <= 5; ++lines)
            EXPECT_EQ(f.existsWithFewerThan(lines), c.fewest >= 0 && c.fewest < lines) << c.why << ", " << lines;
    }
}

TEST(FewestLines, AgreesWithEveryStateOnDealtPuzzles) {
    for (const auto& d : puzzle::dealPuzzles(60, 4242))
        expectAgreesWithBruteForce(d.target, d.numbers);
}

TEST(FewestLines, AgreesWithEveryStateOnSmallNumbersAndWideTargets) {
    // Many repeated values and targets past what the dealt puzzles ask, where the sets of
    // the larger subsets decide.
    core::RandomStream rng(99);
    for (int i = 0; i < 60; ++i) {
        std::array<int, 6> n{};
        // The upper bound is exclusive, so values run from 0 to 12, and a 0 leaves its slot empty.
        for (int& v : n)
            v = rng.Range(0, 13);
        expectAgreesWithBruteForce(rng.Range(1, 3000), n);
    }
}

TEST(FewestLines, AppliesOnlyWhereNoValueCanLeave32Bits) {
    struct Case {
        const char* why;
        std::array<int, 6> numbers;
        bool applies;
    };
    // The largest deal multiplies out to 759375000, below 2^31 = 2147483648. In the third row the
    // first four numbers alone pass that bound.
    const Case cases[] = {
        {"the largest deal", {100, 75, 50, 25, 9, 9}, true},
        {"empty slots", {100, 0, 0, 0, 0, 0}, true},
        {"products past 2^31", {1000, 999, 998, 997, 996, 995}, false},
        {"a negative number", {-5, 2, 3, 4, 5, 6}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FewestLines::applies(c.numbers), c.applies) << c.why;
}

} // namespace
