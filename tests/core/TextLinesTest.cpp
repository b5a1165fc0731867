/*
 * Checks the text helpers for splitting, trimming, parsing and digit grouping, mostly by walking
 * tables of inputs and expected results. Each loop prints the row's reason or input when it fails,
 * so a new case needs only a new row.
 */
#include "core/TextLines.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* why;
    std::string_view text;
    Lines lines;
};
const SplitCase kSplit[] = {
    {"empty text has no line", "", {}},
    {"last line without ending", "a\nb", {"a", "b"}},
    {"ending at end adds no empty line", "a\nb\n", {"a", "b"}},
    {"CR alone ends a line", "a\rb\r", {"a", "b"}},
    {"CR LF is one ending", "a\r\nb\r\n", {"a", "b"}},
    {"LF CR is two endings", "a\n\rb", {"a", "", "b"}},
    {"blank line in the middle counts", "a\n\nb", {"a", "", "b"}},
    {"a lone ending is one empty line", "\n", {""}},
    {"two endings are two empty lines", "\n\n", {"", ""}},
    {"mixed endings", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
};

TEST(SplitLines, Table) {
    for (const auto& c : kSplit)
        EXPECT_EQ(core::splitLines(c.text), c.lines) << c.why;
}

// Two leading spaces give two empty fields. Empty text gives one empty field here, whereas
// splitLines gives no line for it.
TEST(SplitFields, EverySeparatorCounts) {
    const auto f = core::splitFields("  a;b", ' ');
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], "");
    EXPECT_EQ(f[1], "");
    EXPECT_EQ(f[2], "a;b");
    EXPECT_EQ(core::splitFields("", ';').size(), 1u);
}

struct TrimCase {
    const char* text;
    const char* trimmed;
};
// The last row is a UTF-8 no-break space, which must stay: only ASCII blanks are trimmed.
const TrimCase kTrims[] = {
    {"", ""}, {"   ", ""}, {" \t\r\n\v\fa b\t ", "a b"}, {"x", "x"}, {"\xc2\xa0x", "\xc2\xa0x"},
};

TEST(Trim, AsciiBlanksAtBothEndsOnly) {
    for (const auto& c : kTrims)
        EXPECT_EQ(core::trim(c.text), c.trimmed) << '"' << c.text << '"';
}

struct IntCase {
    const char* text;
    std::optional<int> value;
};
// The rows reach both ends of the 32-bit range and one past the top. A single sign and blanks
// around the number are accepted; any other leftover character refuses the whole text.
const IntCase kInts[] = {
    {"0", 0},
    {"306", 306},
    {"-12", -12},
    {"+7", 7},
    {" 8 ", 8},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"", std::nullopt},
    {"x", std::nullopt},
    {"1.5", std::nullopt},
    {"12a", std::nullopt},
    {"+-3", std::nullopt},
    {"++3", std::nullopt},
    {"-", std::nullopt},
};

TEST(ParseInt32, Table) {
    for (const auto& c : kInts)
        EXPECT_EQ(core::parseInt32(c.text), c.value) << '"' << c.text << '"';
}

} // namespace

TEST(HexDigit, BothCasesAndNothingElse) {
    struct Case {
        char c;
        int value;
    };
    // The refused characters include the ASCII neighbours of the accepted ranges, such as '/'
    // before '0' and ':' after '9', to catch a bound that is off by one.
    const Case cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', -1},
                          {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(core::hexDigit(c.c), c.value) << static_cast<int>(c.c);
}

TEST(GroupDigits, ThreesFromTheRightWithTheSeparator) {
    struct Case {
        long long value;
        char separator;
        const char* text;
    };
    // LLONG_MIN has no positive counterpart, so it catches code that simply negates the value.
    // -999 shows that the sign does not count as a digit.
    const Case cases[] = {
        {0, ',', "0"},
        {999, ',', "999"},
        {1000, ',', "1,000"},
        {1234567, ',', "1,234,567"},
        {1234567, '.', "1.234.567"},
        {-1234, ',', "-1,234"},
        {-999, '.', "-999"},
        {LLONG_MIN, ',', "-9,223,372,036,854,775,808"},
        {LLONG_MAX, '.', "9.223.372.036.854.775.807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::groupDigits(c.value, c.separator), c.text) << c.value;
}
