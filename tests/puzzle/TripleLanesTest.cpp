#include "puzzle/TripleLanes.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Every child of the triple written out one by one: each pairing's values with the
// third, each two-value state's own values, then their combinations.
puzzle::LaneTotals countByHand(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t target) {
    auto steps = [](std::int64_t x, std::int64_t y) {
        const std::int64_t big = std::max(x, y), small = std::min(x, y);
        std::vector<std::int64_t> out{x + y};
        if (big != small)
            out.push_back(big - small);
        out.push_back(x * y);
        if (big % small == 0)
            out.push_back(big / small);
        return out;
    };
    std::int64_t nearest = INT64_MAX;
    std::uint64_t offers = 0;
    auto offer = [&](std::int64_t v) {
        ++offers;
        nearest = std::min(nearest, v < target ? target - v : v - target);
    };
    const std::int64_t pairings[3][3] = {{a, b, c}, {a, c, b}, {b, c, a}};
    for (const auto& p : pairings)
        for (std::int64_t v : steps(p[0], p[1])) {
            offer(v);
            offer(p[2]);
            for (std::int64_t w : steps(v, p[2]))
                offer(w);
        }
    return {nearest, offers};
}

// Both vector layouts: the 32-byte one AVX2 takes, and the 128-bit one the wasm build
// takes, which runs anywhere.
struct Layout {
    const char* name;
    puzzle::LaneTotals (*summarize)(const std::int32_t* values, std::int32_t target);
    bool runsHere;
};

void expectLanesAgree(const Layout& layout, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t target) {
    const std::int32_t values[3] = {a, b, c};
    ASSERT_TRUE(a >= b && b >= c) << "triples come sorted: " << a << " " << b << " " << c;
    ASSERT_TRUE(puzzle::fitsSmallLanes(values, target)) << a << " " << b << " " << c;
    const puzzle::LaneTotals want = countByHand(a, b, c, target);
    const puzzle::LaneTotals lanes = layout.summarize(values, target);
    EXPECT_EQ(lanes.minDistance, want.minDistance)
        << layout.name << ": " << a << " " << b << " " << c << " to " << target;
    EXPECT_EQ(lanes.offers, want.offers) << layout.name << ": " << a << " " << b << " " << c << " to " << target;
}

TEST(TripleLanes, MatchACountByHand) {
    const Layout layouts[] = {
        {"32-byte lanes", puzzle::summarizeSmallTriple, puzzle::hasVectorLanes()},
        {"128-bit lanes", puzzle::summarizeSmallTripleInQuads, true},
    };
    // Equal values (no difference, quotient 1), ones, exact and inexact quotients, and
    // triples at the size limit where a float quotient is closest to rounding up. A
    // target of 0 shows any stand-in lane that offers a 0 no state makes; a made value
    // equal to the value left out has no difference either; 13 / 4 rounds to the target
    // 3, which no state makes.
    const std::int32_t cases[][4] = {
        {100, 3, 2, 306},  {7, 7, 7, 49},         {1, 1, 1, 3},       {12, 4, 3, 1},      {75, 25, 3, 0},
        {8, 2, 1, 999999}, {4095, 1023, 1, 4095}, {2047, 2047, 1, 1}, {1364, 1363, 2, 1}, {7, 7, 7, 0},
        {6, 3, 2, 0},      {5, 3, 2, 0},          {4095, 1023, 1, 0}, {13, 5, 1, 3},
    };
    for (const Layout& layout : layouts) {
        if (!layout.runsHere)
            continue; // no AVX2: the solver takes its general walk, which the reference checks
        for (const auto& c : cases)
            expectLanesAgree(layout, c[0], c[1], c[2], c[3]);

        core::RandomStream rng(2026);
        int checked = 0;
        while (checked < 20000) {
            std::int32_t v[3] = {rng.Range(1, 3000), rng.Range(1, 300), rng.Range(1, 30)};
            std::sort(v, v + 3, [](std::int32_t x, std::int32_t y) { return x > y; });
            const std::int32_t target = rng.Range(0, 1000001);
            if (!puzzle::fitsSmallLanes(v, target))
                continue;
            expectLanesAgree(layout, v[0], v[1], v[2], target);
            ++checked;
        }
    }
}

TEST(TripleLanes, FitOnlyPositiveTriplesWithinTheLimit) {
    struct Case {
        std::int32_t a, b, c, target;
        bool fits;
    };
    const Case cases[] = {
        {100, 3, 2, 306, true},      {4095, 1023, 1, 0, true}, // (a+1)(b+1)(c+1) = 2^23 exactly
        {4096, 1023, 1, 0, false}, // just over
        {100, 2, 0, 306, false}, // an empty slot
        {100, 2, -3, 306, false}, // a wrapped negative
        {100, 3, 2, -1, false}, // targets the lanes cannot hold
        {100, 3, 2, 1 << 30, false}, {2147483647, 2147483647, 1, 5, false}, // the bound itself would overflow
    };
    for (const Case& c : cases) {
        const std::int32_t values[3] = {c.a, c.b, c.c};
        EXPECT_EQ(puzzle::fitsSmallLanes(values, c.target), c.fits)
            << c.a << " " << c.b << " " << c.c << " to " << c.target;
    }
}

} // namespace
