// The counted dailies: which play counts, the streaks over clocks that move, the figures.
#include "screens/DailyHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using screens::DailyHistory;
using screens::DailyResult;

// One moment of a player's days: the clock's day, what they do, and what must hold then.
struct Step {
    std::int64_t clock;
    char act; // 's' plays and solves, 'g' plays and gives up (or leaves), '-' only looks
    bool counts; // the play counted; for '-' whether a play would
    int streak; // current streak after the step
    int best;
};

// The steps of a case run in order on one history, so each expectation builds on the plays before
// it.
struct StreakCase {
    const char* why;
    std::vector<Step> steps;
};

// A streak is read relative to the step's clock. With 10 and 11 solved, a look on 13 finds nothing
// on 12 and gives 0 while the best stays 2; solving 13 starts again at 1. Results near the clock
// block earlier days: with 100 played, day 93 (7 behind) gets no attempt, but day 92 (8 behind)
// does. A result far ahead is ignored, so after 4000 was played, day 12 still continues 10 and 11
// to a streak of 3.
const StreakCase kStreaks[] = {
    {"consecutive days build a streak", {{10, 's', true, 1, 1}, {11, 's', true, 2, 2}, {12, 's', true, 3, 3}}},
    {"a day not played yet keeps yesterday's streak", {{10, 's', true, 1, 1}, {11, '-', true, 1, 1}}},
    {"a missed day ends the streak, the best stays",
     {{10, 's', true, 1, 1}, {11, 's', true, 2, 2}, {13, '-', true, 0, 2}, {13, 's', true, 1, 2}}},
    {"giving up ends the streak", {{10, 's', true, 1, 1}, {11, 'g', true, 0, 1}, {12, 's', true, 1, 1}}},
    {"a solved day replayed does not count again", {{10, 's', true, 1, 1}, {10, 's', false, 1, 1}}},
    {"a day given up cannot be solved by a replay", {{10, 'g', true, 0, 0}, {10, 's', false, 0, 0}}},
    {"the clock set back a day: no second attempt, the streak stays",
     {{10, 's', true, 1, 1}, {11, 's', true, 2, 2}, {10, 's', false, 2, 2}, {12, 's', true, 3, 3}}},
    {"the clock set back days: an unplayed earlier day does not count",
     {{10, 's', true, 1, 1}, {11, 's', true, 2, 2}, {8, 's', false, 2, 2}, {12, 's', true, 3, 3}}},
    {"the clock set a day ahead and back: tomorrow's play is tomorrow's attempt",
     {{10, 's', true, 1, 1},
      {11, 's', true, 2, 2},
      {10, '-', false, 2, 2},
      {11, 's', false, 2, 2},
      {12, 's', true, 3, 3}}},
    {"a clock once set years ahead neither blocks the days nor breaks the streak",
     {{10, 's', true, 1, 1},
      {11, 's', true, 2, 2},
      {4000, 's', true, 1, 2},
      {12, 's', true, 3, 3},
      {13, 's', true, 4, 4}}},
    {"a clock set back far: a never-played day counts once, the streak returns with the clock",
     {{100, 's', true, 1, 1},
      {101, 's', true, 2, 2},
      {50, 's', true, 1, 2},
      {50, 's', false, 1, 2},
      {102, 's', true, 3, 3}}},
    {"a clock a week behind still sees the last result: no attempt",
     {{100, 's', true, 1, 1}, {93, '-', false, 1, 1}, {92, '-', true, 0, 1}}},
};

TEST(DailyHistory, StreaksOverDaySequences) {
    for (const StreakCase& c : kStreaks) {
        DailyHistory h;
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(c.why) + ", step " + std::to_string(++n));
            if (s.act == '-') {
                // Asking must not use up the attempt: in the missed-day case the look on day 13 is
                // followed by a play on 13 that still counts.
                EXPECT_EQ(h.counts(s.clock), s.counts);
            } else {
                // An attempt is recorded unsolved as soon as it begins, so giving up needs no
                // further call and a later play of that day is refused.
                const bool counted = h.begin(s.clock);
                EXPECT_EQ(counted, s.counts);
                // A begun, unsolved day can still be solved, so solve is called only when this
                // very play was counted. Without that check a replay could turn a given-up day
                // into a solved one.
                if (s.act == 's' && counted) {
                    EXPECT_TRUE(h.solve(s.clock, {"7 - 5 = 2", "100 + 2 = 102", "102 * 3 = 306"}, 60000));
                }
            }
            EXPECT_EQ(h.currentStreak(s.clock), s.streak);
            EXPECT_EQ(h.bestStreak(), s.best);
            // What is stored reads back the same.
            EXPECT_EQ(DailyHistory::parse(h.text()).results(), h.results());
        }
    }
}

TEST(DailyHistory, SolvingTurnsOnlyTheCountedAttempt) {
    DailyHistory h;
    const std::vector<std::string> lines{"100 + 2 = 102", "102 * 3 = 306"};
    EXPECT_FALSE(h.solve(10, lines, 1000)) << "no attempt was begun";
    ASSERT_TRUE(h.begin(10));
    // The refused call leaves the attempt open, which is why the same day can still be solved on
    // the next line.
    EXPECT_FALSE(h.solve(10, {}, 1000)) << "a solved day has lines";
    EXPECT_TRUE(h.solve(10, lines, 1000));
    // One line in 10 ms would beat the stored two lines in 1000 ms, yet the first result stands.
    EXPECT_FALSE(h.solve(10, {"25 * 8 = 200"}, 10)) << "a solved day keeps its first result";
    EXPECT_EQ(h.resultOf(10), (DailyResult{10, true, 2, 1000, lines}));
    EXPECT_EQ(DailyHistory::parse(h.text()).results(), h.results());

    // A line the stored form cannot hold keeps the count and the time, not the texts.
    DailyHistory odd;
    ASSERT_TRUE(odd.begin(11));
    EXPECT_TRUE(odd.solve(11, {"1:2"}, 5));
    // The colon separates the fields of a stored entry, so the text is dropped while the line
    // count 1 and the time 5 remain.
    EXPECT_EQ(odd.resultOf(11), (DailyResult{11, true, 1, 5, {}}));
}

// The average and best times are empty, not zero, when no day is solved. In the last array, index
// 0 counts the days solved in one line and index 4 those solved in five.
struct FiguresCase {
    const char* why;
    const char* stored;
    int played;
    int solved;
    std::optional<int> average;
    std::optional<int> best;
    std::array<int, 5> lines;
};

// An entry reads day, solved flag, line count, milliseconds and line texts. In the third case the
// unsolved day 2 adds to played only: the average is (60000 + 30000) / 2 = 45000, the best 30000,
// and the line counts 3 and 2 fill indexes 2 and 1.
const FiguresCase kFigures[] = {
    {"nothing played", "", 0, 0, std::nullopt, std::nullopt, {0, 0, 0, 0, 0}},
    {"an unsolved day has no time", "4:0:0:0:", 1, 0, std::nullopt, std::nullopt, {0, 0, 0, 0, 0}},
    {"times of the solved days only", "1:1:3:60000:,2:0:0:0:,3:1:2:30000:", 3, 2, 45000, 30000, {0, 1, 1, 0, 0}},
    {"lines from one to five", "1:1:1:5:,2:1:5:7:,3:1:5:9:", 3, 3, 7, 5, {1, 0, 0, 0, 2}},
};

TEST(DailyHistory, Figures) {
    for (const FiguresCase& c : kFigures) {
        const DailyHistory h = DailyHistory::parse(c.stored);
        EXPECT_EQ(h.played(), c.played) << c.why;
        EXPECT_EQ(h.solved(), c.solved) << c.why;
        EXPECT_EQ(h.averageMillis(), c.average) << c.why;
        EXPECT_EQ(h.bestMillis(), c.best) << c.why;
        EXPECT_EQ(h.linesUsed(), c.lines) << c.why;
    }
}

TEST(DailyHistory, ReadsTheStoredFormAndSkipsWhatIsNoResult) {
    struct Case {
        const char* why;
        const char* stored;
        std::vector<DailyResult> kept;
        std::size_t skipped;
    };
    // A bad entry is dropped alone and its neighbours are kept. Texts may be missing altogether,
    // but if present they must match the count: "9 - 1 = 8;" splits into two, yet the second is
    // empty, so the entry goes. The last colon is required even without texts, and of two entries
    // for one day the first wins even if the second is solved.
    const Case kCases[] = {
        {"sorted by day", "5:1:2:10:,3:0:0:0:", {{3, false, 0, 0, {}}, {5, true, 2, 10, {}}}, 0},
        {"lines kept with the result",
         "5:1:2:10:9 - 1 = 8;8 * 3 = 24",
         {{5, true, 2, 10, {"9 - 1 = 8", "8 * 3 = 24"}}},
         0},
        {"as many lines as counted", "5:1:2:10:8 * 3 = 24", {}, 1},
        {"an empty line", "5:1:2:10:9 - 1 = 8;", {}, 1},
        {"a day twice keeps the first", "3:0:0:0:,3:1:2:10:", {{3, false, 0, 0, {}}}, 1},
        {"no number", "x,3:1:2:10:", {{3, true, 2, 10, {}}}, 1},
        {"solved is 0 or 1", "3:2:2:10:", {}, 1},
        {"six lines are more than a puzzle has", "3:1:6:10:", {}, 1},
        {"an unsolved day has no lines", "3:0:2:0:", {}, 1},
        {"a negative time", "3:1:2:-1:", {}, 1},
        {"four fields", "3:1:2:10", {}, 1},
        {"a colon in a line", "3:1:1:10:a:b", {}, 1},
        {"an empty entry", "3:1:2:10:,,4:0:0:0:", {{3, true, 2, 10, {}}, {4, false, 0, 0, {}}}, 1},
        {"negative days (before the first daily)", "-4:1:2:10:", {{-4, true, 2, 10, {}}}, 0},
    };
    for (const Case& c : kCases) {
        // A fresh list for each case keeps the skipped entries from adding up across cases.
        std::vector<std::string> skipped;
        const DailyHistory h = DailyHistory::parse(c.stored, &skipped);
        EXPECT_EQ(h.results(), c.kept) << c.why;
        EXPECT_EQ(skipped.size(), c.skipped) << c.why;
    }
}

} // namespace
