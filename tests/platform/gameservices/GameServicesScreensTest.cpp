#include "gameservices/GameServicesFixture.h"

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "platform/gameservices/GameServicesScreens.h"

#include <climits>

namespace {

using namespace gameservicestest;
using engine::GameObject;
using gs::GameServices;
using gs::GameServicesScreens;

class GameServicesScreensTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        // A full-screen button of the game, under wherever the services' screen opens.
        GameObject* canvas = GameObject::create("GameCanvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* under = GameObject::create("GameButton", canvas);
        under->rect.stretch = true;
        under->addComponent<engine::ui::Image>();
        under->addComponent<engine::ui::Button>()->onClick.addListener([this] { ++gameClicks; });
        loop->frame();
    }
    // A press and release at the object's place on screen, through the real input path.
    void tap(const GameObject* o) {
        ASSERT_NE(o, nullptr);
        tapAt(engine::ui::EventSystem::screenPosition(o));
    }
    void tapAt(engine::Vec2 screen) {
        engine::Input::pushPointerDown(screen);
        engine::Input::pushPointerUp(screen);
        loop->frame();
    }
    GameObject* find(const std::string& path) const {
        GameObject* root = GameServicesScreens::root();
        return root ? root->findChild(path) : nullptr;
    }
    std::string text(const std::string& path) const {
        GameObject* o = find(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    int gameClicks = 0;
};

TEST_F(GameServicesScreensTest, NoScreenOpensWhileSignedOut) {
    EXPECT_FALSE(GameServices::showLeaderboardsUI());
    EXPECT_FALSE(GameServices::showLeaderboardUI(cfg::leaderboard_easy));
    EXPECT_FALSE(GameServices::showAchievementsUI());
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
}

TEST_F(GameServicesScreensTest, TheBoardListShowsThePlayersEntriesAndOpensABoard) {
    ASSERT_TRUE(signIn());
    const std::int64_t score = cfg::kBoards[0].rivals[3].value + 1;   // fourth on easy
    ASSERT_EQ(report(score, cfg::leaderboard_easy), true);
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    loop->frame();

    GameObject* root = engine::SceneManager::activeScene().find(GameServicesScreens::kRootName);
    ASSERT_EQ(root, GameServicesScreens::root());
    EXPECT_EQ(root->getComponent<engine::ui::Canvas>()->sortingOrder, GameServicesScreens::kSortingOrder);
    EXPECT_EQ(text("Panel/Title"), "Leaderboards");
    for (const cfg::Board& b : cfg::kBoards)
        EXPECT_EQ(text("Panel/Board" + std::string(b.title) + "/Name"), b.title);
    EXPECT_EQ(text("Panel/BoardEasy/Value"), "Level " + std::to_string(score));
    EXPECT_EQ(text("Panel/BoardEasy/Rank"), "#4");
    EXPECT_EQ(text("Panel/BoardGlobal/Value"), "No score yet");
    EXPECT_EQ(text("Panel/BoardGlobal/Rank"), "");

    tap(find("Panel/BoardEasy"));
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Easy");
    EXPECT_EQ(text("Panel/Row4/Name"), cfg::kPlayerName);
    EXPECT_EQ(text("Panel/Row4/Rank"), "#4");
    EXPECT_EQ(text("Panel/Row1/Name"), cfg::kBoards[0].rivals[0].name);
    EXPECT_EQ(text("Panel/Row7/Rank"), "#7");
    EXPECT_EQ(find("Panel/Row8"), nullptr);
    EXPECT_EQ(text("Panel/Note"), "");
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(GameServicesScreensTest, ABoardWithoutThePlayerSaysSo) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardUI(cfg::leaderboard_global));
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Global");
    EXPECT_EQ(text("Panel/Row1/Value"), GameServicesScreens::groupThousands(cfg::kBoards[4].rivals[0].value));
    EXPECT_EQ(find("Panel/Row7"), nullptr);
    EXPECT_EQ(text("Panel/Note"), "You have no score on this board yet");
    EXPECT_FALSE(GameServices::showLeaderboardUI("T6LB00000000000099"));
}

TEST_F(GameServicesScreensTest, TheAchievementScreenShowsEachState) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(increment(cfg::achievement_easy, 3), true);
    ASSERT_EQ(progress(cfg::achievement_50_levels, 100), true);
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    EXPECT_EQ(text("Panel/Title"), "Achievements");
    EXPECT_EQ(text("Panel/Summary"), "1 of 9 unlocked");
    EXPECT_EQ(text("Panel/Achievement1/Name"), cfg::kAchievements[0].name);
    EXPECT_EQ(text("Panel/Achievement1/State"), "3 / " + std::to_string(cfg::kAchievements[0].totalSteps));
    EXPECT_EQ(text("Panel/Achievement2/State"), "0 / " + std::to_string(cfg::kAchievements[1].totalSteps));
    EXPECT_EQ(text("Panel/Achievement5/State"), "Unlocked");
    EXPECT_EQ(text("Panel/Achievement9/State"), "Locked");
    EXPECT_EQ(text("Panel/Achievement9/Description"), cfg::kAchievements[8].description);
}

TEST_F(GameServicesScreensTest, TheScreenTakesEveryTapUntilClosed) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    tapAt({5, 5});                    // the shade in a corner, over the game's button
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(GameServicesScreens::isOpen());

    tap(find("Panel/ButtonClose"));
    EXPECT_FALSE(GameServicesScreens::isOpen());
    loop->frame();
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
    EXPECT_NE(engine::SceneManager::activeScene().find("SceneThing"), nullptr);
    tapAt({5, 5});
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(GameServicesScreensTest, OneScreenAtATimeAndSigningOutClosesIt) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    loop->frame();
    ASSERT_TRUE(GameServices::showAchievementsUI());
    loop->frame();
    int roots = 0;
    for (GameObject* o : engine::SceneManager::activeScene().rootObjects())
        roots += o->name == GameServicesScreens::kRootName ? 1 : 0;
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(text("Panel/Title"), "Achievements");
    GameServices::signOut();
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_EQ(engine::SceneManager::activeScene().find(GameServicesScreens::kRootName), nullptr);
}

TEST_F(GameServicesScreensTest, TheScreenEndsWithItsScene) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(GameServices::showLeaderboardsUI());
    engine::SceneManager::registerScene("Next", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Next");
    loop->frame();
    EXPECT_FALSE(GameServicesScreens::isOpen());
    EXPECT_TRUE(GameServices::showLeaderboardsUI());   // and opens again over the new one
    loop->frame();
    EXPECT_EQ(GameServicesScreens::root()->scene()->name(), "Next");
}

struct GroupCase {
    std::int64_t value;
    const char* text;
};
const GroupCase kGroups[] = {
    {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
    {LLONG_MIN, "-9,223,372,036,854,775,808"},
};

TEST(GameServicesScreensFormat, ValuesAreGroupedInThousands) {
    for (const GroupCase& c : kGroups)
        EXPECT_EQ(GameServicesScreens::groupThousands(c.value), c.text) << c.value;
}

} // namespace
