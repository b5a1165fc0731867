/*
 * Follows a rewarded video from the load request to the paid coins. The menu's button starts
 * switched off; the ad network answers as game time runs, a loaded video switches the button on, a
 * tap shows it, and a completed one pays 20 coins with a toast and loads the next. The network is
 * static state and the first load is asked for as the menu opens, so delays and failures have to
 * be set before showMenu. Log lines stand in as evidence where a request leaves no other trace.
 */
#include "coins/RewardedAdsButton.h"

#include "applib/AppParams.h"
#include "platform/ads/AdVideoScreen.h"
#include "platform/ads/AdsConfig.h"

#include "CoinsFixture.h"

namespace {

using coins::CoinsHelper;
using coins::RewardedAdsButton;
using engine::GameObject;
using platform::ads::AdNetwork;
using platform::ads::CompletionState;

// Taken from the ad settings, so the waits below follow when the delay is changed.
constexpr double kLoad = platform::ads::config::kLoadDelaySeconds;

class RewardedAdsButtonTest : public CoinsFixture {
protected:
    void SetUp() override {
        CoinsFixture::SetUp();
        // Two seconds long, so the waits of 2.1 seconds outlast a video and those of 0.5 stop in
        // the middle of one.
        AdNetwork::setVideoSeconds(2);
    }

    // A menu with a coin counter and the video button; the component is added after the
    // button, as the menu's layout does.
    RewardedAdsButton* showMenu(const std::string& name = "Menu") {
        RewardedAdsButton* ads = nullptr;
        load(name, [&](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* counter = GameObject::create("TextCoins", canvas);
            counter->addComponent<CoinsHelper>()->TextCoins = counter->addComponent<engine::ui::Text>();
            GameObject* video = GameObject::create("ButtonVideo", canvas);
            video->rect.size = {400, 200};
            video->localPosition = {0, -600, 0};
            video->addComponent<engine::ui::Image>();
            video->addComponent<engine::ui::Button>();
            ads = video->addComponent<RewardedAdsButton>();
        });
        return ads;
    }
    [[nodiscard]] static GameObject* button() { return scene().find("Canvas/ButtonVideo"); }
    // Looks the button up anew each time, so it speaks for the menu that is loaded now; one has to
    // be loaded.
    [[nodiscard]] static bool pressable() { return button()->getComponent<engine::ui::Button>()->interactable; }
    [[nodiscard]] static bool videoShowing() {
        return scene().find(platform::ads::AdVideoScreen::kRootName) != nullptr;
    }
    // The small extra lets the answer arrive on a frame after the delay has run out.
    void waitForLoad() { loop->runFor(kLoad + 0.05); }
    void skipVideo() { tap(scene().find(std::string(platform::ads::AdVideoScreen::kRootName) + "/ButtonSkip")); }
    // Counts over the whole test and not per menu. The load that follows a watched video writes no
    // such line, so this tells how many menus asked, not how many videos were loaded.
    [[nodiscard]] int loadsAsked() { return logCount("Loading Ad: Rewarded_Android"); }
};

TEST_F(RewardedAdsButtonTest, TheButtonWaitsForAVideo) {
    RewardedAdsButton* ads = showMenu();
    EXPECT_FALSE(pressable()) << "nothing to show yet";
    EXPECT_TRUE(AdNetwork::isInitialized());
    EXPECT_EQ(AdNetwork::gameId(), applib::AppParams::gameId);
    EXPECT_EQ(loadsAsked(), 1);
    tap(button());
    EXPECT_FALSE(videoShowing()) << "a press before the video is ready does nothing";
    waitForLoad();
    EXPECT_EQ(logCount("Ad Loaded: Rewarded_Android"), 1);
    EXPECT_TRUE(pressable());
    // The show is attached by the time the button can be pressed, and exactly once, so one press
    // means one video.
    EXPECT_EQ(ads->_showAdButton->onClick.listenerCount(), 1u);
}

TEST_F(RewardedAdsButtonTest, EachPhoneAsksForItsOwnPlacement) {
    struct Case {
        engine::RunningPlatform platform;
        const char* own;
        const char* other;
    };
    // The desktop player takes the Android placement, so the Android name comes up in two rows.
    const Case cases[] = {
        {engine::RunningPlatform::Android, "Rewarded_Android", "Rewarded_iOS"},
        {engine::RunningPlatform::IPhonePlayer, "Rewarded_iOS", "Rewarded_Android"},
        {engine::RunningPlatform::LinuxPlayer, "Rewarded_Android", "Rewarded_iOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        AdNetwork::reset();
        AdNetwork::setLoadDelay(100); // the own answer stays away
        engine::AppInfo::setPlatform(c.platform);
        // An earlier row may already have logged the same name, so the test compares with the
        // count from before this menu opened.
        const int asked = logCount(std::string("Loading Ad: ") + c.own);
        RewardedAdsButton* ads = showMenu(std::string("Menu ") + c.own);
        EXPECT_EQ(logCount(std::string("Loading Ad: ") + c.own), asked + 1);
        // The answers are handed to the component directly while the network's own is 100 seconds
        // away, so nothing else can switch the button on.
        ads->onAdLoaded(c.other);
        EXPECT_FALSE(pressable()) << "an answer for the other phone's placement";
        ads->onAdLoaded(c.own);
        EXPECT_TRUE(pressable());
    }
}

TEST_F(RewardedAdsButtonTest, AWatchedVideoPaysTwentyCoinsOnceAndLoadsTheNext) {
    CoinsHelper::saveCoins(5);
    showMenu();
    waitForLoad();
    tap(button());
    EXPECT_TRUE(videoShowing());
    EXPECT_FALSE(pressable()) << "one video per press";
    loop->runFor(2.1);
    EXPECT_FALSE(videoShowing());
    EXPECT_EQ(logCount("Rewarded Ad Completed"), 1);
    EXPECT_EQ(storedBalance(), 25);
    EXPECT_EQ(textAt("Canvas/TextCoins"), "25");
    EXPECT_EQ(textAt("CanvasToast/Toast/TextToast"), "+ 20");
    EXPECT_FALSE(pressable()) << "until the next video has loaded";
    EXPECT_EQ(loadsAsked(), 1) << "the reload writes no \"Loading Ad\" line";
    waitForLoad();
    // The first load and the one after the paid video: this second line is what shows that a
    // reload took place.
    EXPECT_EQ(logCount("Ad Loaded: Rewarded_Android"), 2);
    EXPECT_TRUE(pressable());
    loop->runFor(1.5);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr) << "the toast goes after 1.5 s";
    EXPECT_EQ(storedBalance(), 25);
}

TEST_F(RewardedAdsButtonTest, AfterSeveralVideosOnePressStillShowsOne) {
    RewardedAdsButton* ads = showMenu();
    for (int i = 1; i <= 3; ++i) {
        waitForLoad();
        tap(button());
        EXPECT_TRUE(videoShowing());
        tap(button()); // under the video: the press reaches the video, not the button
        loop->runFor(2.1);
        EXPECT_EQ(CoinsHelper::getCoins(), 20 * i);
    }
    // Had each load attached the show again, the third press would ask for several videos at once.
    // The listener count and the search for error lines below both watch for that.
    EXPECT_EQ(ads->_showAdButton->onClick.listenerCount(), 1u) << "the show is attached once";
    EXPECT_EQ(logCount("Rewarded Ad Completed"), 3);
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("Error showing"), std::string::npos) << line;
}

TEST_F(RewardedAdsButtonTest, ASkippedVideoPaysNothingAndTheButtonStaysOff) {
    CoinsHelper::saveCoins(5);
    showMenu();
    waitForLoad();
    tap(button());
    loop->runFor(0.5);
    skipVideo();
    // The video had 1.5 seconds left when it was skipped, so a completion that still arrived would
    // show up in the balance by now.
    loop->runFor(3);
    EXPECT_FALSE(videoShowing());
    EXPECT_EQ(storedBalance(), 5);
    EXPECT_EQ(scene().findWithTag("Toast"), nullptr);
    EXPECT_FALSE(pressable());
    EXPECT_EQ(logCount("Ad Loaded: Rewarded_Android"), 1) << "no new load after a skip";
}

TEST_F(RewardedAdsButtonTest, FailuresAreLoggedAndLeaveTheButtonOff) {
    struct Case {
        const char* why;
        bool failLoads;
        bool failShows;
        const char* line;
    };
    const Case cases[] = {
        {"load", true, false, "Error loading Ad Unit Rewarded_Android: NO_FILL - no ad to show (test switch)"},
        {"show", false, true,
         "Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - the video could not be played (test switch)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The reset drops the previous row's switches, and the new ones have to be in place before
        // the menu asks for its video.
        AdNetwork::reset();
        AdNetwork::setFailLoads(c.failLoads);
        AdNetwork::setFailShows(c.failShows);
        CoinsHelper::saveCoins(5);
        showMenu(std::string("Menu ") + c.why);
        waitForLoad();
        // When the load fails the button never comes on, so only the row with a failing show gets
        // as far as a press.
        if (c.failShows) {
            EXPECT_TRUE(pressable());
            tap(button());
        }
        loop->runFor(3);
        EXPECT_EQ(logCount(c.line), 1);
        EXPECT_FALSE(pressable());
        EXPECT_FALSE(videoShowing());
        EXPECT_EQ(CoinsHelper::getCoins(), 5);
    }
    EXPECT_EQ(loadsAsked(), 2) << "no retry in either case";
}

TEST_F(RewardedAdsButtonTest, AnswersThatAreNotACompletedOwnVideoPayNothing) {
    RewardedAdsButton* ads = showMenu();
    // Payment needs both a completed state and the component's own placement; these two calls each
    // have just one of them. Starting or clicking a video pays nothing either.
    ads->onShowComplete("Rewarded_iOS", CompletionState::Completed);
    ads->onShowComplete("Rewarded_Android", CompletionState::Skipped);
    ads->onShowStart("Rewarded_Android");
    ads->onShowClick("Rewarded_Android");
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
    EXPECT_EQ(loadsAsked(), 1);
    EXPECT_EQ(logCount("Rewarded Ad Completed"), 0);
}

TEST_F(RewardedAdsButtonTest, ADestroyedComponentLeavesNoClickActionAndHearsNothing) {
    RewardedAdsButton* ads = showMenu();
    waitForLoad();
    tap(button());
    // Taken from the button object, which stays; only the ad component is destroyed, so this
    // pointer can still be read afterwards.
    auto* b = button()->getComponent<engine::ui::Button>();
    ASSERT_EQ(b->onClick.listenerCount(), 1u);
    engine::Component::destroy(ads);
    // The removal takes effect with the frame, and the component has to take its click action off
    // the button as it goes.
    loop->frame();
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
    // Lets the running video finish, so its completion comes when the component that would have
    // paid is gone.
    loop->runFor(2.1);
    EXPECT_EQ(CoinsHelper::getCoins(), 0) << "the answer went to no one";
}

TEST_F(RewardedAdsButtonTest, LeavingTheMenuDuringAVideoPaysNothing) {
    showMenu();
    waitForLoad();
    tap(button());
    loop->runFor(0.5);
    leaveScene();
    // Longer than the rest of the video, so a late completion would have paid by now.
    loop->runFor(3);
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
    // The network must not go on counting the abandoned video as showing, as it is shared by the
    // menus that follow.
    EXPECT_FALSE(AdNetwork::isShowing());
}

} // namespace
