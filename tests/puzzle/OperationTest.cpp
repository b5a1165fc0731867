/*
 * Checks the record of one calculation line: its sign codes, its result, its text and its
 * construction from texts. Codes 1 to 4 stand for plus, minus, times and divide, and another code
 * gives the result 0 and no sign text. The result is worked out from the current fields at each
 * call, so a test may change a value and ask again.
 */
#include "puzzle/Operation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using puzzle::Operation;

// Leaves the cursor at its starting value 1, since the result and the text do not depend on it
// here.
Operation make(int v1, int sign, int v2) {
    Operation op;
    op.value1 = v1;
    op.sign = sign;
    op.value2 = v2;
    return op;
}

TEST(Operation, NewRecordStartsAtFirstValueWithEmptySignText) {
    const Operation op;
    EXPECT_EQ(op.positionCursor, 1);
    EXPECT_EQ(op.CURSOR_FIRSTVALUE, 1);
    EXPECT_EQ(op.sign, 0);
    EXPECT_EQ(op.getSignString(), nullptr);
    EXPECT_EQ(op.ToString(), "0  0 = 0");
}

struct ResultCase {
    const char* why;
    int v1;
    int sign;
    int v2;
    int result;
    const char* text;
};
// Results keep the low 32 bits: 65536 * 65537 is 2^32 + 65536, which leaves 65536, and 2147483647
// * 2 is 4294967294, which reads as -2.
const ResultCase kResults[] = {
    {"addition", 100, 1, 2, 102, "100 + 2 = 102"},
    {"subtraction", 75, 2, 9, 66, "75 - 9 = 66"},
    {"multiplication", 8, 3, 7, 56, "8 * 7 = 56"},
    {"exact division", 50, 4, 25, 2, "50 / 25 = 2"},
    {"division truncates", 7, 4, 2, 3, "7 / 2 = 3"},
    {"division truncates toward zero", -7, 4, 2, -3, "-7 / 2 = -3"},
    {"division by zero gives 0", 7, 4, 0, 0, "7 / 0 = 0"},
    {"unknown sign gives 0 and no sign text", 7, 9, 3, 0, "7  3 = 0"},
    {"multiplication wraps to 32 bits", 65536, 3, 65537, 65536, "65536 * 65537 = 65536"},
    {"multiplication wraps negative", 2147483647, 3, 2, -2, "2147483647 * 2 = -2"},
    {"addition wraps", 2147483647, 1, 1, INT32_MIN, "2147483647 + 1 = -2147483648"},
    {"minimum over minus one wraps", INT32_MIN, 4, -1, INT32_MIN, "-2147483648 / -1 = -2147483648"},
};

TEST(Operation, ResultAndTextForm) {
    for (const auto& c : kResults) {
        const Operation op = make(c.v1, c.sign, c.v2);
        EXPECT_EQ(op.getResult(), c.result) << c.why;
        EXPECT_EQ(op.ToString(), c.text) << c.why;
    }
}

TEST(Operation, NothingIsCached) {
    Operation op = make(12, 4, 4);
    EXPECT_EQ(op.getResult(), 3);
    op.setValue2(6);
    EXPECT_EQ(op.getResult(), 2);
    EXPECT_EQ(op.ToString(), "12 / 6 = 2");
}

TEST(Operation, BuiltFromTexts) {
    const Operation op("12", "4", "/");
    EXPECT_EQ(op.value1, 12);
    EXPECT_EQ(op.value2, 4);
    EXPECT_EQ(op.sign, 4);
    // A record built from texts has its cursor at 0, unlike the 1 of a default one.
    EXPECT_EQ(op.positionCursor, 0);
    EXPECT_EQ(op.ToString(), "12 / 4 = 3");
    // An unknown or null sign text is no error; it gives code 0, whereas a bad number makes the
    // constructor throw.
    EXPECT_EQ(Operation("12", "4", "x").sign, 0);
    EXPECT_EQ(Operation("12", "4", nullptr).sign, 0);
    EXPECT_EQ(Operation("1", "2", "+").sign, 1);
    EXPECT_EQ(Operation("1", "2", "-").sign, 2);
    EXPECT_EQ(Operation("1", "2", "*").sign, 3);
}

TEST(Operation, NonDecimalTextMakesNoRecord) {
    EXPECT_THROW(Operation("twelve", "4", "/"), std::invalid_argument);
    EXPECT_THROW(Operation("12", "", "/"), std::invalid_argument);
    // tryParse reports the same kind of bad number by an empty result instead of an exception.
    EXPECT_FALSE(Operation::tryParse("1.5", "4", "+"));
    EXPECT_FALSE(Operation::tryParse("99999999999", "4", "+"));
    ASSERT_TRUE(Operation::tryParse("-3", "4", "+"));
    EXPECT_EQ(Operation::tryParse("-3", "4", "+")->getResult(), 1);
}

} // namespace
