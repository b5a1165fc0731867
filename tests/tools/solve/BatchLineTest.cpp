// The tool's line reader on its own: what counts as blank, how words split, the ranges.
#include "solve/BatchLine.h"

#include <gtest/gtest.h>

namespace {

// A line has three outcomes: blank, a puzzle, or refused. Refused is the row with `blank` false
// and no puzzle.
struct ReadCase {
    const char* why;
    std::string_view line;
    bool blank;
    std::optional<solve::ToolPuzzle> puzzle;
};
// The 32-bit rows go by what the numbers can make: 100 * 75 * 50 * 25 * 9 * 9 is 759375000 and
// fits, while 748 * 527 * 982 * 932 is about 360 thousand million and does not. The row with
// 1000000 and 1000 takes the upper ends of both ranges and the lower end of the numbers.
const ReadCase kReads[] = {
    {"empty line is blank", "", true, std::nullopt},
    {"spaces, tabs and CR are blank", " \t\r \t", true, std::nullopt},
    {"a vertical tab is a word, not a blank", "\v", false, std::nullopt},
    {"tabs and CR separate like spaces", "306\t100\r2 3\t\t5 7 8\r", false,
     solve::ToolPuzzle{306, {100, 2, 3, 5, 7, 8}}},
    {"a plus sign and leading zeros read as the number", "+306 0100 2 3 5 7 +08", false,
     solve::ToolPuzzle{306, {100, 2, 3, 5, 7, 8}}},
    {"the ranges' ends are taken", "1000000 1 1000 1 1000 1 1", false,
     solve::ToolPuzzle{1000000, {1, 1000, 1, 1000, 1, 1}}},
    {"the largest deal of the game fits 32 bits", "899 100 75 50 25 9 9", false,
     solve::ToolPuzzle{899, {100, 75, 50, 25, 9, 9}}},
    {"numbers whose values can leave 32 bits are refused", "387040 748 527 982 932 1 1", false, std::nullopt},
    {"a target past the range is refused", "1000001 1 2 3 4 5 6", false, std::nullopt},
    {"a number of 0 is refused", "100 0 2 3 4 5 6", false, std::nullopt},
    {"a comma joins two values into one word", "100 1,2 3 4 5 6 7", false, std::nullopt},
};

TEST(ReadBatchLine, Table) {
    for (const ReadCase& c : kReads) {
        const solve::BatchLine read = solve::readBatchLine(c.line);
        EXPECT_EQ(read.blank, c.blank) << c.why;
        // This has to be an ASSERT, since the branch below dereferences the puzzle.
        ASSERT_EQ(read.puzzle.has_value(), c.puzzle.has_value()) << c.why << ": " << read.error;
        if (c.puzzle) {
            EXPECT_EQ(read.puzzle->target, c.puzzle->target) << c.why;
            EXPECT_EQ(read.puzzle->numbers, c.puzzle->numbers) << c.why;
            EXPECT_EQ(read.error, "") << c.why;
        } else {
            // Without a puzzle, an empty `error` is right only for a blank line.
            EXPECT_EQ(read.error.empty(), c.blank) << c.why << ": a refused line says why, a blank one nothing";
        }
    }
}

} // namespace
