/*
 * Checks how a camera's viewport is fitted to a wanted width-to-height ratio and how the bars left
 * over are painted. When the screen is wider than wanted the viewport narrows to wanted / screen,
 * when it is taller it shrinks to screen / wanted, and it is centred either way. The bars come
 * from a second camera that exists only while there are bars. Tests reach a new fit in two ways:
 * calling SetCamera() after changing the screen size, or resizing the backend's window and running
 * a frame.
 */
#include "applib/CameraFitting.h"

#include "GameFixture.h"
#include "engine/ui/Canvas.h"

#include <climits>

namespace {

using applib::AspectUtility;
using engine::Camera;
using engine::GameObject;

struct FitCase {
    const char* why;
    engine::Size screen;
    float wanted;
    engine::Rect viewport;
    bool bars;
};
// The first row has a screen ratio of 1000 / 500 = 2, so the width is 1.5 / 2 = 0.75 and x is (1 -
// 0.75) / 2 = 0.125. In the second, 0.5625 / 1.3333333 gives the height 0.421875. The last row
// pins down that ratios are cut to two decimals and not rounded: 1.0099 becomes 1.00 and matches,
// while rounding would give 1.01 and bars.
const FitCase kFits[] = {
    {"wider screen: bars left and right", {1000, 500}, 1.5f, {0.125f, 0, 0.75f, 1}, true},
    {"taller screen: bars top and bottom", {540, 960}, 1.3333333f, {0, 0.2890625f, 1, 0.421875f}, true},
    {"same ratio to two decimals: whole screen", {1080, 1920}, 0.5625f, {0, 0, 1, 1}, false},
    {"differs only past two decimals: whole screen", {1000, 1000}, 1.0099f, {0, 0, 1, 1}, false},
};

class AspectFit : public GameFixture, public ::testing::WithParamInterface<FitCase> {
protected:
    // The base needs the screen size while it is being constructed; googletest has the parameter
    // ready before it creates the fixture, so GetParam() may be used here.
    AspectFit() : GameFixture(GetParam().screen) {}
};

TEST_P(AspectFit, ViewportAndBackgroundCamera) {
    const FitCase& c = GetParam();
    Camera* camera = nullptr;
    load("S", [&](engine::Scene&) {
        GameObject* o = GameObject::create("Main Camera");
        camera = o->addComponent<Camera>();
        auto* fit = o->addComponent<AspectUtility>();
        // Set only after addComponent has returned, so the case also relies on the fit waiting
        // until the scene is built.
        fit->_wantedAspectRatio = c.wanted;
        fit->colorFons = {0.1f, 0.2f, 0.3f, 1};
    });
    EXPECT_NEAR(camera->rect.x, c.viewport.x, 1e-5) << c.why;
    EXPECT_NEAR(camera->rect.y, c.viewport.y, 1e-5) << c.why;
    EXPECT_NEAR(camera->rect.w, c.viewport.w, 1e-5) << c.why;
    EXPECT_NEAR(camera->rect.h, c.viewport.h, 1e-5) << c.why;
    GameObject* bg = scene().find("BackgroundCam");
    // Stops the test on a mismatch; the block below then runs just for the rows that expect bars.
    ASSERT_EQ(bg != nullptr, c.bars) << c.why;
    if (bg) {
        Camera* bgCamera = bg->getComponent<Camera>();
        ASSERT_NE(bgCamera, nullptr);
        // The lowest depth there is puts this camera ahead of the others. With an empty culling
        // mask it draws no objects and only clears the screen to the bar colour.
        EXPECT_EQ(bgCamera->depth, INT_MIN);
        EXPECT_EQ(bgCamera->cullingMask, 0);
        EXPECT_TRUE(bgCamera->clearSolidColor);
        EXPECT_EQ(bgCamera->backgroundColor, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
        EXPECT_EQ(Camera::allCameras().front(), bgCamera) << "the bars are cleared first";
        EXPECT_EQ(AspectUtility::backgroundCamera(), bgCamera);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectFit, ::testing::ValuesIn(kFits));

class AspectUtilityTest : public GameFixture {};

TEST_F(AspectUtilityTest, RefitToAMatchingScreenRemovesTheBars) {
    load("S", [](engine::Scene&) {
        GameObject* o = GameObject::create("Main Camera");
        o->addComponent<Camera>();
        o->addComponent<AspectUtility>()->_wantedAspectRatio = 0.75f;
    });
    ASSERT_NE(scene().find("BackgroundCam"), nullptr);
    // Nothing has changed since the first fit, so the count must stay at two: the main camera and
    // the background one.
    AspectUtility::SetCamera();
    EXPECT_EQ(Camera::allCameras().size(), 2u) << "a second fit makes no second background camera";

    // 750 / 1000 is exactly the wanted 0.75, so the bars have to go and the viewport returns to
    // the whole screen.
    engine::Screen::setSize({750, 1000});
    AspectUtility::SetCamera();
    EXPECT_EQ(scene().find("BackgroundCam"), nullptr);
    EXPECT_EQ(AspectUtility::backgroundCamera(), nullptr);
    EXPECT_EQ(Camera::main()->rect, (engine::Rect{0, 0, 1, 1}));
}

TEST_F(AspectUtilityTest, AResizedWindowIsFittedAgainBeforeItsNextFrameIsDrawn) {
    load("S", [](engine::Scene&) {
        GameObject* o = GameObject::create("Main Camera");
        o->addComponent<Camera>();
        o->addComponent<AspectUtility>()->_wantedAspectRatio = 0.75f;
    });
    // The cast to a reference throws if the loop runs on another backend, so the test cannot go on
    // with a window it is unable to resize.
    auto& window = dynamic_cast<engine::render::NullBackend&>(loop->backend());
    struct Step {
        const char* why;
        engine::Size screen;
        engine::Rect viewport;
        bool bars;
    };
    // One scene passes through all the shapes, so each fit must start from the whole screen and
    // not from the viewport before it. At 1000 x 500 the width is 0.75 / 2 = 0.375; at 540 x 960
    // the height is 0.5625 / 0.75 = 0.75.
    const Step steps[] = {
        {"the wanted shape: the whole screen", {750, 1000}, {0, 0, 1, 1}, false},
        {"wider: bars left and right", {1000, 500}, {0.3125f, 0, 0.375f, 1}, true},
        {"taller again: bars above and below", {540, 960}, {0, 0.125f, 1, 0.75f}, true},
    };
    for (const Step& s : steps) {
        window.resize(s.screen);
        loop->frame();
        const engine::Rect r = Camera::main()->rect;
        EXPECT_NEAR(r.x, s.viewport.x, 1e-5) << s.why;
        EXPECT_NEAR(r.y, s.viewport.y, 1e-5) << s.why;
        EXPECT_NEAR(r.w, s.viewport.w, 1e-5) << s.why;
        EXPECT_NEAR(r.h, s.viewport.h, 1e-5) << s.why;
        EXPECT_EQ(scene().find("BackgroundCam") != nullptr, s.bars) << s.why;
    }
}

TEST_F(AspectUtilityTest, FitsTheMainCameraWhenItsObjectHasNone) {
    // Made after the fitter in the same build, the camera is still found when it wakes.
    for (const bool cameraFirst : {true, false}) {
        Camera* main = nullptr;
        load("S", [&](engine::Scene&) {
            auto addCamera = [&] {
                GameObject* camObject = GameObject::create("Main Camera");
                // The fitter sits on an object without a camera and has to look up the main one.
                camObject->tag = "MainCamera";
                main = camObject->addComponent<Camera>();
            };
            if (cameraFirst)
                addCamera();
            GameObject::create("Fitter")->addComponent<AspectUtility>()->_wantedAspectRatio = 1.125f;
            if (!cameraFirst)
                addCamera();
        });
        // The fixture's own screen has the ratio 0.5625, half of what is wanted, so the viewport
        // is half as high and starts at 0.25.
        EXPECT_NEAR(main->rect.y, (1 - 0.5625f / 1.125f) / 2, 1e-6) << "camera first: " << cameraFirst;
    }
    EXPECT_EQ(logCount("No camera available"), 0);
}

TEST_F(AspectUtilityTest, WithoutAnyCameraItOnlySaysSo) {
    core::Logs::isDebug = false; // the line is written whatever the debug switch says
    load("S", [](engine::Scene&) { GameObject::create("Fitter")->addComponent<AspectUtility>(); });
    // The switch is static and outlasts the scene, so it is turned back on at once.
    core::Logs::isDebug = true;
    EXPECT_EQ(logCount("No camera available"), 1);
    EXPECT_EQ(scene().find("BackgroundCam"), nullptr);
}

TEST_F(AspectUtilityTest, BackgroundColourGoesToEveryActiveCamera) {
    Camera *a = nullptr, *b = nullptr, *off = nullptr;
    load("S", [&](engine::Scene&) {
        a = GameObject::create("A")->addComponent<Camera>();
        b = GameObject::create("B")->addComponent<Camera>();
        GameObject* hidden = GameObject::create("Hidden");
        off = hidden->addComponent<Camera>();
        hidden->setActive(false);
    });
    // Taken before the call, as the inactive camera is expected to keep whatever colour it had.
    const engine::Color before = off->backgroundColor;
    const engine::Color orange = engine::Color::rgba8(255, 152, 0);
    AspectUtility::setColorbackground(orange);
    EXPECT_EQ(a->backgroundColor, orange);
    EXPECT_EQ(b->backgroundColor, orange);
    EXPECT_EQ(off->backgroundColor, before);
}

TEST_F(AspectUtilityTest, BarsMadeByALaterFitKeepTheColourTheScreenChose) {
    // A screen recolours its background after it is built; a resize (or full screen) then
    // makes the bars, which must not fall back to the colour the fitter started with.
    load("S", [](engine::Scene&) {
        GameObject* o = GameObject::create("Main Camera");
        o->addComponent<Camera>();
        auto* fit = o->addComponent<AspectUtility>();
        fit->_wantedAspectRatio = 0.5625f;
        fit->colorFons = {0.5f, 0.5f, 0.5f, 1};
    });
    engine::Screen::setSize({1080, 1920});
    AspectUtility::SetCamera();
    ASSERT_EQ(AspectUtility::backgroundCamera(), nullptr) << "the wanted shape has no bars";
    const engine::Color mode = engine::Color::rgba8(255, 152, 0);
    // No background camera exists at this moment, so the colour has to be remembered for the one
    // that the resize creates.
    AspectUtility::setColorbackground(mode);
    auto& window = dynamic_cast<engine::render::NullBackend&>(loop->backend());
    window.resize({1920, 1080});
    loop->frame();
    ASSERT_NE(AspectUtility::backgroundCamera(), nullptr);
    EXPECT_EQ(AspectUtility::backgroundCamera()->backgroundColor, mode);
}

TEST_F(AspectUtilityTest, ALandscapeScreenTakesTheLandscapeShapeAndCanvas) {
    load("S", [](engine::Scene&) {
        GameObject* o = GameObject::create("Main Camera");
        o->addComponent<Camera>();
        // A screen at least as wide as landscapeFrom is fitted to landscapeAspectRatio, a narrower
        // one to _wantedAspectRatio.
        o->addComponent<AspectUtility>([](AspectUtility& fit) {
            fit._wantedAspectRatio = 0.5625f;
            fit.landscapeFrom = 1.3f;
            fit.landscapeAspectRatio = 16.0f / 9.0f;
        });
    });
    auto& window = dynamic_cast<engine::render::NullBackend&>(loop->backend());
    struct Step {
        const char* why;
        engine::Size screen;
        engine::Rect viewport;
        engine::Vec2 reference;
    };
    // The square's ratio of 1 is below 1.3, so it keeps the column, 0.5625 wide. At 4:3 the ratio
    // 1.333 is above it, so the shape is 16:9 with a height of 1.333 / 1.778 = 0.75. At 2100 x 900
    // the width is 1.778 / 2.333 = 0.7619. The last row shows that the way back restores the
    // portrait canvas as well.
    const Step steps[] = {
        {"portrait: the column", {540, 960}, {0, 0, 1, 1}, engine::ui::Canvas::kReference},
        {"square: still the column, between bars",
         {800, 800},
         {0.21875f, 0, 0.5625f, 1},
         engine::ui::Canvas::kReference},
        {"16:9: the whole window, landscape", {1280, 720}, {0, 0, 1, 1}, engine::ui::Canvas::kLandscapeReference},
        {"4:3: landscape, bars above and below",
         {1024, 768},
         {0, 0.125f, 1, 0.75f},
         engine::ui::Canvas::kLandscapeReference},
        {"wider than 16:9: bars left and right",
         {2100, 900},
         {0.119047f, 0, 0.761905f, 1},
         engine::ui::Canvas::kLandscapeReference},
        {"back to portrait", {540, 960}, {0, 0, 1, 1}, engine::ui::Canvas::kReference},
    };
    for (const Step& s : steps) {
        window.resize(s.screen);
        loop->frame();
        const engine::Rect r = Camera::main()->rect;
        EXPECT_NEAR(r.x, s.viewport.x, 1e-5) << s.why;
        EXPECT_NEAR(r.y, s.viewport.y, 1e-5) << s.why;
        EXPECT_NEAR(r.w, s.viewport.w, 1e-5) << s.why;
        EXPECT_NEAR(r.h, s.viewport.h, 1e-5) << s.why;
        // The camera's own reference and the one the canvases read must change together, or layout
        // and picture would disagree.
        EXPECT_EQ(Camera::main()->canvasReference, s.reference) << s.why;
        EXPECT_EQ(engine::ui::Canvas::reference(), s.reference) << s.why;
    }
}

} // namespace
