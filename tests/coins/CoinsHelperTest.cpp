/*
 * Checks the coin balance from two sides: what the store file holds after a change, and what the
 * on-screen label shows, which lags behind by the coins still held as in flight. Tests open a
 * scene through counterScreen, change the balance through CoinsHelper's static calls, then compare
 * the label with storedBalance, which reopens the file. Held coins outlive a scene, so a hold
 * taken on one screen still lowers the count on the next until it is released. The last tests tie
 * that release to a screen being disabled or its scene being left.
 */
#include "coins/CoinsHelper.h"

#include "GameFixture.h"

#include <climits>

namespace {

using coins::CoinsHelper;
using engine::GameObject;
using engine::ui::Text;

// A screen that grants coins and lets them fly in: stored at once, shown as they land,
// the rest shown when it goes.
class GrantingScreen final : public engine::Component {
public:
    // Kept from the grant until the screen goes, because a release frees only the coins of the
    // hold it is given.
    coins::CoinsHold held;
    // Stores first, then holds, so with a balance of 40 and 10 granted the label goes to 50 and
    // back to 40 within one call. Meant for one grant per screen: a second would replace held, and
    // onDisable would release only the later coins.
    void grant(int coins) {
        CoinsHelper::upCoins(coins);
        held = CoinsHelper::holdCoins(coins);
    }
    // Runs when the object is switched off and also when its scene is left. Coins that have landed
    // are no longer in the hold, so releasing after a full landing adds nothing.
    void onDisable() override { CoinsHelper::releaseCoins(held); }
};

class CoinsHelperTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Holds live outside both scene and store, so one left open by an earlier test would lower
        // every count shown here.
        CoinsHelper::forgetHeldCoinsForTests();
    }
    // A screen with a coin counter; returns its label.
    Text* counterScreen(const std::string& name) {
        Text* label = nullptr;
        load(name, [&](engine::Scene&) {
            GameObject* counter = GameObject::create("TextCoins");
            label = counter->addComponent<Text>();
            // No balance can produce this text, so a number read later proves that the counter
            // wrote it.
            label->setText("?");
            counter->addComponent<CoinsHelper>()->TextCoins = label;
        });
        // The label belongs to the loaded scene, so the pointer is good only until the next load.
        return label;
    }
    // The balance as a fresh open of the store file reads it.
    int storedBalance() {
        // Reopening makes the read come from the file and not from values kept in memory. The
        // default of -999 tells a missing key from a stored 0.
        engine::Prefs::close();
        engine::Prefs::open(dir / "prefs.sqlite");
        return engine::Prefs::getInt("game_coins", -999);
    }
    [[nodiscard]] static std::string toastText() {
        GameObject* label = scene().find("CanvasToast/Toast/TextToast");
        return label ? label->getComponent<Text>()->text : "<no toast>";
    }
};

TEST_F(CoinsHelperTest, AFreshInstallHasNoCoins) {
    Text* label = counterScreen("S");
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
    EXPECT_EQ(CoinsHelper::getCoinsString(), "0");
    EXPECT_EQ(label->text, "0") << "a new counter shows the balance at once";
}

TEST_F(CoinsHelperTest, UpCoinsAddsOnlyPositiveAmounts) {
    struct Case {
        const char* why;
        int balance;
        int up;
        int after;
    };
    // In the fifth row INT_MAX - 5 plus 10 passes the limit by 5. Plain int addition would be
    // undefined there, so the sum has to be limited before it is stored.
    const Case cases[] = {
        {"three more", 7, 3, 10},
        {"nothing", 7, 0, 7},
        {"a negative amount changes nothing", 7, -5, 7},
        {"from an overdrawn balance", -10, 25, 15},
        {"stops at the 32-bit limit instead of wrapping", INT_MAX - 5, 10, INT_MAX},
        {"at the limit already", INT_MAX, 1, INT_MAX},
    };
    Text* label = counterScreen("S");
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(c.balance);
        // saveCoins leaves the label alone, so this marker survives unless upCoins writes. That is
        // how the rows with 0 and -5 show that a refused amount does not even refresh the counter.
        label->setText("untouched");
        CoinsHelper::upCoins(c.up);
        EXPECT_EQ(storedBalance(), c.after) << c.why;
        EXPECT_EQ(label->text, c.up > 0 ? std::to_string(c.after) : "untouched") << c.why;
    }
}

TEST_F(CoinsHelperTest, DownCoinsStopsAtThe32BitLimits) {
    struct Case {
        const char* why;
        int balance;
        int down;
        int after;
    };
    // The last row takes away INT_MIN, which means adding 2147483648, one more than INT_MAX.
    // Negating the amount as an int would already overflow.
    const Case cases[] = {
        {"below the lowest balance", INT_MIN + 5, 10, INT_MIN},
        {"a negative amount adds, up to the highest", INT_MAX - 1, -5, INT_MAX},
        {"the lowest amount taken from 0", 0, INT_MIN, INT_MAX},
    };
    Text* label = counterScreen("S");
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(c.balance);
        CoinsHelper::downCoins(c.down);
        EXPECT_EQ(storedBalance(), c.after) << c.why;
        EXPECT_EQ(label->text, std::to_string(c.after)) << c.why;
    }
}

TEST_F(CoinsHelperTest, DownCoinsHasNoCheckOfItsOwn) {
    Text* label = counterScreen("S");
    CoinsHelper::saveCoins(20);
    // haveCoins is inclusive: 20 coins cover a price of 20. Callers have to ask it first, since
    // downCoins goes straight on to 20 - 30 = -10.
    EXPECT_FALSE(CoinsHelper::haveCoins(30));
    EXPECT_TRUE(CoinsHelper::haveCoins(20));
    CoinsHelper::downCoins(30);
    EXPECT_EQ(storedBalance(), -10);
    EXPECT_EQ(label->text, "-10");
    CoinsHelper::saveCoins(30);
    EXPECT_TRUE(CoinsHelper::haveCoins(30));
    EXPECT_EQ(label->text, "-10") << "saveCoins leaves the label alone";
}

TEST_F(CoinsHelperTest, RewardsWithAToast) {
    Text* label = counterScreen("S");
    auto* screen = GameObject::create("Screen")->addComponent<engine::Component>();
    CoinsHelper::saveCoins(5);
    CoinsHelper::upCoins(screen, 20);
    EXPECT_EQ(storedBalance(), 25);
    EXPECT_EQ(label->text, "25");
    loop->frame();
    EXPECT_EQ(toastText(), "+ 20");
    // Still up after 1.4 seconds and gone after 1.6, which brackets the toast's life without
    // relying on an exact frame.
    loop->runFor(1.4);
    EXPECT_EQ(toastText(), "+ 20");
    loop->runFor(0.2);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr);

    CoinsHelper::downCoins(screen, 10);
    loop->frame();
    EXPECT_EQ(toastText(), "- 10");
    EXPECT_EQ(storedBalance(), 15);
}

TEST_F(CoinsHelperTest, TheSharedLabelIsTheLastCounterAndMayBeGone) {
    // Both counters live in the same scene, so the first label is still valid when it is compared
    // below.
    Text* first = counterScreen("A");
    Text* second = nullptr;
    GameObject* counter = GameObject::create("Second");
    second = counter->addComponent<Text>();
    // Wired before it wakes, as a scene builder wires it.
    counter->addComponent<CoinsHelper>([&](CoinsHelper& purse) { purse.TextCoins = second; });
    EXPECT_EQ(second->text, "0");
    CoinsHelper::upCoins(4);
    EXPECT_EQ(second->text, "4");
    EXPECT_EQ(first->text, "0") << "only the counter made last follows the balance";

    load("NoCounter", [](engine::Scene&) {});
    EXPECT_EQ(CoinsHelper::sharedLabel(), nullptr) << "the label went with its scene";
    // The store has 4 coins from the second counter, so 4 + 6 - 1 gives the 9 that the counter in
    // B picks up.
    CoinsHelper::upCoins(6);
    CoinsHelper::downCoins(1);
    EXPECT_EQ(storedBalance(), 9) << "the balance is stored without a label";

    Text* third = counterScreen("B");
    EXPECT_EQ(third->text, "9");
}

TEST_F(CoinsHelperTest, HeldCoinsAreStoredAtOnceAndShownAsTheyLand) {
    Text* label = counterScreen("S");
    CoinsHelper::saveCoins(40);
    CoinsHelper::upCoins(10);
    const coins::CoinsHold hold = CoinsHelper::holdCoins(10);
    EXPECT_EQ(storedBalance(), 50) << "a kill now loses nothing";
    EXPECT_EQ(label->text, "40");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 10);
    for (int i = 0; i < 3; ++i)
        CoinsHelper::showCoin(hold);
    // The shown count is the balance minus what is still held: 50 - 7 = 43. After 20 more coins it
    // is 70 - 7 = 63, and the release frees the last 7 to reach 70.
    EXPECT_EQ(label->text, "43");
    EXPECT_EQ(CoinsHelper::getCoins(), 50) << "landing stores nothing more";

    CoinsHelper::upCoins(20); // another grant while coins fly keeps the flight
    EXPECT_EQ(label->text, "63");
    CoinsHelper::releaseCoins(hold);
    EXPECT_EQ(label->text, "70");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);

    // Late landings and a second release show nothing more: the count never passes the
    // balance nor goes below no coins in flight.
    CoinsHelper::showCoin(hold);
    CoinsHelper::releaseCoins(hold);
    CoinsHelper::showCoin(nullptr);
    CoinsHelper::releaseCoins(nullptr);
    EXPECT_EQ(label->text, "70");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    EXPECT_EQ(storedBalance(), 70);
}

TEST_F(CoinsHelperTest, EachHoldReleasesOnlyItsOwnCoins) {
    Text* label = counterScreen("S");
    CoinsHelper::saveCoins(100);
    // Nothing is granted here, as a hold changes only the shown count: 100 - 10 - 5 = 85.
    const coins::CoinsHold daily = CoinsHelper::holdCoins(10);
    const coins::CoinsHold reward = CoinsHelper::holdCoins(5);
    const coins::CoinsHold none = CoinsHelper::holdCoins(0);
    const coins::CoinsHold negative = CoinsHelper::holdCoins(-3);
    EXPECT_EQ(label->text, "85");
    CoinsHelper::showCoin(none);
    CoinsHelper::releaseCoins(negative);
    EXPECT_EQ(label->text, "85") << "an empty hold shows no coin of the others";
    // One of reward's 5 coins lands, giving 86. Releasing daily adds its 10 for 96, and reward's
    // other 4 complete the 100.
    CoinsHelper::showCoin(reward);
    CoinsHelper::releaseCoins(daily);
    EXPECT_EQ(label->text, "96");
    CoinsHelper::releaseCoins(reward);
    EXPECT_EQ(label->text, "100");

    const coins::CoinsHold open = CoinsHelper::holdCoins(7);
    Text* again = counterScreen("Again");
    EXPECT_EQ(again->text, "93") << "a counter made during a flight shows it too";
    CoinsHelper::releaseCoins(open);
    EXPECT_EQ(again->text, "100");
}

TEST_F(CoinsHelperTest, TheShownCountStopsAtTheLowestBalance) {
    Text* label = counterScreen("S");
    CoinsHelper::saveCoins(INT_MIN + 3);
    // INT_MIN + 3 minus 10 would fall 7 below the lowest int. Only the shown value is limited; the
    // hold keeps its full 10, so the release comes back to exactly INT_MIN + 3.
    const coins::CoinsHold hold = CoinsHelper::holdCoins(10);
    EXPECT_EQ(CoinsHelper::getShownCoins(), INT_MIN);
    EXPECT_EQ(label->text, std::to_string(INT_MIN));
    CoinsHelper::releaseCoins(hold);
    EXPECT_EQ(label->text, std::to_string(INT_MIN + 3));
}

TEST_F(CoinsHelperTest, CompletionRuleShowsWhatIsStillFlyingWhenTheScreenGoes) {
    struct Case {
        const char* why;
        int balance;
        int granted;
        int landed;
        int shownBefore;
    };
    const Case cases[] = {
        {"left after 3 of 10 coins", 40, 10, 3, 43},
        {"every coin landed", 40, 10, 10, 50},
        {"nothing granted", 40, 0, 0, 40},
    };
    for (const Case& c : cases) {
        // Saved before the counter is made, because a new counter reads the balance while a later
        // saveCoins would not reach its label.
        CoinsHelper::saveCoins(c.balance);
        Text* label = counterScreen(std::string("Results ") + c.why);
        auto* screen = GameObject::create("Results")->addComponent<GrantingScreen>();
        screen->grant(c.granted);
        for (int i = 0; i < c.landed; ++i)
            CoinsHelper::showCoin(screen->held);
        EXPECT_EQ(label->text, std::to_string(c.shownBefore)) << c.why;
        screen->gameObject()->setActive(false);
        EXPECT_EQ(label->text, std::to_string(c.balance + c.granted)) << c.why;
        EXPECT_EQ(storedBalance(), c.balance + c.granted) << c.why;
    }
}

TEST_F(CoinsHelperTest, CompletionRuleAlsoRunsWhenTheSceneIsLeft) {
    CoinsHelper::saveCoins(40);
    // This scene has no counter, so the release on leaving is visible only in coinsInFlight and in
    // the next counter, which would show 40 if the 10 coins were still held.
    load("Results", [](engine::Scene&) { GameObject::create("Results")->addComponent<GrantingScreen>()->grant(10); });
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 10);
    engine::SceneManager::registerScene("Menu", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Menu");
    loop->frame();
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    Text* label = counterScreen("Counter");
    EXPECT_EQ(label->text, "50");
    EXPECT_EQ(storedBalance(), 50);
}

} // namespace
