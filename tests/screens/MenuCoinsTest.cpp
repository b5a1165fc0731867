// The daily gift and the video button as the menu carries them.
#include "coins/CoinsHelper.h"
#include "engine/MainThreadQueue.h"
#include "platform/DelayedCalls.h"
#include "platform/ads/AdNetwork.h"
#include "screens/scenes/SceneBuilders.h"

#include "GameFixture.h"

namespace {

using coins::CoinsHelper;
using platform::ads::AdNetwork;

// Opens the real main scene at a chosen calendar date, then advances it frame by frame. The date
// set by openMenu decides which gifts are due, while the waits run on game time, which carries on
// across scene changes within a test.
class MenuCoinsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        writeResource("string", "tag\ten\ndaily_coins\tDaily gift: {n} coins!\nwatch_video\tWatch a video\n"
                                "video_reward\t+{n} coins\n");
        // The queue, the delayed calls and the ad network are process-wide, so work left over from
        // an earlier test would otherwise run inside this one's frames.
        engine::MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        AdNetwork::reset();
        AdNetwork::setVideoSeconds(2);
        screens::scenes::registerMainScene();
        CoinsHelper::forgetHeldCoinsForTests();
    }
    void TearDown() override {
        AdNetwork::reset();
        platform::DelayedCalls::clear();
        GameFixture::TearDown();
    }
    void openMenu(const engine::LocalDateTime& when) {
        engine::Time::setNow(when);
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    }
    // Here t is an absolute game time, not a duration. Later calls in one test therefore need
    // growing values, as in 4, 8, 12; a time already passed runs no frame.
    void runUntil(double t) {
        while (engine::Time::time() < t)
            loop->frame();
    }
    // loadScene only asks for the change, so the frame after it is needed before the menu is
    // really gone.
    void leaveMenu() {
        engine::SceneManager::registerScene("Elsewhere", [](engine::Scene&) {});
        engine::SceneManager::loadScene("Elsewhere");
        loop->frame();
    }
    [[nodiscard]] static std::string coinLabel() {
        return scene().find("Canvas/PanelCoins/TextCoins")->getComponent<engine::ui::Text>()->text;
    }
};

TEST_F(MenuCoinsTest, TheFirstLaunchPaysTheFirstRunGiftAndTheDailyGift) {
    openMenu({2026, 12, 23, 10, 0, 0});
    EXPECT_NE(scene().find("CanvasToastDailyCoins"), nullptr);
    runUntil(4);
    // 250 from the first run plus 10 from the daily gift.
    EXPECT_EQ(CoinsHelper::getCoins(), 260);
    EXPECT_EQ(coinLabel(), "260") << "the coins flew into the menu's counter";
}

TEST_F(MenuCoinsTest, LeavingTheFirstMenuEarlyStillPaysBothGifts) {
    openMenu({2026, 12, 23, 10, 0, 0});
    runUntil(1.5);
    // The stored total is ahead of the label: the gift is saved at once, and the counter catches
    // up as the coins land.
    EXPECT_LT(std::stoi(coinLabel()), 260) << "daily coins still in flight";
    EXPECT_EQ(CoinsHelper::getCoins(), 260) << "but stored";
    leaveMenu();
    EXPECT_EQ(CoinsHelper::getCoins(), 260);
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
}

TEST_F(MenuCoinsTest, TheNextDayPaysTheDailyGiftAlone) {
    openMenu({2026, 12, 23, 10, 0, 0});
    runUntil(4);
    leaveMenu();
    // Only 22 hours after the first visit, yet a gift is due: the calendar date counts, not a full
    // day elapsed. 260 becomes 270.
    openMenu({2026, 12, 24, 8, 0, 0});
    runUntil(8);
    EXPECT_EQ(coinLabel(), "270");
    leaveMenu();
    // Twelve hours on but still the 24th, so there is no toast and the total stays at 270.
    openMenu({2026, 12, 24, 20, 0, 0});
    EXPECT_EQ(scene().find("CanvasToastDailyCoins"), nullptr);
    runUntil(12);
    EXPECT_EQ(CoinsHelper::getCoins(), 270);
}

TEST_F(MenuCoinsTest, AVideoWatchedFromTheMenuPaysTwenty) {
    openMenu({2026, 12, 23, 10, 0, 0});
    runUntil(4); // the daily toast has gone
    tap(scene().find("Canvas/ButtonVideo"));
    EXPECT_TRUE(AdNetwork::isShowing());
    // Just past the two seconds set for the video in SetUp, so the reward of 20 takes 260 to 280.
    loop->runFor(2.1);
    EXPECT_EQ(coinLabel(), "280");
    EXPECT_EQ(scene().find("CanvasToast/Toast/TextToast")->getComponent<engine::ui::Text>()->text, "+ 20");
}

TEST_F(MenuCoinsTest, TheVideoButtonSitsBelowTheModesInsideTheCanvas) {
    openMenu({2026, 12, 23, 10, 0, 0});
    loop->frame();
    // World rectangles are measured from the canvas centre with y growing upwards, so the limits
    // are plus and minus half the canvas size, and "below" means that the button's top edge has a
    // smaller y than the modes' bottom edge.
    const engine::Rect video = scene().find("Canvas/ButtonVideo")->worldRect();
    const engine::Vec2 canvas = engine::ui::Canvas::size();
    EXPECT_GE(video.x, -canvas.x / 2);
    EXPECT_LE(video.x + video.w, canvas.x / 2);
    EXPECT_GE(video.y, -canvas.y / 2);
    const engine::Rect modes = scene().find("Canvas/Modes/ButtonInsane")->worldRect();
    EXPECT_LT(video.y + video.h, modes.y);
}

} // namespace
