/*
 * Drives the menu, the back key, the on-screen buttons and the press triggers through the game
 * loop and checks where the player ends up and what is stored. A test registers or builds scenes,
 * pushes input, runs frames, and then reads the active scene, the preferences or the quit flag.
 * Pushed input takes effect in a frame, so each push is followed by one before the result is read.
 * Clock, preferences, quit flag, device language and debug flag are static state shared by the
 * tests, so what a test changes there has to be put back.
 */
#include "GameFixture.h"
#include "coins/CoinsHelper.h"
#include "coins/DailyCoinsManager.h"
#include "engine/Application.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServices.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/Scenes.h"
#include "screens/nav/AppStart.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"

namespace {

using screens::App;
using screens::BackButton;
using screens::ButtonPressEventTrigger;
using screens::LongPressEventTrigger;
using screens::SceneManagerTarvo;

class NavigationTest : public GameFixture {
protected:
    // The quit flag and the device language outlive a scene, so they are cleared here, or a test
    // that quits or sets a language would colour the next one.
    void TearDown() override {
        engine::Application::clearQuit();
        engine::AppInfo::setSystemLanguage("");
        GameFixture::TearDown();
    }
    // A scene with one object under a canvas, so pointer events can reach it.
    engine::GameObject* target(const std::string& scene) {
        // Filled through the reference captured by the builder, so it is valid only because the
        // builder has run by the time load returns.
        engine::GameObject* hit = nullptr;
        load(scene, [&hit](engine::Scene&) {
            auto* canvas = engine::GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            hit = engine::GameObject::create("Target", canvas);
            hit->rect.size = {400, 400};
            hit->addComponent<engine::ui::Image>();
        });
        return hit;
    }
    // Counts 60 frames to a second. Adding 0.5 before the cast rounds to the nearest frame, so 0.7
    // gives 42 even if the product falls a hair below it.
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            loop->frame();
    }
    static void registerEmpty(const std::string& name) {
        engine::SceneManager::registerScene(name, [](engine::Scene&) {});
    }
};

TEST_F(NavigationTest, FirstLaunchPaysTheGiftOnceAndSetsTheFlags) {
    engine::Time::setNow({2026, 12, 23, 12, 0, 0}); // both launches on one day
    screens::registerScenes();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    loop->frame();
    EXPECT_EQ(engine::Prefs::getInt("isFirstTime1", 0), 1);
    EXPECT_EQ(engine::Prefs::getInt("firts_time_coins_1", 0), 1);
    // Both gifts are stored; the daily coins are still on their way to the counter.
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 250 + coins::DailyCoinsManager::coinsToUp);
    // The label still shows the gift alone while the store already holds the gift plus coinsToUp.
    EXPECT_EQ(scene().find("Canvas/PanelCoins/TextCoins")->getComponent<engine::ui::Text>()->text, "250");
    EXPECT_FALSE(App::isFirstTime());
    EXPECT_FALSE(App::isFirstCoins());

    // A second launch the same day pays nothing more.
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    loop->frame();
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 250 + coins::DailyCoinsManager::coinsToUp);
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    loop->frame();
    EXPECT_EQ(coins::CoinsHelper::getCoins(), 250 + coins::DailyCoinsManager::coinsToUp);
}

// A store moved aside proves that the player started here before: its flags and coins
// are what could not be read, and paying the first-run gift again would be a second one.
TEST_F(NavigationTest, AStoreKeptAsideIsNoFirstRun) {
    // make prepares the folder before the store is opened, and gift is what the first menu must
    // pay on top of the daily coins. make is a plain function pointer, so its lambdas can't
    // capture anything.
    struct Case {
        const char* why;
        void (*make)(const std::filesystem::path& dir);
        int gift;
    };
    const Case cases[] = {
        {"a first start", [](const std::filesystem::path&) {}, App::kFirstRunGift},
        {"the store is damaged at this start",
         [](const std::filesystem::path& d) { writeFile(d / "prefs.sqlite", "not a database"); }, 0},
        {"it was moved aside at an earlier start that ended before the menu",
         [](const std::filesystem::path& d) { writeFile(d / "prefs.sqlite.bad-20261222-101500", "kept"); }, 0},
    };
    engine::Time::setNow({2026, 12, 23, 12, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        screens::registerScenes();
        TempDir folder;
        c.make(folder.path());
        // Opened only after make has run, because the damaged file or the one moved aside has to
        // be in the folder when the store starts.
        engine::Prefs::open(folder / "prefs.sqlite");
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
        loop->frame();
        // The daily coins are due in each of the three cases; the gift alone tells a first start
        // from a lost store.
        EXPECT_EQ(coins::CoinsHelper::getCoins(), c.gift + coins::DailyCoinsManager::coinsToUp);
        // The flags must be set even where no gift was paid. Otherwise the second load below, now
        // with a readable store, would look like a first run and pay it.
        EXPECT_FALSE(App::isFirstCoins()) << "the next start pays no gift either";
        EXPECT_FALSE(App::isFirstTime());
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
        loop->frame();
        EXPECT_EQ(coins::CoinsHelper::getCoins(), c.gift + coins::DailyCoinsManager::coinsToUp);
        // The scenes go first and then the store is closed, while its folder still exists: folder
        // is destroyed at the end of this pass, and the next pass opens a store in a new one.
        engine::SceneManager::reset();
        engine::Prefs::close();
    }
}

TEST_F(NavigationTest, FirstLanguageComesFromTheDeviceAndIsNeverReplaced) {
    engine::AppInfo::setSystemLanguage("de");
    writeResource("string", "tag\ten\tde\nmode_easy\tEasy\tLeicht\n");
    // Drops translations loaded earlier, so that the table just written is the one the menu reads.
    applib::Idioma::forgetTranslationsForTests();
    screens::registerScenes();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    EXPECT_EQ(engine::Prefs::getString("IDIOMA", ""), "de");
    // The very first menu is already in that language.
    EXPECT_EQ(scene().findPath("Canvas/Modes/ButtonEasy/Text")->getComponent<engine::ui::Text>()->text, "Leicht");

    // The device now speaks another language, but the stored "de" has to win over it at the second
    // load.
    engine::AppInfo::setSystemLanguage("es");
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    EXPECT_EQ(engine::Prefs::getString("IDIOMA", ""), "de");
}

TEST_F(NavigationTest, DebugSwitchFollowsTheScene) {
    core::Logs::isDebug = true;
    // The flag is true before the load, so reading false afterwards shows that App carried its own
    // isDebugTarvo over to the log switch.
    load("Quiet", [](engine::Scene&) { engine::GameObject::create("App")->addComponent<App>()->isDebugTarvo = false; });
    EXPECT_FALSE(core::Logs::isDebug);
    // Back to true for the tests that follow, as TearDown doesn't touch this flag.
    core::Logs::isDebug = true;
}

TEST_F(NavigationTest, BackKeyQuitsOrOpensTheScene) {
    struct Case {
        bool quit;
        const char* scene;
        bool expectQuit;
        const char* expectScene;
    };
    // The first two rows differ only in quit: with it set the key asks to quit and the scene stays
    // "Here", although a scene name is given; without it the same name is opened. The third row
    // shows that the name is followed and not fixed to the menu.
    const Case cases[] = {
        {true, "MainScene", true, "Here"},
        {false, "MainScene", false, "MainScene"},
        {false, "Elsewhere", false, "Elsewhere"},
    };
    for (const Case& c : cases) {
        // The first case leaves the quit request standing, and the second expects none.
        engine::Application::clearQuit();
        registerEmpty("MainScene");
        registerEmpty("Elsewhere");
        load("Here", [&c](engine::Scene&) {
            auto* back = engine::GameObject::create("Back")->addComponent<BackButton>();
            back->isQuitOnBack = c.quit;
            back->scene = c.scene;
        });
        loop->frame();
        engine::Input::pushKey(engine::Key::Escape);
        loop->frame();
        EXPECT_EQ(engine::Application::quitRequested(), c.expectQuit) << c.scene;
        EXPECT_EQ(engine::SceneManager::activeScene().name(), c.expectScene);
    }
}

// The menu quits on back; with a layer over it the key closes the layer instead, one
// press each, and the on-screen back button, if any, is no business of the layers.
TEST_F(NavigationTest, BackKeyClosesWhatLiesOverTheScreenFirst) {
    engine::GameObject* dialog = nullptr;
    load("Here", [&dialog](engine::Scene&) {
        auto* canvas = engine::GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        canvas->addComponent<BackButton>()->isQuitOnBack = true;
        dialog = engine::GameObject::create("Dialog", canvas);
        dialog->addComponent<platform::overlay::ClosesOnBack>();
    });
    loop->frame();
    engine::Input::pushKey(engine::Key::Escape);
    loop->frame();
    EXPECT_FALSE(engine::Application::quitRequested()) << "the dialog took the key";
    // The layer is switched off and not destroyed, so the pointer can still be read here. Being
    // inactive, it no longer takes the second press, which reaches BackButton.
    EXPECT_FALSE(dialog->activeSelf());
    engine::Input::pushKey(engine::Key::Escape);
    loop->frame();
    EXPECT_TRUE(engine::Application::quitRequested()) << "nothing over the screen: its own back action";
}

TEST_F(NavigationTest, TheMenuTurnsTheDebugLogOff) {
    core::Logs::isDebug = true;
    screens::registerScenes();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    EXPECT_FALSE(core::Logs::isDebug) << "a level's solution must not reach the log";
    // Checks the default of a bare App, apart from whatever the menu's builder sets on its own.
    EXPECT_FALSE(App{}.isDebugTarvo);
    core::Logs::isDebug = true;
}

TEST_F(NavigationTest, OnScreenBackButtonRunsTheBackAction) {
    registerEmpty("MainScene");
    engine::GameObject* button = nullptr;
    load("Here", [&button](engine::Scene&) {
        auto* canvas = engine::GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        button = engine::GameObject::create("ButtonBack", canvas);
        button->addComponent<engine::ui::Image>();
        auto* b = button->addComponent<engine::ui::Button>();
        // Neither scene nor isQuitOnBack is set, so the step to "MainScene" rests on the defaults
        // of BackButton. The button has to exist first, because its pointer is handed over here.
        canvas->addComponent<BackButton>()->ButtonBack = b;
    });
    tap(button);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "MainScene");
}

TEST_F(NavigationTest, ModeButtonStoresTheModeAndOpensTheGame) {
    screens::registerScenes();
    // Comes after registerScenes so that the empty builder is the one this name leads to, and the
    // tap needs no level list.
    registerEmpty("NumbersGameScene");
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    engine::GameObject* hard = scene().find("Canvas/Modes/ButtonHard");
    ASSERT_NE(hard, nullptr);
    tap(hard);
    EXPECT_EQ(screens::GamePref::getGameMode(), screens::GamePref::NUMBERS_NIVELLS_HARD);
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "NumbersGameScene");
}

TEST_F(NavigationTest, MenuButtonsNeitherOverlapNorLeaveTheCanvas) {
    // Signed out the sign-in button shows, signed in the two board buttons: both layouts.
    for (bool signedIn : {true, false}) {
        platform::gameservices::GameServices::reset();
        // Set before the menu loads, since the sign-in starts by itself and would otherwise be
        // answered the wrong way.
        platform::gameservices::GameServices::setRefuseSignIn(!signedIn);
        screens::registerScenes();
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
        for (int i = 0; i < 60; ++i)
            loop->frame(); // the automatic sign-in answers after a short delay
        ASSERT_NE(scene().findPath("Canvas/SignIn/ButtonSignIn"), nullptr);
        EXPECT_EQ(scene().findPath("Canvas/SignIn/ButtonSignIn")->activeInHierarchy(), !signedIn);
        // Rects are measured from the middle of the canvas, so its edges lie at plus and minus
        // half its size: a width of 1080 runs from -540 to 540.
        const engine::Vec2 canvas = engine::ui::Canvas::size();
        std::vector<engine::GameObject*> buttons;
        for (auto* b : scene().findPath("Canvas")->getComponentsInChildren<engine::ui::Button>())
            buttons.push_back(b->gameObject());
        // Without a minimum the loops below would pass on an empty or half-built menu.
        ASSERT_GE(buttons.size(), 6u) << signedIn;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect a = buttons[i]->worldRect();
            EXPECT_GE(a.x, -canvas.x / 2) << buttons[i]->path();
            EXPECT_LE(a.x + a.w, canvas.x / 2) << buttons[i]->path();
            EXPECT_GE(a.y, -canvas.y / 2) << buttons[i]->path();
            EXPECT_LE(a.y + a.h, canvas.y / 2) << buttons[i]->path();
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::Rect b = buttons[j]->worldRect();
                // Two rects are apart when one ends before the other begins on at least one axis.
                // Shared edges count as apart: a button from 0 to 100 and another from 100 to 200
                // pass.
                const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << buttons[i]->path() << " and " << buttons[j]->path();
            }
        }
    }
    // Ends the refused sign-in of the last pass, which would otherwise carry over to later tests.
    platform::gameservices::GameServices::reset();
}

TEST_F(NavigationTest, PressTriggerOpensItsSceneOnRelease) {
    registerEmpty("Next");
    engine::GameObject* t = target("Here");
    t->addComponent<ButtonPressEventTrigger>()->SceneName = "Next";
    loop->frame();
    const engine::Vec2 at = engine::ui::EventSystem::screenPosition(t);
    engine::Input::pushPointerDown(at);
    loop->frame();
    // A second frame gives a scene change wrongly asked for by the press time to happen before the
    // check.
    loop->frame();
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Here"); // the press alone does nothing
    engine::Input::pushPointerUp(at);
    loop->frame();
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "Next");
}

TEST_F(NavigationTest, LongPressFiresOnceAfterTheThreshold) {
    // hold is in seconds and lies on either side of the half-second threshold; fired is the number
    // of calls expected by the time the pointer is released.
    struct Case {
        double hold;
        bool slideOff;
        int fired;
    };
    const Case cases[] = {
        {0.4, false, 0},
        {0.6, false, 1},
        {2.0, false, 1}, // held on: no second firing
        {0.3, true, 0}, // slid off before the threshold
    };
    for (const Case& c : cases) {
        engine::GameObject* t = target("Press");
        auto* trigger = t->addComponent<LongPressEventTrigger>();
        int fired = 0;
        double firedAt = -1;
        trigger->onLongPress.addListener([&] {
            ++fired;
            firedAt = engine::Time::time();
        });
        loop->frame();
        const engine::Vec2 at = engine::ui::EventSystem::screenPosition(t);
        engine::Input::pushPointerMove(at);
        engine::Input::pushPointerDown(at);
        loop->frame();
        // Taken after the frame that handled the press, so the wait is measured from there. The
        // tolerance of 0.05 below is three frames at 60 a second.
        const double pressedAt = engine::Time::time();
        if (c.slideOff) {
            runFor(c.hold);
            engine::Input::pushPointerMove({1, 1});
            // The pointer stays down for 1.3 seconds in total, well past the threshold, so only
            // leaving the target can have kept the trigger from firing.
            runFor(1.0);
        } else {
            runFor(c.hold);
        }
        engine::Input::pushPointerUp(at);
        loop->frame();
        EXPECT_EQ(fired, c.fired) << c.hold;
        if (c.fired == 1) {
            EXPECT_NEAR(firedAt - pressedAt, 0.5, 0.05) << c.hold;
        }
    }
}

TEST_F(NavigationTest, NewPressStartsAgain) {
    engine::GameObject* t = target("Press");
    auto* trigger = t->addComponent<LongPressEventTrigger>();
    int fired = 0;
    trigger->onLongPress.addListener([&] { ++fired; });
    loop->frame();
    const engine::Vec2 at = engine::ui::EventSystem::screenPosition(t);
    for (int press = 0; press < 2; ++press) {
        engine::Input::pushPointerMove(at);
        engine::Input::pushPointerDown(at);
        // 42 frames, past the threshold on each press. As one press fires once, a count of 2 shows
        // that the release made the trigger ready again.
        runFor(0.7);
        engine::Input::pushPointerUp(at);
        loop->frame();
    }
    EXPECT_EQ(fired, 2);
}

TEST_F(NavigationTest, StandInScreensWriteScoresAsTheGameDoes) {
    screens::registerScenes();
    const std::pair<const char*, const char*> cases[] = {{"en", "10,298"}, {"es", "10.298"}, {"ru", "10.298"}};
    for (const auto& [language, text] : cases) {
        // standInNumber takes no language, so it is chosen through the stored setting, while
        // scoreCulture gets it as an argument.
        engine::Prefs::setString("IDIOMA", language);
        EXPECT_EQ(platform::standInNumber(10298), text) << language;
        // Holds the two formatters together; the fixed text above also catches both of them
        // changing in the same way.
        EXPECT_EQ(platform::standInNumber(10298), screens::CanvasGameNumbers::scoreCulture(10298, language));
    }
}

} // namespace
