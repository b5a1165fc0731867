// The daily rule: dates to daily numbers against the standard calendar, and the day's
// puzzle against the game's rules and a brute-force count of its lines.
#include "puzzle/DailyPuzzle.h"

#include "BruteFewest.h"
#include "core/Random.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using puzzle::CivilDate;
using puzzle::DailyPuzzle;

// The standard calendar's count, the oracle of our own arithmetic.
std::int64_t chronoDays(const CivilDate& d) {
    using namespace std::chrono;
    // Both dates become day counts, and their difference plus one makes kFirstDay day 1 and the
    // date before it day 0.
    const sys_days first{year{DailyPuzzle::kFirstDay.year} / DailyPuzzle::kFirstDay.month / DailyPuzzle::kFirstDay.day};
    const sys_days at{year{d.year} / static_cast<unsigned>(d.month) / static_cast<unsigned>(d.day)};
    return (at - first).count() + 1;
}

// Presses a slot holding value, other than the slot taken; false when none holds it.
bool pressValue(puzzle::NumberGame& g, int value, int taken) {
    // Searches the current numbers, not the original ones, so results of earlier lines can be
    // found too. Passing -1 as taken excludes no slot. Only the first match is pressed, and its
    // answer is returned even if a later slot holds the same value.
    for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i)
        if (i != taken && g.gameNumbers[static_cast<std::size_t>(i)] == value)
            return g.putNumber(i);
    return false;
}

TEST(DailyPuzzle, DayNumbersFollowTheCalendar) {
    struct Case {
        const char* why;
        CivilDate date;
    };
    // Dates before the first day are valid and get zero or negative numbers, so the arithmetic
    // must also hold below 1.
    const Case kCases[] = {
        {"the first day", DailyPuzzle::kFirstDay},
        {"the day before", {2026, 12, 31}},
        {"a leap day", {2028, 2, 29}},
        {"after a century's skipped leap day", {2100, 3, 1}},
        {"a 400-year leap day", {2000, 2, 29}},
        {"far back", {1601, 1, 1}},
        {"far ahead", {9999, 12, 31}},
    };
    for (const Case& c : kCases) {
        const auto day = DailyPuzzle::dayNumber(c.date);
        // Has to stop the test here, since an empty result must not be dereferenced below.
        ASSERT_TRUE(day) << c.why;
        EXPECT_EQ(*day, chronoDays(c.date)) << c.why;
        EXPECT_EQ(DailyPuzzle::dateOf(*day), c.date) << c.why;
    }
    EXPECT_EQ(DailyPuzzle::dayNumber(DailyPuzzle::kFirstDay), 1);
}

TEST(DailyPuzzle, EveryDateOfFourCenturiesMapsBothWays) {
    using namespace std::chrono;
    // The span holds 1900, 2100, 2200 and 2300, which skip their leap day, and 2000, which keeps
    // it.
    const sys_days from{year{1900} / 1 / 1};
    const sys_days to{year{2300} / 12 / 31};
    for (sys_days at = from; at <= to; at += days{1}) {
        const year_month_day ymd{at};
        const CivilDate date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                             static_cast<int>(static_cast<unsigned>(ymd.day()))};
        const auto day = DailyPuzzle::dayNumber(date);
        // ASSERT and not EXPECT in this loop: one wrong rule would otherwise be reported for a
        // great many of the 146,000 or so dates.
        ASSERT_TRUE(day);
        ASSERT_EQ(*day, chronoDays(date));
        ASSERT_EQ(DailyPuzzle::dateOf(*day), date);
        // The ISO encoding runs from Monday 1 to Sunday 7, so weekday() must give Monday 0 to
        // Sunday 6, the order in which kWantedLines is indexed below.
        ASSERT_EQ(DailyPuzzle::weekday(*day), static_cast<int>(weekday{at}.iso_encoding()) - 1);
    }
}

TEST(DailyPuzzle, RefusesDatesThatDoNotExist) {
    // Covers a leap day in a common year and in 2100, the 31st of a short month, and months and
    // days outside their range, zero included.
    const CivilDate kBad[] = {{2027, 2, 29}, {2100, 2, 29}, {2027, 4, 31}, {2027, 13, 1}, {2027, 0, 10}, {2027, 1, 0}};
    for (const CivilDate& d : kBad)
        EXPECT_FALSE(DailyPuzzle::dayNumber(d)) << d.year << "-" << d.month << "-" << d.day;
}

// Four weeks of dailies, each checked on its own against the game's rules and the oracle.
TEST(DailyPuzzle, EachDayIsAFairPuzzleOfItsWeekdaysLength) {
    std::map<int, int> longestByWeekday;
    // Twenty-eight days in a row meet each weekday four times.
    for (std::int64_t day = 1; day <= 28; ++day) {
        const DailyPuzzle::Daily d = DailyPuzzle::forDay(day);
        SCOPED_TRACE("day " + std::to_string(day) + ": " + DailyPuzzle::problemLine(d));
        EXPECT_EQ(d.day, day);
        EXPECT_GE(d.puzzle.target, 101);
        EXPECT_LE(d.puzzle.target, 899);
        int bigs = 0;
        std::map<int, int> counts;
        for (int n : d.puzzle.numbers) {
            ++counts[n];
            if (n == 10 || n == 25 || n == 50 || n == 75 || n == 100)
                ++bigs;
            else
                EXPECT_TRUE(n >= 1 && n <= 9) << n;
        }
        EXPECT_TRUE(bigs >= 1 && bigs <= 3) << bigs;
        // A big number may appear once, a small one at most twice.
        for (const auto& [n, count] : counts)
            EXPECT_LE(count, n >= 10 ? 1 : 2) << n;

        // The oracle works from the target and numbers alone, so it does not rely on the
        // fewestLines that the daily reports about itself. It returns -1 when no exact solution
        // exists.
        EXPECT_EQ(oracle::bruteFewest(d.puzzle.target, d.puzzle.numbers), DailyPuzzle::wantedLines(day));
        EXPECT_EQ(d.fewestLines, DailyPuzzle::wantedLines(day));
        // A day that uses up the permitted deals fails, even if its puzzle passes the other
        // checks.
        EXPECT_LT(d.deals, DailyPuzzle::kMaxDeals);

        // The solution shown after the day is one the game accepts, pressed line by line.
        puzzle::NumberGame g;
        // The puzzle goes through its text form, so the next two checks also prove that
        // problemLine and setProblem agree.
        ASSERT_TRUE(g.setProblem(DailyPuzzle::problemLine(d)));
        EXPECT_EQ(g.winNumber, d.puzzle.target);
        EXPECT_EQ(g.gameNumbersOriginal, d.puzzle.numbers);
        ASSERT_FALSE(d.solution.empty());
        for (const puzzle::Operation& op : d.solution) {
            // A line's result waits as the next line's first operand.
            const puzzle::Operation& open = g.arrayOperations[static_cast<std::size_t>(g.actualLine)];
            if (open.positionCursor != puzzle::Params::CURSOR_SIGN || open.value1 != op.value1) {
                ASSERT_TRUE(pressValue(g, op.value1, -1));
            }
            // The sign comes between the operands. The second press then skips the slot recorded
            // for the first, so 5 + 5 needs two different slots holding 5.
            g.putOperation(op.sign);
            ASSERT_TRUE(
                pressValue(g, op.value2, g.arrayOperations[static_cast<std::size_t>(g.actualLine)].positionValue1));
        }
        // Checked once all lines are pressed: the best result must equal the target exactly.
        EXPECT_EQ(g.bestResult, d.puzzle.target);
        longestByWeekday[DailyPuzzle::weekday(day)] =
            std::max(longestByWeekday[DailyPuzzle::weekday(day)], static_cast<int>(d.solution.size()));
    }
    // The week grows harder: no weekday asks for fewer lines than the one before it.
    for (int w = 1; w < 7; ++w)
        EXPECT_LE(DailyPuzzle::kWantedLines[static_cast<std::size_t>(w - 1)],
                  DailyPuzzle::kWantedLines[static_cast<std::size_t>(w)]);
    // The comparisons above would also accept a week of equal days; this one demands a real rise
    // from first to last.
    EXPECT_LT(DailyPuzzle::kWantedLines.front(), DailyPuzzle::kWantedLines.back());
}

TEST(DailyPuzzle, TheSameDayDealsTheSameWhateverTheSharedGenerator) {
    // Day numbers below 1 must deal repeatably too, hence the -40.
    for (std::int64_t day : {1, 2, 3, 7, 365, -40}) {
        core::Random::seed(1);
        const DailyPuzzle::Daily a = DailyPuzzle::forDay(day);
        // The second deal meets the shared generator with another seed and one draw further on, so
        // a daily that drew from it would be likely to differ.
        core::Random::seed(999);
        (void)core::Random::Range(0, 100);
        const DailyPuzzle::Daily b = DailyPuzzle::forDay(day);
        EXPECT_EQ(a.puzzle.target, b.puzzle.target) << day;
        EXPECT_EQ(a.puzzle.numbers, b.puzzle.numbers) << day;
        EXPECT_EQ(DailyPuzzle::problemLine(a), DailyPuzzle::problemLine(b)) << day;
    }
    // Neighbouring days are different puzzles.
    EXPECT_NE(DailyPuzzle::problemLine(DailyPuzzle::forDay(10)), DailyPuzzle::problemLine(DailyPuzzle::forDay(11)));
}

} // namespace
