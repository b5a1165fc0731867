/*
 * Checks the strings DisplayText prepares for the screen: the signs inside calculation lines, the
 * decimal sign of a language and a time in seconds. Where there are many inputs, a table pairs
 * each one with its exact expected string and one loop runs them. The last test needs the game
 * fixture, because decimalSign() without an argument depends on the stored language.
 */
#include "screens/DisplayText.h"

#include "GameFixture.h"
#include "puzzle/Operation.h"

namespace {

using screens::DisplayText;

TEST(DisplayText, SignsAreThoseOfTheSignButtons) {
    struct Case {
        const char* n1;
        const char* sign;
        const char* n2;
        const char* shown;
    };
    const Case kCases[] = {
        {"100", "+", "2", "100 + 2 = 102"},
        {"9", "-", "4", "9 - 4 = 5"},
        {"7", "*", "5", "7 \u00D7 5 = 35"},
        {"75", "/", "3", "75 \u00F7 3 = 25"},
    };
    for (const Case& c : kCases) {
        const puzzle::Operation op(c.n1, c.n2, c.sign);
        SCOPED_TRACE(op.ToString());
        EXPECT_EQ(DisplayText::lines(op.ToString()), c.shown);
        // Builds the same line again from sign(op.sign) and the computed result, so sign() and
        // lines() cannot drift apart: both have to turn "*" into the same multiplication sign.
        EXPECT_EQ(std::string(c.n1) + " " + std::string(DisplayText::sign(op.sign)) + " " + c.n2 + " = " +
                      std::to_string(op.getResult()),
                  c.shown);
    }
    EXPECT_EQ(DisplayText::sign(0), "") << "no sign chosen yet";
    EXPECT_EQ(DisplayText::sign(5), "");
}

TEST(DisplayText, LinesKeepEverythingButTheSigns) {
    EXPECT_EQ(DisplayText::lines("100 + 2 = 102\n102 * 3 = 306\n"), "100 + 2 = 102\n102 \u00D7 3 = 306\n");
    EXPECT_EQ(DisplayText::lines("50 / 2 = 25\n25 * 4 = 100\n"), "50 \u00F7 2 = 25\n25 \u00D7 4 = 100\n");
    EXPECT_EQ(DisplayText::lines(""), "");
    EXPECT_EQ(DisplayText::lines("117"), "117") << "a carried result alone";
}

TEST(DisplayText, DecimalSignOfEachLanguage) {
    struct Case {
        const char* language;
        const char* sign;
    };
    const Case kCases[] = {
        {"en", "."}, {"es", ","}, {"fr", ","}, {"pt", ","}, {"it", ","}, {"de", ","},
        {"hu", ","}, {"ca", ","}, {"ru", ","}, {"nl", ","}, {"", "."},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DisplayText::decimalSign(c.language), c.sign) << c.language;
}

TEST(DisplayText, SecondsAndHundredths) {
    struct Case {
        double seconds;
        const char* sign;
        const char* text;
    };
    const Case kCases[] = {
        {0.49, ".", "0.49\""},     {2.99, ",", "2,99\""},  {5, ".", "5.00\""},       {83.456, ",", "83,46\""},
        {0.004, ".", "0.00\""},    {0.006, ".", "0.01\""}, {59.999, ".", "60.00\""}, {-1, ".", "0.00\""},
        {250.37, ",", "250,37\""}, {0.1, ".", "0.10\""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DisplayText::seconds(c.seconds, c.sign), c.text) << c.seconds;
}

class DisplayTextGameTest : public GameFixture {};

TEST_F(DisplayTextGameTest, TheDecimalSignFollowsTheGamesLanguageNotTheDevice) {
    // The device is set to German, which alone would give a comma, so the point expected next can
    // only come from the stored IDIOMA.
    engine::AppInfo::setSystemLanguage("de");
    engine::Prefs::setString("IDIOMA", "en");
    EXPECT_EQ(DisplayText::decimalSign(), ".");
    engine::Prefs::setString("IDIOMA", "ru");
    EXPECT_EQ(DisplayText::decimalSign(), ",");
    engine::AppInfo::setSystemLanguage("");
}

} // namespace
