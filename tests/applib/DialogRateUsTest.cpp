/*
 * Checks when the rate prompt opens by starting the scene again and again on a clock the test
 * sets. startAt() sets the date and hour, starts the scene and tells whether the prompt is up.
 * Between starts the rule's state lives in the preference store: the launch count, the time of the
 * first start and the flag that ends the prompts. The prompt needs at least eight counted starts
 * and two days since the first, and a notification due at that start goes before it.
 */
#include "DialogFixture.h"
#include "platform/Overlay.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using applib::DialogNotification;
using applib::DialogRateUs;

// Midnight of 2026-12-23 UTC in seconds since 1970.
constexpr std::int64_t kDayZero = 1797984000;

class DialogRateUsTest : public DialogFixture {
protected:
    void SetUp() override {
        // The text is copied because setenv may overwrite what getenv points to. An unset TZ
        // leaves m_tz empty, which tells TearDown to unset it again.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        withRateUs = true;
        DialogFixture::SetUp();
    }
    void TearDown() override {
        DialogFixture::TearDown();
        if (m_tz)
            ::setenv("TZ", m_tz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // A start at the given day (from 2026-12-23) and hour; true when the prompt opened.
    bool startAt(int day, int hour = 12) {
        using namespace std::chrono;
        // Adding to sys_days carries over month and year ends: day 9 is 2027-01-01.
        const year_month_day date{sys_days{2026y / December / 23} + days{day}};
        engine::Time::setNow({static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                              static_cast<int>(static_cast<unsigned>(date.day())), hour, 0, 0});
        startScene();
        return shown(kRateBody);
    }
    [[nodiscard]] static int launches() { return engine::Prefs::getInt("LaunchCount1"); }

private:
    std::optional<std::string> m_tz;
};

TEST_F(DialogRateUsTest, TheClockReadsWholeSecondsSinceTheEpoch) {
    engine::Time::reset();
    engine::Time::setNow({1970, 1, 2, 0, 0, 0});
    // Three frames of 333,000 microseconds put the clock 0.999 s past midnight. The result must be
    // cut down to 86400, one day in seconds; rounding would give 86401. Despite the method's name,
    // the unit is not milliseconds.
    engine::Time::beginFrame(333'000);
    engine::Time::beginFrame(333'000);
    engine::Time::beginFrame(333'000);
    EXPECT_EQ(DialogRateUs::GetCurrentUnixTimestampMillis(), 86400) << "at 00:00:00.999";
    engine::Time::setNow({2026, 12, 23, 12, 0, 0});
    EXPECT_EQ(DialogRateUs::GetCurrentUnixTimestampMillis(), kDayZero + 12 * 3600);
}

TEST_F(DialogRateUsTest, TheFirstStartCountsAndRecordsTheTimeWithoutOpening) {
    EXPECT_FALSE(startAt(0));
    EXPECT_EQ(launches(), 1);
    // A float near 1.8 billion moves in steps of 128, so 1798027200 becomes 1798027264. The
    // expected value needs the same cast to match.
    EXPECT_EQ(engine::Prefs::getFloat("FirtsLaunch"), static_cast<float>(kDayZero + 12 * 3600));
    EXPECT_FALSE(DialogNotification::shaMostrat);
}

TEST_F(DialogRateUsTest, ItOpensAtTheEighthStartOnceTwoDaysHavePassed) {
    struct Case {
        const char* why;
        std::vector<std::pair<int, int>> starts; // day and hour of each start
        std::vector<bool> opens;
    };
    // In the first case the eighth start, day 2 at 11:00, is 47 hours after the first and stays
    // closed; 12:00 is exactly 48 hours and opens. In the second the wait is over by day 3, but
    // the eighth start comes on day 5. In the last the later starts lie before the first one, so
    // the elapsed time is negative.
    const Case cases[] = {
        {"eight starts within two days, then one after",
         {{0, 12}, {0, 13}, {0, 14}, {1, 9}, {1, 10}, {1, 11}, {2, 8}, {2, 11}, {2, 12}},
         {false, false, false, false, false, false, false, false, true}},
        {"two days pass before the eighth start",
         {{0, 12}, {1, 9}, {3, 9}, {3, 10}, {4, 9}, {4, 10}, {4, 11}, {5, 9}},
         {false, false, false, false, false, false, false, true}},
        {"a clock set back keeps it closed",
         {{5, 12}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}},
         {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // Otherwise the count and first start of one case would carry into the next.
        engine::Prefs::deleteAll();
        std::vector<bool> opened;
        for (const auto& [day, hour] : c.starts)
            opened.push_back(startAt(day, hour));
        EXPECT_EQ(opened, c.opens) << c.why;
        EXPECT_EQ(launches(), static_cast<int>(c.starts.size())) << c.why;
    }
}

TEST_F(DialogRateUsTest, NoThanksStartsTheCountAgainWithoutANewWait) {
    for (int i = 0; i < 7; ++i)
        ASSERT_FALSE(startAt(0));
    ASSERT_TRUE(startAt(3));
    tap(at(std::string(kRateBody) + "/ImageBackground/Buttons/ButtonNoThanks"));
    EXPECT_FALSE(shown(kRateBody));
    EXPECT_EQ(launches(), 0);
    EXPECT_TRUE(launcher.openedUrls.empty());
    // The count is back at 0 but the two days still run from day 0, so eight more starts on day 3
    // are enough.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(startAt(3)) << "start " << i + 1 << " after no thanks";
    EXPECT_TRUE(startAt(3)) << "the eighth";
}

TEST_F(DialogRateUsTest, RateNowOpensTheStorePageAndEndsThePromptsForGood) {
    for (int i = 0; i < 7; ++i)
        ASSERT_FALSE(startAt(0));
    ASSERT_TRUE(startAt(3));
    tap(at(std::string(kRateBody) + "/ImageBackground/Buttons/ButtonRateNow"));
    EXPECT_FALSE(shown(kRateBody));
    EXPECT_EQ(engine::Prefs::getInt("dontShowAgainRate2"), 1);
    EXPECT_EQ(launcher.openedUrls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=" +
                                                            engine::AppInfo::identifier()});
    // Sixteen more starts leave the number as it is, so the flag must stop a start before it is
    // counted.
    const int counted = launches();
    for (int day = 4; day < 20; ++day)
        EXPECT_FALSE(startAt(day));
    EXPECT_EQ(launches(), counted);
}

TEST_F(DialogRateUsTest, AShownNotificationKeepsThePromptClosedAndTheCountGrows) {
    for (int i = 0; i < 7; ++i)
        ASSERT_FALSE(startAt(0));
    // The eighth start, two days on, with a message waiting from an earlier fetch.
    engine::Prefs::setInt("firts_time_open_app", 1);
    engine::Prefs::setString("text_information2", "m1;5;com.tarvo.other;Hello;;");
    EXPECT_FALSE(startAt(3));
    EXPECT_TRUE(shown(kBody)) << "the notification won";
    EXPECT_EQ(launches(), 8);
    tap(at(std::string(kButtons) + "/Button2"));

    // The key joins NO_MORE with the message's third field, the package, and its first, m1.
    engine::Prefs::setInt("NO_MOREcom.tarvo.otherm1", 1);
    EXPECT_TRUE(startAt(3)) << "with no message to show, the next start opens it";
    EXPECT_FALSE(shown(kBody));
    EXPECT_TRUE(DialogNotification::shaMostrat);
    EXPECT_EQ(launches(), 9);
}

// A message that was due at this start but could not show still had its turn: the prompt
// waits for a start with no message due, as it would after one that showed.
TEST_F(DialogRateUsTest, AMessageDueButRefusedAtShowingStillKeepsThePromptClosed) {
    struct Case {
        const char* why;
        std::string stored;
    };
    const Case cases[] = {
        {"a link message without \": \"", "m1;7;com.tarvo.other;https://example.com;;"},
        {"a picture that does not decode", "m1;3;com.tarvo.other;Promo;pic;%%%%"},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        for (int i = 0; i < 7; ++i)
            ASSERT_FALSE(startAt(0)) << c.why;
        engine::Prefs::setInt("firts_time_open_app", 1);
        engine::Prefs::setString("text_information2", c.stored);
        EXPECT_FALSE(startAt(3)) << c.why;
        EXPECT_FALSE(shown(kBody)) << c.why;
        EXPECT_EQ(launches(), 8) << c.why;
    }
}

TEST_F(DialogRateUsTest, TheBackKeyClosesThePromptAsNeitherAnswer) {
    for (int i = 0; i < 7; ++i)
        ASSERT_FALSE(startAt(0));
    ASSERT_TRUE(startAt(3));
    EXPECT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    EXPECT_FALSE(shown(kRateBody));
    EXPECT_EQ(launches(), 8);
    EXPECT_EQ(engine::Prefs::getInt("dontShowAgainRate2"), 0);
    // This is the ninth counted start, so the rule asks for at least eight, not exactly eight.
    EXPECT_TRUE(startAt(3)) << "the rule still holds at the next start";
}

} // namespace
