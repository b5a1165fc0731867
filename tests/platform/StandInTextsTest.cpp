/*
 * Checks how a text is chosen and filled: the installed lookup is asked by tag, and the English
 * text passed along is used when there is no lookup, when the answer is empty or when the tag
 * itself comes back. A number then replaces "{n}" in whichever text was chosen. Lookup and number
 * format are process-wide settings, so the fixture removes both after each test.
 */
#include "platform/StandInTexts.h"

#include "core/TextLines.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using platform::setStandInTextLookup;
using platform::standInText;

class StandInTextsTest : public ::testing::Test {
protected:
    void TearDown() override {
        setStandInTextLookup({});
        platform::setStandInNumberFormat({});
    }
};

// A lookup that knows "close" and answers the tag back for any other, as the game's
// table does, or empty for "blank".
std::string spanish(std::string_view tag) {
    static const std::map<std::string_view, std::string> table = {
        {"close", "Cerrar"}, {"ad_countdown", "Recompensa en {n} s"}, {"blank", ""}};
    const auto it = table.find(tag);
    return it != table.end() ? it->second : std::string(tag);
}

struct Case {
    const char* why;
    // False installs a null lookup, which also takes away the one left by an earlier row.
    bool installed;
    const char* tag;
    const char* english;
    const char* expected;
};
const Case kCases[] = {
    {"no lookup: the English text", false, "close", "Close", "Close"},
    {"the looked-up text", true, "close", "Close", "Cerrar"},
    {"the tag given back: English", true, "skip", "Skip", "Skip"},
    {"an empty answer: English", true, "blank", "Something", "Something"},
};

TEST_F(StandInTextsTest, TheLookupOrTheEnglishText) {
    for (const Case& c : kCases) {
        setStandInTextLookup(c.installed ? platform::StandInTextLookup(spanish) : nullptr);
        EXPECT_EQ(standInText(c.tag, c.english), c.expected) << c.why;
    }
}

TEST_F(StandInTextsTest, TheNumberFillsEitherText) {
    EXPECT_EQ(standInText("ad_countdown", "Reward in {n} s", 5), "Reward in 5 s");
    setStandInTextLookup(spanish);
    EXPECT_EQ(standInText("ad_countdown", "Reward in {n} s", 12), "Recompensa en 12 s");
    // The lookup gives "unknown" back, so the English text is used, and both places for the number
    // are filled, not just the first.
    EXPECT_EQ(standInText("unknown", "{n} of {n}", 3), "3 of 3");
}

TEST_F(StandInTextsTest, AnEmptyLookupBringsBackEnglish) {
    // Empty until the lookup is called, so the later comparison proves both that it was asked and
    // with which tag. The lambda holds a reference to this local, so the lookup has to be removed
    // before the test returns.
    std::optional<std::string> asked;
    setStandInTextLookup([&](std::string_view tag) {
        asked = std::string(tag);
        return std::string("Cerrar");
    });
    EXPECT_EQ(standInText("close", "Close"), "Cerrar");
    EXPECT_EQ(asked, "close");
    setStandInTextLookup({});
    EXPECT_EQ(standInText("close", "Close"), "Close");
}

TEST_F(StandInTextsTest, NumbersInCommasUntilTheGameInstallsItsFormat) {
    EXPECT_EQ(platform::standInNumber(1234567), "1,234,567");
    platform::setStandInNumberFormat([](long long v) { return core::groupDigits(v, '.'); });
    EXPECT_EQ(platform::standInNumber(1234567), "1.234.567");
    platform::setStandInNumberFormat({});
    // Removing the format brings the commas back, and the minus sign is not counted as a digit
    // when grouping.
    EXPECT_EQ(platform::standInNumber(-1234), "-1,234");
}

} // namespace
