/*
 * Pins down how a puzzle's measures turn into the modes it fits, a numeric rating and a short text
 * tag. The cases build their measures from a line count and a solution count alone, so no puzzle
 * is analysed here. Mode fit is checked on both sides of its limits, and the tag both written and
 * read back.
 */
#include "levels/Difficulty.h"

#include <gtest/gtest.h>

namespace {

levels::Measures measures(int minOps, std::uint64_t solutions) {
    levels::Measures m;
    m.minOps = minOps;
    m.solutions = solutions;
    // Both counts get the same value, so these cases cannot tell which of the two a function
    // reads.
    m.shortest = solutions;
    return m;
}

TEST(Difficulty, EachPuzzleBelongsToTheModesOfItsMeasures) {
    struct Case {
        const char* why;
        int minOps;
        std::uint64_t solutions;
        bool easy, medium, hard, insane;
    };
    // A puzzle may fit no mode at all: two lines with 49 solutions is below easy's 50, yet not
    // medium. At four lines the solution count decides, 4 giving hard and 3 insane.
    const Case cases[] = {
        {"one line, many solutions", 1, 500, true, false, false, false},
        {"two lines at the least easy count", 2, 50, true, false, false, false},
        {"two lines, too few solutions for easy", 2, 49, false, false, false, false},
        {"three lines, many solutions", 3, 3000, false, true, false, false},
        {"three lines, a single solution", 3, 1, false, true, false, false},
        {"four lines, four solutions", 4, 4, false, false, true, false},
        {"four lines, three solutions", 4, 3, false, false, false, true},
        {"five lines, many solutions", 5, 900, false, false, false, true},
        {"no exact solution", -1, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto m = measures(c.minOps, c.solutions);
        EXPECT_EQ(levels::fitsMode(1, m), c.easy) << c.why;
        EXPECT_EQ(levels::fitsMode(2, m), c.medium) << c.why;
        EXPECT_EQ(levels::fitsMode(3, m), c.hard) << c.why;
        EXPECT_EQ(levels::fitsMode(4, m), c.insane) << c.why;
    }
}

TEST(Difficulty, RatingGrowsWithLinesAndWithFewerSolutions) {
    EXPECT_DOUBLE_EQ(levels::rating(measures(2, 10000)), 2.0);
    // A hundredth of the solutions, 100 against 10000, adds half a line to the rating.
    EXPECT_DOUBLE_EQ(levels::rating(measures(2, 100)), 2.5);
    EXPECT_DOUBLE_EQ(levels::rating(measures(2, 50000)), 2.0); // beyond 10^4 all feel alike
    EXPECT_LT(levels::rating(measures(3, 2)), levels::rating(measures(3, 1)));
    EXPECT_LT(levels::rating(measures(3, 1)), 4.0); // a line more always weighs more
    EXPECT_LT(levels::rating(measures(1, 1)), levels::rating(measures(2, 9999)));
}

TEST(Difficulty, TagRoundTripsAndRefusesOtherTexts) {
    const auto m = measures(3, 128);
    EXPECT_EQ(levels::tagText(m), "3ops/128sols");
    const auto back = levels::parseTag("3ops/128sols");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->minOps, 3);
    EXPECT_EQ(back->solutions, 128u);
    // The last text has a count of 24 digits, more than 64 bits can hold, and must be refused
    // rather than wrapped.
    for (const char* bad : {"", "3ops/sols", "ops/12sols", "3ops/12", "3ops/-2sols", "3ops/1x2sols", "x",
                            "3ops/123456789012345678901234sols"})
        EXPECT_FALSE(levels::parseTag(bad)) << bad;
}

} // namespace
