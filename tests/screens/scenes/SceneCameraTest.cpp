#include "GameFixture.h"
#include "applib/CameraFitting.h"
#include "screens/GamePref.h"
#include "screens/Scenes.h"
#include "screens/scenes/UiKit.h"

#include <cmath>

namespace {

using engine::Camera;
using engine::Rect;
using engine::Size;

// Whether a screen shows these scenes' landscape layout: from about 4:3 wider.
bool landscape(Size screen) { return static_cast<float>(screen.w) >= 1.3f * static_cast<float>(screen.h); }

// The reference canvas a screen shows: 9:16 portrait, or 16:9 on a landscape screen.
engine::Vec2 reference(Size screen) {
    return landscape(screen) ? engine::ui::Canvas::kLandscapeReference : engine::ui::Canvas::kReference;
}

// Where the reference canvas belongs on a screen: as large as fits, centred, the rest
// bars. Pixels, y down.
Rect canvasBox(Size screen) {
    const float w = static_cast<float>(screen.w);
    const float h = static_cast<float>(screen.h);
    const engine::Vec2 ref = reference(screen);
    if (w * ref.y > h * ref.x) {
        const float fitted = h * ref.x / ref.y;
        return {(w - fitted) / 2, 0, fitted, h};
    }
    const float fitted = w * ref.y / ref.x;
    return {0, (h - fitted) / 2, w, fitted};
}

struct ScreenCase {
    const char* why;
    Size screen;
    // Whether a BackgroundCam object must exist; false demands that it is absent.
    bool bars;
};
const ScreenCase kScreens[] = {
    {"portrait at the reference 9:16: the whole screen, no bars", {540, 960}, false},
    {"a smaller portrait phone of the same shape: no bars either", {360, 640}, false},
    {"a 16:9 landscape window: the landscape canvas, no bars", {960, 540}, false},
    {"an odd window wider than high: the landscape canvas, bars above and below", {1000, 700}, true},
    {"a window wider than 16:9: the landscape canvas, bars left and right", {2100, 900}, true},
    {"a square window: the portrait canvas between bars", {800, 800}, true},
    {"an odd portrait window wider than 9:16: bars left and right", {700, 1000}, true},
};
const char* const kScenes[] = {"MainScene", "NumbersGameScene", "FinishNumbersGameScene"};

class SceneCamera : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest makes the parameter readable before the fixture is constructed, so the base can
    // take its screen size here.
    SceneCamera() : GameFixture(GetParam().screen) {}
    void SetUp() override {
        GameFixture::SetUp();
        screens::registerScenes();
    }
};

TEST_P(SceneCamera, EverySceneKeepsTheCanvasWholeInsideCalmBars) {
    const ScreenCase& c = GetParam();
    const Rect box = canvasBox(c.screen);
    for (const char* name : kScenes) {
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(name)) << name;
        loop->frame();
        Camera* main = Camera::main();
        ASSERT_NE(main, nullptr) << name;
        ASSERT_NE(main->getComponent<applib::AspectUtility>(), nullptr) << name << ": the builder fits its camera";
        const Rect vp = main->pixelRect();
        EXPECT_NEAR(vp.x, box.x, 0.5) << name << ", " << c.why;
        EXPECT_NEAR(vp.y, box.y, 0.5) << name << ", " << c.why;
        EXPECT_NEAR(vp.w, box.w, 0.5) << name << ", " << c.why;
        EXPECT_NEAR(vp.h, box.h, 0.5) << name << ", " << c.why;
        // The whole reference canvas shows, at one scale, and nothing more of it.
        EXPECT_NEAR(engine::ui::Canvas::size().x, reference(c.screen).x, 0.5f) << name;
        EXPECT_NEAR(engine::ui::Canvas::size().y, reference(c.screen).y, 0.5f) << name;

        engine::GameObject* bars = scene().find("BackgroundCam");
        ASSERT_EQ(bars != nullptr, c.bars) << name << ", " << c.why;
        if (!bars)
            continue;
        const engine::Color colour = bars->getComponent<Camera>()->backgroundColor;
        // Calm: a light tone behind the menu and level screens, the mode's colour behind
        // the results, as the screens recolour every camera; never the black default.
        const engine::Color expected = std::string(name) == "FinishNumbersGameScene" ? screens::GamePref::getGameColor()
                                                                                     : screens::ui::palette::bars;
        EXPECT_EQ(colour, expected) << name;
        EXPECT_EQ(Camera::allCameras().front(), bars->getComponent<Camera>()) << name << ": the bars are cleared first";
        // A press in a bar reaches nothing.
        const float barX = box.x > 0 ? box.x / 2 : static_cast<float>(c.screen.w) / 2;
        const float barY = box.y > 0 ? box.y / 2 : static_cast<float>(c.screen.h) / 2;
        EXPECT_EQ(engine::ui::EventSystem::raycast({barX, barY}), nullptr) << name;
    }
}

TEST_P(SceneCamera, ATapInsideTheFittedCanvasStillHitsItsButton) {
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    loop->frame();
    engine::GameObject* easy = scene().find("Canvas/Modes/ButtonEasy");
    ASSERT_NE(easy, nullptr);
    // The button's centre from the layout alone: canvas units from the canvas centre,
    // mapped into the fitted box.
    const Rect box = canvasBox(GetParam().screen);
    const float scale = box.w / reference(GetParam().screen).x;
    const engine::Rect world = easy->worldRect();
    const engine::Vec2 at{box.x + box.w / 2 + (world.x + world.w / 2) * scale,
                          box.y + box.h / 2 - (world.y + world.h / 2) * scale};
    engine::Input::pushPointerMove(at);
    engine::Input::pushPointerDown(at);
    engine::Input::pushPointerUp(at);
    loop->frame();
    loop->frame();
    EXPECT_EQ(scene().name(), "NumbersGameScene") << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneCamera, ::testing::ValuesIn(kScreens));

class SceneTurn : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        screens::registerScenes();
    }
};

TEST_F(SceneTurn, AResizeMovesTheLayoutAndKeepsTheBarsInTheScreensColour) {
    // The results screen colours its background in the mode's colour once it starts; bars
    // made by a later resize (or full screen) must wear it too, and the layout must follow.
    auto& window = dynamic_cast<engine::render::NullBackend&>(loop->backend());
    window.resize({540, 960});
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("FinishNumbersGameScene"));
    loop->frame();
    engine::GameObject* points = scene().find("Canvas/PanelPoints");
    engine::GameObject* boards = scene().find("Canvas/PanelBoards");
    ASSERT_TRUE(points && boards);
    const auto centreX = [](const engine::GameObject* o) { return o->worldRect().x + o->worldRect().w / 2; };
    EXPECT_NEAR(centreX(points), centreX(boards), 1) << "portrait: one column";
    const engine::Vec3 portraitPlace = points->localPosition;

    window.resize({1000, 700});
    loop->frame();
    engine::GameObject* bars = scene().find("BackgroundCam");
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->getComponent<Camera>()->backgroundColor, screens::GamePref::getGameColor());
    EXPECT_LT(centreX(points), 0) << "landscape: the points on the left";
    EXPECT_GT(centreX(boards), 0) << "and the boards on the right";

    window.resize({540, 960});
    loop->frame();
    EXPECT_EQ(points->localPosition, portraitPlace) << "back in portrait, back at its place";
}

} // namespace
