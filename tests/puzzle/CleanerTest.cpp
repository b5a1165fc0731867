/*
 * Checks how cleanAnswer strips a list of played lines down to those that lead to the best value.
 * It works back from that value through the operands, and the numbers still in the puzzle's slots
 * decide where a trace ends, so each case supplies lines and final slots together.
 */
#include "PuzzleFixture.h"

namespace {

using puzzle::NumberGame;
using puzzle::Operation;

// after holds the six slots once the lines are played, with 0 for an empty one. kept lists the
// surviving lines in playing order.
struct CleanCase {
    const char* why;
    std::vector<Operation> lines;
    std::array<int, 6> after;
    int best;
    std::vector<std::string> kept;
};

TEST(Cleaner, TracesBackByValue) {
    // The last two cases differ only in the slots. With an 8 left there, the 8 in 7 * 8 counts as
    // a given number and 5 + 3 = 8 is dropped; with none left, that line is kept.
    const CleanCase cases[] = {
        {"a chain keeps both lines",
         {line(100, 1, 2), line(102, 3, 3)},
         {0, 0, 0, 5, 7, 8},
         306,
         {"100 + 2 = 102", "102 * 3 = 306"}},
        {"a side result returned to a slot counts as the leaf",
         {line(7, 2, 5), line(100, 1, 2), line(102, 3, 3)},
         {0, 0, 0, 2, 0, 8},
         306,
         {"100 + 2 = 102", "102 * 3 = 306"}},
        {"a used dealt 2 is traced to the line that made a 2",
         {line(7, 2, 5), line(2, 3, 8), line(100, 1, 2), line(102, 3, 3)},
         {0, 0, 0, 0, 0, 16},
         306,
         {"7 - 5 = 2", "100 + 2 = 102", "102 * 3 = 306"}},
        {"the earlier of two lines with the best value is traced",
         {line(300, 1, 6), line(100, 2, 2), line(98, 1, 208)},
         {0, 0, 0, 0, 0, 0},
         306,
         {"300 + 6 = 306"}},
        {"a right operand left among the numbers ends the trace",
         {line(5, 1, 3), line(7, 3, 8), line(2, 3, 56)},
         {0, 0, 0, 0, 0, 8},
         112,
         {"7 * 8 = 56", "2 * 56 = 112"}},
        {"a right operand no longer among the numbers is traced on",
         {line(5, 1, 3), line(7, 3, 8), line(2, 3, 56)},
         {0, 0, 0, 0, 0, 0},
         112,
         {"5 + 3 = 8", "7 * 8 = 56", "2 * 56 = 112"}},
    };
    for (const auto& c : cases) {
        auto g = puzzleFrom("x y 306;100;2;3;5;7;8");
        // Overwrites the freshly dealt slots with the end-of-play ones, which the trace reads.
        g.gameNumbers = c.after;
        EXPECT_EQ(texts(Operation::cleanAnswer(c.lines, c.best, &g)), c.kept) << c.why;
    }
}

TEST(Cleaner, BestOfZeroOrNoPuzzleReturnsTheInput) {
    // Neither line is removed for a best of 0 or a null puzzle, although 7 - 5 = 2 plays no part
    // in reaching 102.
    const std::vector<Operation> lines{line(7, 2, 5), line(100, 1, 2)};
    auto g = puzzleFrom("x y 306;100;2;3;5;7;8");
    EXPECT_EQ(texts(Operation::cleanAnswer(lines, 0, &g)), texts(lines));
    EXPECT_EQ(texts(Operation::cleanAnswer(lines, 102, nullptr)), texts(lines));
    EXPECT_TRUE(Operation::cleanAnswer({}, 306, &g).empty());
}

} // namespace
