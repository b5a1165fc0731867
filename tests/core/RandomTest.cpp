/*
 * Checks the shared generator and the separately seeded stream: the bounds and rough evenness of a
 * draw, empty ranges, and repeatable sequences. Tests that depend on the sequence seed the
 * generator first, since its state is shared.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Random, RangeStaysInHalfOpenIntervalAndCoversIt) {
    core::Random::seed(7);
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        const int v = core::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
    }
    for (int count : seen)
        EXPECT_GT(count, 800); // about 1000 each; a biased or off-by-one draw fails
}

TEST(Random, EmptyRangeGivesMin) {
    EXPECT_EQ(core::Random::Range(5, 5), 5);
    // A reversed range counts as empty too.
    EXPECT_EQ(core::Random::Range(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(core::Random::Range(101, 900));
        return v;
    };
    core::Random::seed(42);
    const auto a = draw();
    core::Random::seed(42);
    EXPECT_EQ(a, draw());
    core::RandomStream s(42);
    std::vector<int> b;
    for (int i = 0; i < 50; ++i)
        b.push_back(s.Range(101, 900));
    EXPECT_EQ(a, b);
}

TEST(Random, FullIntRange) {
    core::RandomStream s(1);
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit in a 32-bit int.
        const int v = s.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

} // namespace
