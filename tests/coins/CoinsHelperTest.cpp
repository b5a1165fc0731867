#include "coins/CoinsHelper.h"

#include "GameFixture.h"

namespace {

using coins::CoinsHelper;
using engine::GameObject;
using engine::ui::Text;

// A screen that promised coins arriving one by one, paying what is missing when it goes.
class PromisingScreen final : public engine::Component {
public:
    int finishCoins = 0;
    void onDisable() override { CoinsHelper::completeCoins(finishCoins); }
};

class CoinsHelperTest : public GameFixture {
protected:
    // A screen with a coin counter; returns its label.
    Text* counterScreen(const std::string& name) {
        Text* label = nullptr;
        load(name, [&](engine::Scene&) {
            GameObject* counter = GameObject::create("TextCoins");
            label = counter->addComponent<Text>();
            label->setText("?");
            counter->addComponent<CoinsHelper>()->TextCoins = label;
        });
        return label;
    }
    // The balance as a fresh open of the store file reads it.
    int storedBalance() {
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
    struct Case { const char* why; int balance; int up; int after; };
    const Case cases[] = {
        {"three more", 7, 3, 10},
        {"nothing", 7, 0, 7},
        {"a negative amount changes nothing", 7, -5, 7},
        {"from an overdrawn balance", -10, 25, 15},
    };
    Text* label = counterScreen("S");
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(c.balance);
        label->setText("untouched");
        CoinsHelper::upCoins(c.up);
        EXPECT_EQ(storedBalance(), c.after) << c.why;
        EXPECT_EQ(label->text, c.up > 0 ? std::to_string(c.after) : "untouched") << c.why;
    }
}

TEST_F(CoinsHelperTest, DownCoinsHasNoCheckOfItsOwn) {
    Text* label = counterScreen("S");
    CoinsHelper::saveCoins(20);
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
    Text* first = counterScreen("A");
    Text* second = nullptr;
    engine::SceneManager::build([&] {   // wired before it wakes, as a scene builder does
        GameObject* counter = GameObject::create("Second");
        second = counter->addComponent<Text>();
        counter->addComponent<CoinsHelper>()->TextCoins = second;
    });
    EXPECT_EQ(second->text, "0");
    CoinsHelper::upCoins(4);
    EXPECT_EQ(second->text, "4");
    EXPECT_EQ(first->text, "0") << "only the counter made last follows the balance";

    load("NoCounter", [](engine::Scene&) {});
    EXPECT_EQ(CoinsHelper::sharedLabel(), nullptr) << "the label went with its scene";
    CoinsHelper::upCoins(6);
    CoinsHelper::downCoins(1);
    EXPECT_EQ(storedBalance(), 9) << "the balance is stored without a label";

    Text* third = counterScreen("B");
    EXPECT_EQ(third->text, "9");
}

TEST_F(CoinsHelperTest, CompletionRulePaysWhatIsStillMissingWhenTheScreenGoes) {
    struct Case { const char* why; int balance; int promised; int landed; int after; };
    const Case cases[] = {
        {"left after 3 of 10 coins", 40, 10, 3, 50},
        {"every coin landed", 40, 10, 10, 50},
        {"nothing promised", 40, -1, 0, 40},
    };
    for (const Case& c : cases) {
        CoinsHelper::saveCoins(c.balance);
        Text* label = counterScreen(std::string("Results ") + c.why);
        auto* screen = GameObject::create("Results")->addComponent<PromisingScreen>();
        // finishCoins stays 0 when nothing was promised.
        screen->finishCoins = c.promised < 0 ? 0 : CoinsHelper::getCoins() + c.promised;
        for (int i = 0; i < c.landed; ++i)
            CoinsHelper::upCoins(1);
        screen->gameObject()->setActive(false);
        EXPECT_EQ(label->text, std::to_string(c.after)) << c.why;
        EXPECT_EQ(storedBalance(), c.after) << c.why;
    }
}

TEST_F(CoinsHelperTest, CompletionRuleAlsoRunsWhenTheSceneIsLeft) {
    CoinsHelper::saveCoins(40);
    load("Results", [](engine::Scene&) {
        GameObject::create("Results")->addComponent<PromisingScreen>()->finishCoins = 50;
    });
    CoinsHelper::upCoins(1);
    engine::SceneManager::registerScene("Menu", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Menu");
    loop->frame();
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(storedBalance(), 50);
}

} // namespace
