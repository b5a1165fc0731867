/*
 * Plays puzzles through number, sign and back presses and checks the state after them: the slots,
 * the line records, the cursor and the best result. A line's cursor runs from 1 (first operand)
 * through 2 (sign) and 3 (second operand) to 4 (complete). Completing a line empties the slots of
 * its operands and carries the result into the next record as its first operand. The back button
 * walks the same path in reverse. The refusal tests compare the reason given before a press with
 * what the press then does.
 */
#include "PuzzleFixture.h"

namespace {

using puzzle::NumberGame;
// The target comes first and the six numbers follow in slot order; kDealt repeats those numbers,
// so the two must change together.
const char* kLine = "x y 306;100;2;3;5;7;8";
const std::array<int, 6> kDealt{100, 2, 3, 5, 7, 8};

TEST(Moves, ChainOfTwoLinesReachesTheTarget) {
    auto g = puzzleFrom(kLine);
    // press returns only the outcome of its last number press, here slot 1; a refusal of an
    // earlier one would show in the line text below.
    EXPECT_TRUE(press(g, "0+1"));
    const auto& l0 = g.arrayOperations[0];
    EXPECT_EQ(l0.ToString(), "100 + 2 = 102");
    EXPECT_EQ(l0.positionCursor, 4);
    // A slot reads 0 once its number is taken, so 0 doubles as the mark of an empty slot.
    EXPECT_EQ(g.gameNumbers[0], 0);
    EXPECT_EQ(g.gameNumbers[1], 0);
    EXPECT_EQ(g.actualLine, 1);
    EXPECT_EQ(g.arrayOperations[1].value1, 102);
    // The carried 102 lives in the record while slot 1 still reads 0; positionValue1 remembers the
    // slot it goes to if it is given back.
    EXPECT_EQ(g.arrayOperations[1].positionValue1, 1);
    EXPECT_EQ(g.arrayOperations[1].positionCursor, 2);
    EXPECT_EQ(g.bestResult, 102);

    EXPECT_TRUE(press(g, "*2"));
    EXPECT_EQ(g.arrayOperations[1].ToString(), "102 * 3 = 306");
    EXPECT_EQ(g.bestResult, 306);
    EXPECT_EQ(g.arrayOperations[2].value1, 306);
    EXPECT_EQ(g.arrayOperations[2].positionCursor, 2);
}

TEST(Moves, ReplacingTheCarriedResultAndUndoingInFourPresses) {
    auto g = puzzleFrom(kLine);
    press(g, "0+1");
    // The second line already holds 102 and waits for a sign, so a number press swaps the first
    // operand: 102 goes to slot 1 and the 7 leaves slot 4.
    press(g, "4");
    EXPECT_EQ(g.gameNumbers[1], 102) << "the carried result lands in the slot of the second operand";
    EXPECT_EQ(g.arrayOperations[1].value1, 7);
    EXPECT_EQ(g.arrayOperations[1].positionValue1, 4);
    EXPECT_EQ(g.gameNumbers[4], 0);

    press(g, "b");
    EXPECT_EQ(g.gameNumbers[4], 7);
    EXPECT_EQ(g.arrayOperations[1].positionCursor, 1);
    // The second line has no first operand left, so this press reopens the first line. Slot 1 must
    // then drop the 102 and get its 2 back, or the result and its operand would both be in play.
    press(g, "b");
    EXPECT_EQ(g.actualLine, 0);
    EXPECT_EQ(g.arrayOperations[0].positionCursor, 3);
    EXPECT_EQ(g.gameNumbers[1], 2) << "the second operand replaces the carried result";
    EXPECT_EQ(g.bestResult, 0);
    press(g, "b");
    EXPECT_EQ(g.arrayOperations[0].positionCursor, 2);
    press(g, "b");
    EXPECT_EQ(g.gameNumbers[0], 100);
    EXPECT_EQ(g.gameNumbers, kDealt);
}

TEST(Moves, NumberAtSignCursorSwapsTheFirstOperand) {
    auto g = puzzleFrom(kLine);
    press(g, "0");
    press(g, "3");
    EXPECT_EQ(g.gameNumbers[0], 100);
    EXPECT_EQ(g.gameNumbers[3], 0);
    EXPECT_EQ(g.arrayOperations[0].value1, 5);
    // Slot 3 already reads 0 because its 5 is the first operand; the press must not lose that 5 or
    // replace it with 0.
    press(g, "3");
    EXPECT_EQ(g.arrayOperations[0].value1, 5) << "pressing its own slot takes it again";
    EXPECT_EQ(g.gameNumbers[3], 0);
}

TEST(Moves, SignReplacesAndBackForgetsIt) {
    auto g = puzzleFrom(kLine);
    // The second sign press lands at cursor 3 and overwrites the first without moving the cursor.
    // Signs are numbered 1 to 4 for + - * /.
    press(g, "0+*");
    EXPECT_EQ(g.arrayOperations[0].sign, 3);
    EXPECT_EQ(g.arrayOperations[0].positionCursor, 3);
    press(g, "b");
    EXPECT_EQ(g.arrayOperations[0].positionCursor, 2);
    // The sign field alone does not say whether a sign was chosen; the cursor must be past 2 as
    // well.
    EXPECT_EQ(g.arrayOperations[0].sign, 3) << "kept but no longer in force";
    press(g, "-1");
    EXPECT_EQ(g.arrayOperations[0].ToString(), "100 - 2 = 98");
}

// One second-operand press: setup leaves the cursor at 3, slot is the number then pressed, and
// lineText is null for a refused press.
struct RefusalCase {
    const char* why;
    const char* line;
    const char* setup;
    int slot;
    bool accepted;
    const char* lineText;
    puzzle::MoveRefusal reason; // as whyRefused names it before the press
};
using puzzle::MoveRefusal;
// A difference must be above 0, so 3 - 5 and 4 - 4 are both refused, and a quotient must leave no
// remainder, so 7 / 2 and 3 / 7 are too. Addition has no such condition.
const RefusalCase kRefusals[] = {
    {"difference must be positive", "x y 306;3;2;5;7;8;100", "0-", 2, false, nullptr, MoveRefusal::NotPositive},
    {"smaller second operand subtracts", "x y 306;3;2;5;7;8;100", "0-", 1, true, "3 - 2 = 1", MoveRefusal::None},
    {"equal values never subtract", "x y 306;4;4;5;7;8;100", "0-", 1, false, nullptr, MoveRefusal::NotPositive},
    {"inexact division refused", "x y 306;7;2;5;3;8;100", "0/", 1, false, nullptr, MoveRefusal::NotExact},
    {"exact division", "x y 306;8;2;5;3;7;100", "0/", 1, true, "8 / 2 = 4", MoveRefusal::None},
    {"equal values divide to 1", "x y 306;4;4;5;3;7;100", "0/", 1, true, "4 / 4 = 1", MoveRefusal::None},
    {"a larger divisor is inexact", "x y 306;3;7;5;2;8;100", "0/", 1, false, nullptr, MoveRefusal::NotExact},
    {"a larger number still adds", "x y 306;3;7;5;2;8;100", "0+", 1, true, "3 + 7 = 10", MoveRefusal::None},
};

TEST(Moves, SecondOperandRules) {
    for (const auto& c : kRefusals) {
        auto g = puzzleFrom(c.line);
        press(g, c.setup);
        const auto before = g.gameNumbers;
        // The reason has to be asked before the press, because an accepted press empties the slot
        // and moves on to the next line.
        EXPECT_EQ(g.whyRefused(c.slot), c.reason) << c.why;
        EXPECT_EQ(g.putNumber(c.slot), c.accepted) << c.why;
        // lineText may be read only in this branch, since refused rows hold null there. A refused
        // press must leave the numbers, the cursor and the line as they were.
        if (c.accepted) {
            EXPECT_EQ(g.arrayOperations[0].ToString(), c.lineText) << c.why;
        } else {
            EXPECT_EQ(g.gameNumbers, before) << c.why;
            EXPECT_EQ(g.arrayOperations[0].positionCursor, 3) << c.why;
            EXPECT_EQ(g.actualLine, 0) << c.why;
        }
    }
}

// Where no second operand is being chosen a number is always taken; an emptied slot is
// named as used whatever the cursor; five complete lines leave no line to write.
struct ReasonCase {
    const char* why;
    const char* line;
    const char* presses;
    int slot;
    MoveRefusal reason;
};
// In the last row, pressing slot 4 returns the carried 102 to slot 1, so that slot can be chosen
// again although its original 2 is spent.
const ReasonCase kReasons[] = {
    {"a first operand", "x y 306;100;2;3;5;7;8", "", 3, MoveRefusal::None},
    {"a number in place of the first operand", "x y 306;100;2;3;5;7;8", "0", 3, MoveRefusal::None},
    {"the first operand's own emptied slot", "x y 306;100;2;3;5;7;8", "0", 0, MoveRefusal::NumberUsed},
    {"a slot emptied by a finished line", "x y 306;100;2;3;5;7;8", "0+1", 1, MoveRefusal::NumberUsed},
    {"a slot emptied, at the second operand", "x y 306;100;2;3;5;7;8", "0+1*", 0, MoveRefusal::NumberUsed},
    {"a carried result given back is in play", "x y 306;100;2;3;5;7;8", "0+1 4", 1, MoveRefusal::None},
};

TEST(Moves, WhyAPressIsRefused) {
    for (const auto& c : kReasons) {
        auto g = puzzleFrom(c.line);
        press(g, c.presses);
        EXPECT_EQ(g.whyRefused(c.slot), c.reason) << c.why;
    }
    // Five lines done: the sixth record's second operand is refused for want of a line,
    // which whyRefused can only show on a slot that still holds a value.
    auto g = puzzleFrom("x y 899;1;1;2;2;3;3");
    // The running sums are 2, 4, 6, 9 and 12; the last + brings the sixth record to its second
    // operand.
    press(g, "0+1 +2 +3 +4 +5 +");
    // The slot is filled by hand because all six are empty by now, and an empty one would be
    // reported as used instead.
    g.gameNumbers[0] = 1;
    EXPECT_EQ(g.whyRefused(0), MoveRefusal::NoLineLeft);
    EXPECT_FALSE(g.putNumber(0));
}

// On random play of dealt puzzles, a filled slot is refused exactly when whyRefused says so.
TEST(Moves, WhyRefusedAgreesWithThePressOnRandomPlay) {
    core::RandomStream rng(7);
    int refusals = 0;
    for (int game = 0; game < 200; ++game) {
        NumberGame g(rng);
        g.randomNumbers(0);
        for (int step = 0; step < 40; ++step) {
            const int pick = rng.Range(0, 11); // 0..5 a number, 6..9 a sign, 10 back
            if (pick < 6) {
                // Empty slots are checked for their reason only and never pressed, so the
                // comparison below covers filled slots alone.
                if (g.gameNumbers[static_cast<std::size_t>(pick)] == 0) {
                    EXPECT_EQ(g.whyRefused(pick), MoveRefusal::NumberUsed);
                    continue;
                }
                const MoveRefusal why = g.whyRefused(pick);
                EXPECT_NE(why, MoveRefusal::NumberUsed);
                EXPECT_EQ(g.putNumber(pick), why == MoveRefusal::None) << g.getProblem() << " slot " << pick;
                refusals += why != MoveRefusal::None;
            } else if (pick < 10) {
                // Picks 6 to 9 become signs 1 to 4.
                g.putOperation(pick - 5);
            } else {
                g.goBack();
            }
        }
    }
    EXPECT_GT(refusals, 0) << "the walk reached no refusal: it shows nothing";
}

TEST(Moves, IgnoredPresses) {
    auto g = puzzleFrom(kLine);
    press(g, "+");
    EXPECT_EQ(g.arrayOperations[0].sign, 0);
    EXPECT_EQ(g.arrayOperations[0].positionCursor, 1);
    press(g, "b");
    EXPECT_EQ(g.actualLine, 0);
    EXPECT_EQ(g.gameNumbers, kDealt);
}

TEST(Moves, BestResultIgnoresResultsFartherThanZero) {
    auto g = puzzleFrom("x y 101;100;3;50;6;7;8");
    press(g, "0*1"); // 300: farther from 101 than 0 is
    EXPECT_EQ(g.bestResult, 0);
    // Four presses undo one whole line: the carried 300, the second operand, the sign and the
    // first operand.
    press(g, "b b b b");
    press(g, "0+2"); // 150
    EXPECT_EQ(g.bestResult, 150);
}

TEST(Moves, TiesKeepTheEarlierResult) {
    auto g = puzzleFrom("x y 100;90;5;6;7;8;9");
    press(g, "0+1"); // 95, distance 5
    press(g, "+4"); // 103, distance 3
    press(g, "-2"); // 97, distance 3: a tie
    // Only a strictly nearer result replaces the best, so 97 does not displace 103 at the same
    // distance of 3.
    EXPECT_EQ(g.bestResult, 103);
    press(g, "b");
    EXPECT_EQ(g.bestResult, 103);
    press(g, "b"); // reopens 103 - 6: its result is forgotten
    EXPECT_EQ(g.bestResult, 103);
    // With 103 undone, the best falls back to the nearest result among the lines still complete,
    // which is 95.
    press(g, "bbb"); // reopens 95 + 8
    EXPECT_EQ(g.bestResult, 95);
}

TEST(Moves, FiveLinesAtMostThenClearAllRestores) {
    auto g = puzzleFrom("x y 899;1;1;2;2;3;3");
    EXPECT_TRUE(press(g, "0+1 +2 +3 +4 +5"));
    EXPECT_EQ(g.actualLine, 5);
    EXPECT_EQ(g.arrayOperations[5].value1, 12);
    // A sign is still taken on the sixth record; it is the second operand that gets refused.
    press(g, "+");
    EXPECT_EQ(g.arrayOperations[5].positionCursor, 3);
    const auto before = g.gameNumbers;
    // Five lines leave one value in play, the carried 12; every slot is empty, and a
    // press at the sixth record's second operand is refused whatever it holds.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_FALSE(g.putNumber(slot));
    EXPECT_EQ(g.gameNumbers, before);
    EXPECT_EQ(g.actualLine, 5);
    // Exactly 17 presses reach the start: 3 leave the sixth record and reopen the fifth line, 3
    // for each of the next four lines make 12, and the first line needs 2.
    for (int i = 0; i < 17; ++i)
        g.goBack();
    EXPECT_EQ(g.gameNumbers, (std::array<int, 6>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(g.actualLine, 0);
    EXPECT_EQ(g.bestResult, 0);
    for (const auto& op : g.arrayOperations)
        EXPECT_EQ(op.positionCursor, 1);
}

TEST(Moves, DistanceToWin) {
    auto g = puzzleFrom(kLine);
    EXPECT_EQ(NumberGame::differenceToWin(g, 300), 6);
    EXPECT_EQ(NumberGame::differenceToWin(g, 310), 4);
    EXPECT_TRUE(NumberGame::isNumberExact(g, 306));
    // 0 is what bestResult holds before any line counts, so it must not pass for a win.
    EXPECT_FALSE(NumberGame::isNumberExact(g, 0));
}

} // namespace
