/*
 * Checks the once-a-day coin gift from its date arithmetic up to the toast and the coins that fly
 * from it. Most tests seed the balance and the stored day, set the wall clock, load a menu with a
 * manager in it, and look at the toast and the store. Loading is what decides and stores the gift;
 * the frames that follow only bring its coins into view, and leaving the scene shows the rest at
 * once. The stored day and balance outlive a scene change, so one test can play several starts in
 * a row.
 */
#include "coins/DailyCoinsManager.h"

#include "applib/Util.h"
#include "coins/CoinsEffect.h"

#include "CoinsFixture.h"

#include <limits>
#include <optional>

namespace {

using coins::CoinsHelper;
using coins::DailyCoinsManager;
using engine::GameObject;
using engine::LocalDateTime;

constexpr const char* kToastText = "CanvasToastDailyCoins/Toast/TextToast";
constexpr const char* kCountLabel = "CanvasToastDailyCoins/Toast/CoinsPack/paquetCoin/TextCoinDown";

// The wall clock, which decides the day, and the game time, which moves the coins, are set apart:
// showMenu sets the first, runUntil advances the second.
class DailyCoinsManagerTest : public CoinsFixture {
protected:
    // A menu: a coin counter at the top right and the daily manager aimed at it.
    DailyCoinsManager* showMenu(const LocalDateTime& when, const std::string& name = "Menu") {
        // The clock is set before the load, because the manager has already judged the day by the
        // time load returns.
        engine::Time::setNow(when);
        DailyCoinsManager* manager = nullptr;
        // The builder writes to locals through references, which works because load runs it before
        // returning.
        load(name, [&](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* counter = GameObject::create("TextCoins", canvas);
            counter->rect.anchor = {1, 1};
            counter->localPosition = {-200, -100, 0};
            auto* label = counter->addComponent<engine::ui::Text>();
            counter->addComponent<CoinsHelper>()->TextCoins = label;
            manager = GameObject::create("Daily", canvas)->addComponent<DailyCoinsManager>();
            // The counter is assigned after addComponent has returned, so the manager cannot rely
            // on it while it is being added.
            manager->coinsUpMeter = counter;
        });
        return manager;
    }
    // The fallback text tells a day that was never stored from one stored as some odd value.
    [[nodiscard]] static std::string storedDay() { return engine::Prefs::getString("dailyCoins", "<unset>"); }
    [[nodiscard]] static bool toastShowing() { return scene().findWithTag("Toast") != nullptr; }
    // The value() call throws for a date without a count, so a mistyped date fails the test
    // instead of passing as a day.
    [[nodiscard]] static std::string ticksOf(int y, int m, int d) {
        return std::to_string(DailyCoinsManager::dayTicks({y, m, d, 0, 0, 0}).value());
    }
};

TEST_F(DailyCoinsManagerTest, DayTicksCountFromTheFirstOfJanuaryOfYearOne) {
    // Expected values: days from a proleptic Gregorian ordinal (Python's date.toordinal)
    // times 864000000000.
    // Beyond year 9999: whole days counted by the leap-year rule, and the last day whose
    // count fits 64 bits is the 10,675,199th (INT64_MAX / 864000000000).
    struct Case {
        LocalDateTime date;
        std::optional<std::int64_t> ticks;
    };
    // The time of day is dropped: 2000-01-01 23:59:59 gives 730,119 whole days. The day after
    // 29228-09-14 would need 9223372800000000000, above INT64_MAX, so it has no count. Month 257
    // must be refused as it stands, since cut to eight bits it would turn into 1 and pass for
    // January.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0}, 621355968000000000},
        {{2000, 1, 1, 23, 59, 59}, 630822816000000000},
        {{2024, 2, 29, 12, 0, 0}, 638447616000000000},
        {{2024, 3, 1, 0, 0, 1}, 638448480000000000},
        {{2026, 12, 23, 10, 0, 0}, 639335808000000000},
        {{9999, 12, 31, 23, 59, 59}, 3155378112000000000},
        {{0, 12, 31, 0, 0, 0}, -864000000000},
        {{29228, 9, 14, 23, 59, 59}, 9223371936000000000},
        {{29228, 9, 15, 0, 0, 0}, std::nullopt},
        {{30000, 1, 1, 0, 0, 0}, std::nullopt},
        {{-30000, 1, 1, 0, 0, 0}, std::nullopt},
        {{2000000000, 1, 1, 0, 0, 0}, std::nullopt},
        {{2026, 2, 29, 0, 0, 0}, std::nullopt},
        {{2026, 13, 1, 0, 0, 0}, std::nullopt},
        {{2026, 257, 1, 0, 0, 0}, std::nullopt},
        {{2026, 1, 0, 0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyCoinsManager::dayTicks(c.date), c.ticks)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST_F(DailyCoinsManagerTest, ANewDayIsAWholeDayAheadForAnyTwoCounts) {
    constexpr std::int64_t kDay = DailyCoinsManager::kTicksPerDay;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* why;
        std::int64_t today;
        std::int64_t last;
        bool newDay;
    };
    // The rule is today minus last >= kDay, but the plain subtraction can overflow. For kMax
    // against kMin the true difference is 2^64 - 1, which wrapped to 64 bits reads as -1 and would
    // deny the new day. One tick less than a day is not enough, also for a negative stored value:
    // 0 against -1 is one tick.
    const Case cases[] = {
        {"the next day", kDay, 0, true},
        {"one tick short of a day", kDay - 1, 0, false},
        {"the same day", 5 * kDay, 5 * kDay, false},
        {"a stored day ahead", 0, kDay, false},
        {"the farthest past against the farthest future", kMax, kMin, true},
        {"the farthest future against the farthest past", kMin, kMax, false},
        {"a negative stored day", 0, -1, false},
        {"a day before the first", 0, -kDay, true},
        {"near the top, a day apart", kMax, kMax - kDay, true},
        {"near the top, less than a day apart", kMax, kMax - kDay + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyCoinsManager::isNewDay(c.today, c.last), c.newDay) << c.why;
}

TEST_F(DailyCoinsManagerTest, AFreshInstallGetsTheGiftOnceADay) {
    // Only the balance is seeded; with no stored day the first start counts as a new day.
    CoinsHelper::saveCoins(250);
    DailyCoinsManager* manager = showMenu({2026, 12, 23, 10, 0, 0});
    EXPECT_EQ(storedDay(), "639335808000000000");
    EXPECT_EQ(manager->promisedBalance(), 260);
    EXPECT_EQ(textAt(kToastText), "Daily gift: 10 coins!");
    EXPECT_EQ(shownCoins(), "250") << "the coins come by air";
    EXPECT_EQ(storedBalance(), 260) << "but they are stored already, with the day";
    // storedBalance has just closed and reopened the store, so this second look reads the day from
    // the file.
    EXPECT_EQ(storedDay(), "639335808000000000");
    // The toast and its burst are over by about 3.5 s, so at 4 s the whole gift is on the counter.
    runUntil(4);
    EXPECT_EQ(shownCoins(), "260");
    EXPECT_EQ(storedBalance(), 260);
    EXPECT_FALSE(toastShowing());

    engine::Time::setNow({2026, 12, 23, 21, 30, 0});
    manager = showMenu({2026, 12, 23, 21, 30, 0}, "Menu again");
    EXPECT_EQ(manager->promisedBalance(), 0);
    EXPECT_FALSE(toastShowing());
    // The time is counted from the start of the loop, not of the scene, so 8 gives this second
    // menu about four seconds of its own.
    runUntil(8);
    leaveScene();
    EXPECT_EQ(storedBalance(), 260) << "a second showing the same day pays nothing";
    EXPECT_EQ(storedDay(), "639335808000000000");
}

TEST_F(DailyCoinsManagerTest, OneGiftPerCalendarDayNotPerTwentyFourHours) {
    showMenu({2026, 12, 23, 23, 59, 0});
    runUntil(4);
    EXPECT_EQ(CoinsHelper::getCoins(), 10);
    EXPECT_EQ(shownCoins(), "10");
    // Two minutes have passed, yet the two day counts differ by a full day because the time of day
    // is left out of them.
    showMenu({2026, 12, 24, 0, 1, 0}, "Two minutes later");
    EXPECT_TRUE(toastShowing());
    runUntil(8);
    EXPECT_EQ(storedBalance(), 20);
    EXPECT_EQ(storedDay(), ticksOf(2026, 12, 24));
}

TEST_F(DailyCoinsManagerTest, AStoredDayAheadOfTheClockPaysNothing) {
    // Up to a day ahead is a clock set back a little (a time zone, a late-night change):
    // the day stays. More than a day ahead is a clock that was once set wrong: today is
    // stored in its place, so the gifts go on from tomorrow instead of that far day.
    struct Case {
        const char* why;
        std::string stored;
        std::string storedAfter;
    };
    // The limit is one whole day ahead, inclusive: the 24th stays stored on the 23rd, and a single
    // tick more gets it replaced by today. None of the cases pays, whether the day is replaced or
    // not.
    const Case cases[] = {
        {"the stored day is today", ticksOf(2026, 12, 23), ticksOf(2026, 12, 23)},
        {"the clock was set back a day", ticksOf(2026, 12, 24), ticksOf(2026, 12, 24)},
        {"the stored day is a day and a tick ahead",
         std::to_string(DailyCoinsManager::dayTicks({2026, 12, 24, 0, 0, 0}).value() + 1), ticksOf(2026, 12, 23)},
        {"the stored day is two days ahead", ticksOf(2026, 12, 25), ticksOf(2026, 12, 23)},
        {"the clock was set ahead years", ticksOf(2031, 5, 1), ticksOf(2026, 12, 23)},
        {"the largest 64-bit count", "9223372036854775807", ticksOf(2026, 12, 23)},
    };
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(5);
        engine::Prefs::setString("dailyCoins", c.stored);
        // The case text also serves as the scene name, so each case loads a menu of its own.
        DailyCoinsManager* manager = showMenu({2026, 12, 23, 12, 0, 0}, c.why);
        EXPECT_EQ(manager->promisedBalance(), 0) << c.why;
        EXPECT_FALSE(toastShowing()) << c.why;
        // Leaving before the balance is read also catches a payment made on the way out.
        leaveScene();
        EXPECT_EQ(storedBalance(), 5) << c.why;
        EXPECT_EQ(storedDay(), c.storedAfter) << c.why;
    }
}

TEST_F(DailyCoinsManagerTest, AClockOnceSetFarAheadHoldsBackNoGiftOnceItIsRight) {
    // The last date is the latest day that still has a count in 64 bits, so the stored value sits
    // close to the top of the range.
    const LocalDateTime farDays[] = {{9999, 12, 31, 12, 0, 0}, {2038, 1, 20, 12, 0, 0}, {29228, 9, 14, 12, 0, 0}};
    for (const LocalDateTime& far : farDays) {
        SCOPED_TRACE(far.year);
        CoinsHelper::saveCoins(0);
        engine::Prefs::setString("dailyCoins", ticksOf(2026, 12, 20));
        // The far day lies more than a day after the stored 20th, so it pays and is stored, which
        // is the state the next start has to recover from.
        showMenu(far, "The clock far ahead");
        leaveScene();
        EXPECT_EQ(storedBalance(), 10) << "that start's gift is paid as before";

        showMenu({2026, 12, 23, 12, 0, 0}, "The clock set right");
        EXPECT_FALSE(toastShowing());
        leaveScene();
        EXPECT_EQ(storedBalance(), 10) << "setting the clock back pays nothing";
        // The far day is replaced by today without a gift; kept as it was, it would hold back the
        // gifts until that far date.
        EXPECT_EQ(storedDay(), ticksOf(2026, 12, 23));

        // One day after the 23rd just stored, so the gift is due again and the balance goes from
        // 10 to 20.
        showMenu({2026, 12, 24, 9, 0, 0}, "The next day");
        EXPECT_TRUE(toastShowing());
        leaveScene();
        EXPECT_EQ(storedBalance(), 20);
    }
}

TEST_F(DailyCoinsManagerTest, AClockMovedADayBackAndForthPaysEachDayOnce) {
    struct Start {
        int day; // of December 2026
        bool pays;
    };
    // Going back a day must leave the later day stored. If the first 23rd were written over the
    // 24th, the return to the 24th would look like a new day and pay twice. The walk pays on the
    // first 24th, the first 25th and the 26th, 30 coins in all.
    const Start starts[] = {{24, true}, {23, false}, {24, false}, {23, false},
                            {25, true}, {24, false}, {25, false}, {26, true}};
    CoinsHelper::saveCoins(0);
    int paid = 0;
    for (const Start& s : starts) {
        SCOPED_TRACE(s.day);
        showMenu({2026, 12, s.day, 12, 0, 0}, "December " + std::to_string(s.day));
        EXPECT_EQ(toastShowing(), s.pays);
        leaveScene();
        // The expected sum grows by the manager's own gift size, so the loop follows if that
        // constant changes.
        paid += s.pays ? DailyCoinsManager::coinsToUp : 0;
        EXPECT_EQ(storedBalance(), paid);
    }
}

TEST_F(DailyCoinsManagerTest, AStoredValueThatIsNoDayCountIsRewrittenWithTheGift) {
    struct Case {
        const char* why;
        const char* stored;
    };
    // A value must be a day count as a whole: a number with letters behind it is not read up to
    // the letters, and one too large for 64 bits is not cut down to fit.
    const Case cases[] = {
        {"empty", ""},
        {"words", "yesterday"},
        {"a number with a tail", "638447616000000000x"},
        {"beyond 64 bits", "99999999999999999999999"},
    };
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(0);
        engine::Prefs::setString("dailyCoins", c.stored);
        showMenu({2026, 12, 23, 12, 0, 0}, c.why);
        EXPECT_TRUE(toastShowing()) << c.why;
        leaveScene();
        EXPECT_EQ(storedBalance(), 10) << c.why;
        // The gift writes today over the unreadable text, so the next start has a real day to
        // compare with.
        EXPECT_EQ(storedDay(), ticksOf(2026, 12, 23)) << c.why;
    }
    EXPECT_EQ(logCount("<color=orange>dailyCoins is not a day count: \"yesterday\"</color>"), 1);
}

TEST_F(DailyCoinsManagerTest, ANegativeStoredDayCannotOverflowTheDayCount) {
    // With the lowest 64-bit value, today minus the stored day would exceed INT64_MAX. The start
    // must still count as a new day, and the bad value must be replaced by today.
    for (const char* stored : {"-9223372036854775808", "-1", "-864000000000"}) {
        SCOPED_TRACE(stored);
        CoinsHelper::saveCoins(0);
        engine::Prefs::setString("dailyCoins", stored);
        showMenu({2026, 12, 23, 12, 0, 0}, stored);
        EXPECT_TRUE(toastShowing());
        leaveScene();
        EXPECT_EQ(storedBalance(), 10);
        EXPECT_EQ(storedDay(), ticksOf(2026, 12, 23));
    }
}

TEST_F(DailyCoinsManagerTest, AClockBeyondTheDayCountGivesNothingAndHoldsNothingBack) {
    CoinsHelper::saveCoins(5);
    engine::Prefs::setString("dailyCoins", ticksOf(2026, 12, 22));
    DailyCoinsManager* manager = showMenu({30000, 1, 1, 12, 0, 0}, "Year 30000");
    EXPECT_EQ(manager->promisedBalance(), 0);
    EXPECT_FALSE(toastShowing());
    // Called directly while the clock still stands in the year 30000: with no count for today it
    // must leave the stored 22nd alone.
    DailyCoinsManager::saveTicks();
    leaveScene();
    EXPECT_EQ(storedBalance(), 5);
    EXPECT_EQ(storedDay(), ticksOf(2026, 12, 22)) << "no day is stored that would stop later gifts";
    // One line for the whole visit: the direct saveTicks call adds no second one.
    EXPECT_EQ(logCount("<color=orange>the wall clock's date has no day count: no daily gift</color>"), 1);

    // The 22nd is still stored, so the 23rd is one day later and pays its 10 on top of the 5.
    showMenu({2026, 12, 23, 12, 0, 0}, "The clock set right");
    EXPECT_TRUE(toastShowing());
    leaveScene();
    EXPECT_EQ(storedBalance(), 15);
}

TEST_F(DailyCoinsManagerTest, LeavingWhileCoinsFlyPaysTheRestAtOnce) {
    CoinsHelper::saveCoins(40);
    showMenu({2026, 12, 23, 12, 0, 0});
    // The first coin leaves about a second in and flies 0.3 s, so by now at least one has landed
    // while others have yet to leave.
    runUntil(1.5);
    const int landed = std::stoi(shownCoins()) - 40;
    // Loose bounds rather than an exact count, since the test needs only a gift that is partly
    // landed.
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, 10) << "some coins are still in the air";
    // getCoins tells the whole balance, with the coins still held back from the counter.
    EXPECT_EQ(CoinsHelper::getCoins(), 50);
    leaveScene();
    EXPECT_EQ(scene().name(), "Elsewhere");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0) << "the next counter shows the whole balance";
    EXPECT_EQ(storedBalance(), 50);
    // Game time runs on past the end of the burst, so a coin or a payment that outlived its scene
    // would change the balance.
    runUntil(4);
    EXPECT_EQ(storedBalance(), 50) << "no coin lands after its scene went";
}

TEST_F(DailyCoinsManagerTest, HidingTheManagerPaysTheRestToo) {
    DailyCoinsManager* manager = showMenu({2026, 12, 23, 12, 0, 0});
    runUntil(0.5);
    EXPECT_EQ(shownCoins(), "0");
    // At 0.5 s no coin has left the pack, so the hold covers the whole gift. The counter must be
    // right as soon as setActive returns, as no frame runs before the next check.
    manager->gameObject()->setActive(false);
    EXPECT_EQ(shownCoins(), "10");
    EXPECT_EQ(storedBalance(), 10);
}

TEST_F(DailyCoinsManagerTest, WithAToastShowingTheGiftShowsAtOnce) {
    engine::Time::setNow({2026, 12, 23, 12, 0, 0});
    DailyCoinsManager* manager = nullptr;
    load("Menu", [&](engine::Scene&) {
        // The other toast is put up before the manager is added, so it is already there when the
        // manager looks for one.
        applib::Util::showToast(nullptr, "another toast", 2);
        GameObject* counter = GameObject::create("TextCoins");
        counter->addComponent<CoinsHelper>()->TextCoins = counter->addComponent<engine::ui::Text>();
        manager = GameObject::create("Daily")->addComponent<DailyCoinsManager>();
    });
    EXPECT_EQ(textAt("CanvasToast/Toast/TextToast"), "another toast");
    EXPECT_EQ(scene().find("CanvasToastDailyCoins"), nullptr) << "one toast at a time";
    // Without its toast the gift still goes through in full: day stored, balance raised, and
    // nothing held back from the counter.
    EXPECT_EQ(storedDay(), ticksOf(2026, 12, 23));
    EXPECT_EQ(manager->promisedBalance(), 10);
    EXPECT_EQ(shownCoins(), "10") << "no coin flies without the daily toast, so none is held back";
    runUntil(4);
    leaveScene();
    EXPECT_EQ(storedBalance(), 10);
}

TEST_F(DailyCoinsManagerTest, EveryPlaceholderOfTheMessageTakesTheGift) {
    // Replaces the table written by SetUp, and does so before the menu loads, because the message
    // is built during the load.
    writeResource("string", "tag\ten\ndaily_coins\t{n} coins today, {n} more tomorrow?\n");
    showMenu({2026, 12, 23, 12, 0, 0});
    EXPECT_EQ(textAt(kToastText), "10 coins today, 10 more tomorrow?");
}

TEST_F(DailyCoinsManagerTest, TheToastBurstCountsDownAndLandsEveryCoin) {
    CoinsHelper::saveCoins(100);
    showMenu({2026, 12, 23, 12, 0, 0});
    engine::GameObject* pack = scene().find("CanvasToastDailyCoins/Toast/CoinsPack/paquetCoin");
    // Ends the test here if the pack is not found, since the loop below reads through this
    // pointer.
    ASSERT_NE(pack, nullptr);
    // The pack's effect starts with the first frame; its first coin leaves a second later.
    struct Moment {
        double t;
        const char* label;
        int shown;
        bool packShown;
        bool toast;
    };
    // The samples fit releases about 0.15 s apart with flights of 0.3 s. At 2.34 s nine coins have
    // left and seven have landed, so the label says "+1", the counter 107, and two are in the air.
    // The pack goes after the last landing, and the toast stays a little longer.
    const Moment moments[] = {
        {0.02, "+10", 100, true, true}, {0.98, "+10", 100, true, true}, {1.05, "+9", 100, true, true},
        {1.34, "+7", 101, true, true},  {2.34, "+1", 107, true, true},  {2.40, "", 108, true, true},
        {2.62, "", 109, true, true},    {2.75, "", 110, false, true},   {3.45, "", 110, false, true},
        {3.55, "", 110, false, false},
    };
    for (const Moment& m : moments) {
        runUntil(m.t);
        SCOPED_TRACE(m.t);
        EXPECT_EQ(toastShowing(), m.toast);
        // Once the toast is gone its pack is gone with it, so the pointer taken before the loop
        // must not be read again.
        if (!m.toast)
            continue;
        EXPECT_EQ(shownCoins(), std::to_string(m.shown));
        EXPECT_EQ(CoinsHelper::getCoins(), 110) << "stored from the start";
        EXPECT_EQ(pack->activeSelf(), m.packShown);
        // With the pack hidden its label is not compared, so the label column has no effect in
        // those rows.
        if (m.packShown) {
            EXPECT_EQ(textAt(kCountLabel), m.label);
        }
    }
    EXPECT_EQ(storedBalance(), 110);
}

TEST_F(DailyCoinsManagerTest, CoinsFlyFromThePackToTheCounter) {
    showMenu({2026, 12, 23, 12, 0, 0});
    // Late enough for the first release and too early for the second, so there is exactly one coin
    // to look at.
    runUntil(1.02);
    auto coins = scene().findObjectsOfType<coins::CoinEffect>();
    // Must hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(coins.size(), 1u);
    const coins::CoinEffect* coin = coins.front();
    // The release point does not move between the release and this look, so its present place is
    // where the coin began.
    const engine::Vec3 release = scene().find("CanvasToastDailyCoins/Toast/CoinsPack/coinsNewCoins")->position();
    const engine::Vec3 counter = scene().find("Canvas/TextCoins")->position();
    EXPECT_EQ(coin->_startPosition, release);
    EXPECT_EQ(coin->_endPosition, counter);
    EXPECT_FLOAT_EQ(coin->timeTakenDuringLerp, 0.3f);
}

TEST_F(DailyCoinsManagerTest, DestroyingTheToastGroundsItsCoinsAndTheManagerPaysThem) {
    CoinsHelper::saveCoins(0);
    showMenu({2026, 12, 23, 12, 0, 0});
    runUntil(1.5);
    EXPECT_LT(std::stoi(shownCoins()), 10);
    GameObject::destroy(scene().find("CanvasToastDailyCoins"));
    // One frame is enough for the canvas to go and for the manager to give back what it still
    // held.
    loop->frame();
    EXPECT_EQ(shownCoins(), "10") << "with its pack gone the gift shows at once";
    // Past the normal end of the burst: a coin counted once more after the hold was given back
    // would push the counter above 10.
    runUntil(4);
    EXPECT_EQ(shownCoins(), "10") << "coins destroyed in flight show nothing more";
    EXPECT_TRUE(scene().findObjectsOfType<coins::CoinEffect>().empty());
    leaveScene();
    EXPECT_EQ(storedBalance(), 10);
}

TEST_F(DailyCoinsManagerTest, AGiftPaidAtStartWhileDailyCoinsFlyIsShownWithThem) {
    // The app component pays its first-run gift when it starts, a frame after the day
    // rule stored the daily coins; the counter shows it at once, the daily coins as they
    // land, and leaving early shows every coin.
    class FirstRunGift final : public engine::Component {
    public:
        // start() runs with the first frame, while the daily gift is stored during the load, so
        // this grant meets coins already held back.
        void start() override { CoinsHelper::upCoins(250); }
    };
    engine::Time::setNow({2026, 12, 23, 12, 0, 0});
    engine::ui::Text* label = nullptr;
    load("Menu", [&label](engine::Scene&) {
        GameObject* counter = GameObject::create("TextCoins");
        label = counter->addComponent<engine::ui::Text>();
        counter->addComponent<CoinsHelper>()->TextCoins = label;
        GameObject::create("App")->addComponent<FirstRunGift>();
        GameObject::create("Daily")->addComponent<DailyCoinsManager>();
    });
    // Ten coins are stored by now, but all of them are held, so the counter still says 0.
    EXPECT_EQ(label->text, "0");
    loop->frame();
    // The new grant adds to the shown count and leaves the hold alone: 260 stored less 10 held
    // gives 250.
    EXPECT_EQ(label->text, "250");
    runUntil(1.5);
    // Part of the daily coins have landed on top of the 250, so the count lies strictly between
    // the two totals.
    EXPECT_GT(std::stoi(label->text), 250);
    EXPECT_LT(std::stoi(label->text), 260);
    EXPECT_EQ(CoinsHelper::getCoins(), 260);
    leaveScene();
    // Leaving ends the hold, so nothing is kept back from the next scene's counter.
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    EXPECT_EQ(storedBalance(), 260);
}

} // namespace
