// Where toasts sit on the real screens: over nothing the player can press, nor the coin
// counter the gifts fly to, on a backing that keeps their text readable.
#include "GameFixture.h"
#include "applib/CanvasToast.h"
#include "applib/Util.h"
#include "coins/CoinsHelper.h"
#include "platform/DelayedCalls.h"
#include "platform/gameservices/GameServices.h"
#include "screens/CanvasGameLevel.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/GamePref.h"
#include "screens/Scenes.h"
#include "screens/WinRecord.h"
#include "screens/nav/SceneManagerTarvo.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::ui::EventSystem;
using screens::SceneManagerTarvo;

// The comparisons are strict, so rectangles that only share an edge do not overlap: with one
// spanning 0 to 10 and the next starting at 10, 10 < 10 is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Runs each case at several screen sizes, because the layout, and so what a toast could cover,
// depends on the size.
class ToastPlacementTest : public GameFixture, public ::testing::WithParamInterface<engine::Size> {
protected:
    // The size goes to the base constructor, so the screen has it before SetUp() builds anything.
    ToastPlacementTest() : GameFixture(GetParam()) {}
    void SetUp() override {
        GameFixture::SetUp();
        // These stores are static and outlive a test, so they are emptied here as well as in
        // TearDown(), whatever ran before.
        platform::DelayedCalls::clear();
        platform::gameservices::GameServices::reset();
        screens::CanvasGameNumbers::list.clear();
        screens::WinRecord::last.reset();
        coins::CoinsHelper::forgetHeldCoinsForTests();
        // A fixed clock keeps the daily gift independent of the day the tests are run.
        engine::Time::setNow({2026, 12, 23, 10, 0, 0});
        writeResource("1", "x y 306;100;2;3;5;7;8\n");
        screens::registerScenes();
    }
    void TearDown() override {
        screens::CanvasGameNumbers::list.clear();
        platform::gameservices::GameServices::reset();
        platform::DelayedCalls::clear();
        GameFixture::TearDown();
    }

    void open(const std::string& name) {
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(name));
        loop->frame();
    }
    // Any toast on the screen is taken away first: one shows at a time.
    void showToast(const std::string& text) {
        for (GameObject* t : scene().findAllWithTag(applib::CanvasToast::kTag))
            GameObject::destroy(t);
        // This frame lets the destroyed toast leave the scene before a new one is asked for.
        loop->frame();
        applib::Util::showToast(nullptr, text, 5);
        loop->frame();
    }

    // The toast's panel lies over no control a tap reaches and not over the coin counter.
    void expectClear(const std::string& panelPath, const std::string& state) {
        SCOPED_TRACE(state);
        GameObject* panel = scene().findPath(panelPath);
        ASSERT_NE(panel, nullptr) << panelPath;
        ASSERT_TRUE(panel->activeInHierarchy());
        const Rect toast = panel->worldRect();
        int controls = 0;
        for (GameObject* o : scene().allObjects(false)) {
            const bool counter = o->name == "PanelCoins";
            // A button counts only if a ray through its own screen position comes back to it.
            // Buttons under a dialog's shade fail this, so a toast may lie over them.
            const bool control = o->getComponent<engine::ui::Button>() != nullptr &&
                                 EventSystem::pointerTarget(EventSystem::raycast(EventSystem::screenPosition(o))) == o;
            if (!counter && !control)
                continue;
            ++controls;
            EXPECT_FALSE(overlap(toast, o->worldRect())) << o->path();
        }
        // Without this count, a screen where nothing was found would pass with no rectangle
        // compared.
        EXPECT_GT(controls, 0) << "the screen has controls to keep clear";
        const auto* backing = panel->getComponent<engine::ui::Image>();
        ASSERT_NE(backing, nullptr);
        EXPECT_GE(backing->color.a, 0.95f) << "the text reads over whatever lies under it";
    }
};

TEST_P(ToastPlacementTest, OnTheMenuTheDailyGiftAndOtherToastsCoverOnlyTheTitle) {
    open(SceneManagerTarvo::mainScene);
    // The daily gift's toast has a root of its own name, unlike the one showToast() creates, so
    // the two are looked up by different paths.
    expectClear("CanvasToastDailyCoins/Toast", "the daily gift, on a new day");
    showToast("+ 20");
    expectClear("CanvasToast/Toast", "a watched video's coins");
}

TEST_P(ToastPlacementTest, OnTheGameSceneToastsStayOffTheControls) {
    screens::GamePref::saveGameMode(1);
    open(SceneManagerTarvo::numbersScene);
    showToast("Progress is not saved");
    expectClear("CanvasToast/Toast", "the level screen");

    auto* game = scene().find("Canvas")->getComponent<screens::CanvasGameNumbers>();
    // The level screen and the game share one scene. Starting the game moves from one to the other
    // without a load, so the controls to keep clear change as well.
    scene().find("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>()->buttonClickStartGame();
    loop->frame();
    showToast("Reach the target exactly");
    expectClear("CanvasToast/Toast", "the game screen");

    // The open dialog decides which buttons a ray still reaches, so the same toast is measured
    // against another set of controls.
    game->onClickDialogHelp();
    loop->frame();
    showToast("You don't have enough coins");
    expectClear("CanvasToast/Toast", "the help dialog, over the shaded board");
}

TEST_P(ToastPlacementTest, OnTheResultsScreenToastsCoverOnlyTheHeader) {
    open(SceneManagerTarvo::finishScene);
    showToast("Copied to the clipboard");
    expectClear("CanvasToast/Toast", "the results screen");
}

// Two upright sizes and one wide one. The size becomes the end of the test's name, as in 540x960,
// so a failure tells which screen it was.
INSTANTIATE_TEST_SUITE_P(Screens, ToastPlacementTest,
                         ::testing::Values(engine::Size{540, 960}, engine::Size{360, 640}, engine::Size{960, 540}),
                         [](const auto& size) {
                             return std::to_string(size.param.w) + "x" + std::to_string(size.param.h);
                         });

} // namespace
