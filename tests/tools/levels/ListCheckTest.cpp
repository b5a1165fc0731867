/*
 * Checks written level lists against the game: first that a solution text can be played move by
 * move, then that a whole list is reported fault by fault. Failures carry a line number and a
 * reason, which the second test gathers by line and then looks for in the printed report.
 */
#include "levels/ListCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The target 306 is followed by the six numbers. Nothing follows the last semicolon, because the
// solution is passed to playSolution separately.
const std::string kPuzzle = "1 2ops/9sols 306;100;2;3;5;7;8;";

TEST(PlaySolution, PlaysThroughTheGamesMoves) {
    struct Case {
        const char* why;
        std::string solution;
        bool plays;
    };
    // The long chain shows that a result may wait: 8-7 leaves 1 in play, 100+2 makes 102, 5-1 uses
    // the waiting 1, and 102*3 then reaches 306.
    const Case cases[] = {
        {"a chain", "100+2=102,102*3=306", true},
        {"operands swapped", "2+100=102,3*102=306", true},
        {"the carried result as the second operand", "7-5=2,100+2=102,102*3=306", true},
        {"a result put back among the numbers and left", "8-5=3,100+2=102,102*3=306", true},
        {"a result put back and used two lines later", "8-7=1,100+2=102,5-1=4,102*3=306", true},
        {"a number not in play", "100+4=104", false},
        {"a number used twice", "100+2=102,102*2=204", false},
        {"a division the game refuses", "7/2=3", false},
        {"a line that misstates its result", "100+2=103", false},
        {"ends short of the target", "100+2=102", false},
        {"an unreadable line", "100 plus 2", false},
        {"no solution", "", false},
    };
    // playSolution returns a value only when something is wrong, so an empty result means the
    // solution plays.
    for (const Case& c : cases)
        EXPECT_EQ(!levels::playSolution(kPuzzle, c.solution).has_value(), c.plays) << c.why;
}

// A line of each kind that stats must refuse, among good ones, with its line number.
TEST(CheckList, NamesTheLineOfEachFault) {
    const std::vector<std::string> lines = {
        "1 1ops/1565sols 125;100;4;25;3;2;10;100+25=125", // good
        "", // empty
        "3 x 125;100;4;25", // too few numbers
        "9 1ops/1565sols 124;100;4;25;3;2;10;100+25=125,125-1=124", // wrong level number, bad solution
        "5 1ops/30sols 306;100;75;50;25;7;8;100+7=107", // four big numbers
        "6 1ops/1565sols 125;4;100;3;25;2;10;100+25=125", // the puzzle of line 1 again
        "7 5ops/1sols 863;100;1;1;2;2;3;", // no exact solution
        "8 1ops/7sols 126;100;4;25;3;2;9;100+25=125,125+1=126", // wrong tag, wrong mode, bad solution
        "9 1ops/2454sols 108;10;2;100;4;3;8;100+10=110,110-2=108", // plays, but one line would do
    };
    const auto report = levels::checkList(lines, 1, levels::DealRules::game(), 2);
    std::multimap<int, std::string> found;
    for (const auto& f : report.failures)
        found.emplace(f.line, f.why);
    auto has = [&](int line, const std::string& part) {
        auto [from, to] = found.equal_range(line);
        for (auto it = from; it != to; ++it)
            if (it->second.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_EQ(found.count(1), 0u);
    EXPECT_TRUE(has(2, "empty line"));
    EXPECT_TRUE(has(3, "does not parse"));
    EXPECT_TRUE(has(4, "not the level number 4"));
    EXPECT_TRUE(has(4, "solution does not play"));
    EXPECT_TRUE(has(5, "4 big numbers"));
    EXPECT_TRUE(has(6, "the same puzzle as line 1"));
    EXPECT_TRUE(has(7, "no exact solution"));
    EXPECT_TRUE(has(8, "but the analysis gives"));
    EXPECT_TRUE(has(8, "does not belong in the easy list"));
    EXPECT_TRUE(has(8, "solution does not play"));
    EXPECT_TRUE(has(9, "solution takes 2 lines where 1 will do"));
    // Its tag is right and its solution reaches 108, so length is the only complaint: 100+8=108
    // does it in one line.
    EXPECT_EQ(found.count(9), 1u);

    std::ostringstream out;
    levels::printReport("1.txt", report, out);
    // Each failure is printed as name, line number and reason, joined by colons.
    EXPECT_NE(out.str().find("1.txt:7: no exact solution"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("9 levels"), std::string::npos) << out.str();
}

} // namespace
