// The share card of a daily: what each line did, and a text that gives nothing away.
#include "screens/DailyShareCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screens::DailyShareCard;
using Mark = DailyShareCard::Mark;

// A mark comes from matching a line's result with the operands of later lines and with the target:
// Reached for the result that equals the target, Used for one a later line takes, Unused for the
// rest.
TEST(DailyShareCard, MarksWhatEachLineDid) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        int target;
        std::vector<Mark> marks;
    };
    // In the side-line case, 104 * 2 = 208 takes both 104 and the 2 made two lines earlier, so
    // both lines count as Used. With two results of 6 and a single operand 6, the earlier line
    // gets Used and the later one stays Unused.
    const Case kCases[] = {
        {"one line to the target", {"25 * 8 = 200"}, 200, {Mark::Reached}},
        {"a chain", {"100 + 2 = 102", "102 * 3 = 306"}, 306, {Mark::Used, Mark::Reached}},
        {"a side line taken later",
         {"7 - 5 = 2", "100 + 4 = 104", "104 * 2 = 208"},
         208,
         {Mark::Used, Mark::Used, Mark::Reached}},
        {"a line nothing took",
         {"9 - 1 = 8", "50 * 4 = 200", "200 + 3 = 203"},
         203,
         {Mark::Unused, Mark::Used, Mark::Reached}},
        {"one operand takes one result: two equal results, one taken",
         {"3 + 3 = 6", "4 + 2 = 6", "6 * 50 = 300"},
         300,
         {Mark::Used, Mark::Unused, Mark::Reached}},
        {"an unsolved play ends on no target", {"75 + 25 = 100", "100 * 2 = 200"}, 201, {Mark::Used, Mark::Unused}},
        {"a line that reads as none", {"garbage", "3 * 4 = 12"}, 12, {Mark::Unused, Mark::Reached}},
        {"no lines", {}, 300, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DailyShareCard::marks(c.lines, c.target), c.marks) << c.why;
}

// Milliseconds are cut down to whole seconds, and a negative time shows as zero.
TEST(DailyShareCard, Clock) {
    struct Case {
        int millis;
        const char* shown;
    };
    // 3'725'000 ms is 3725 s, or 1 h, 2 min and 5 s. The hours appear only once there are some,
    // and the minutes then take two digits.
    const Case kCases[] = {{0, "0:00"},        {999, "0:00"},          {65'000, "1:05"},
                           {600'000, "10:00"}, {3'725'000, "1:02:05"}, {-5, "0:00"}};
    for (const Case& c : kCases)
        EXPECT_EQ(DailyShareCard::clock(c.millis), c.shown) << c.millis;
}

// The card of a solved and an unsolved play, made from puzzles whose numbers differ from
// the day, the lines and the time, so any of them on the card would show.
TEST(DailyShareCard, TextHoldsTheResultAndNoneOfThePuzzle) {
    const DailyShareCard::Words words{"Target Six", "Daily puzzle", "Solved", "Not solved", "Lines used", "Time"};
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        int target;
        bool solved;
        int millis;
        std::vector<std::string> shown;
    };
    // The card has one square per line: yellow for Used, green for Reached, white for Unused.
    const Case kCases[] = {
        {"solved",
         {"75 + 8 = 83", "83 * 9 = 747"},
         747,
         true,
         65'000,
         {"Target Six \u00B7 Daily puzzle #41", "Solved", "Lines used: 2", "Time: 1:05", "\U0001F7E8\U0001F7E9"}},
        {"not solved", {"50 + 6 = 56"}, 883, false, 12'000, {"#41", "Not solved", "\u2B1C"}},
    };
    for (const Case& c : kCases) {
        const std::string card =
            DailyShareCard::text(words, 41, c.solved, DailyShareCard::marks(c.lines, c.target), c.millis);
        for (const std::string& part : c.shown)
            EXPECT_NE(card.find(part), std::string::npos) << c.why << ": " << part << " in\n" << card;
        // This is a plain substring search over the whole card, so a new case must avoid numbers
        // that occur in 41, the line count or the clock.
        for (const char* secret : {"75", "83", "747", "50", "56", "883", "+", "*", "="})
            EXPECT_EQ(card.find(secret), std::string::npos) << c.why << ": " << secret << " in\n" << card;
        if (!c.solved) {
            EXPECT_EQ(card.find("Time"), std::string::npos) << c.why;
        }
    }
}

} // namespace
