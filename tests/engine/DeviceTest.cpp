/*
 * Checks the shake that stands in for a vibration: its size and length, its restart by a second
 * vibration, and its effect on the drawn picture. The fixture tests read Device::shakeOffset()
 * frame by frame, while the last test renders offscreen and measures how far a white box moves.
 * The shake state is static, so it is stopped before each test.
 */
#include "engine/Device.h"
#include "Probe.h"
#include "core/Logs.h"
#include "engine/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <cmath>

using namespace engine;
using namespace enginetest;

namespace {

class DeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::stopShake();
    }
    void TearDown() override {
        // Undoes the stopped time and removes the sink, which refers to a local vector of the
        // test.
        Time::setTimeScale(1);
        core::Logs::setSink({});
        EngineTest::TearDown();
    }
};

TEST_F(DeviceTest, VibrationShakesEveryFrameForAMomentThenStops) {
    std::vector<std::string> logged;
    core::Logs::setSink([&](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
    loop->runFrames(3);
    EXPECT_EQ(Device::shakeOffset(), Vec2{});
    // The count runs on for the whole process, so only the difference tells anything.
    const int before = Device::vibrationCount();
    const double start = Time::unscaledTime();
    Time::setTimeScale(0); // a paused game still shakes: the shake runs on unscaled time
    Device::vibrate();
    EXPECT_EQ(Device::vibrationCount(), before + 1);
    EXPECT_EQ(logged, std::vector<std::string>{"vibrate"});

    int frames = 0;
    float largestLate = 0;
    // The first frame after vibrate() runs before the first check. The 1e-9 allows for rounding: a
    // frame whose summed time falls a hair short of the end counts as the end.
    for (loop->frame(); Time::unscaledTime() - start < Device::kShakeSeconds - 1e-9; loop->frame()) {
        const Vec2 o = Device::shakeOffset();
        const double since = Time::unscaledTime() - start;
        ++frames;
        EXPECT_NE(o.x, 0.0f) << "frame at " << since << " s is drawn in place";
        EXPECT_LE(std::abs(o.x), Device::kShakePixels);
        EXPECT_EQ(o.y, 0.0f);
        // The first 0.1 s must move by a visible pixel or more; later frames only feed the maximum
        // that proves the fading.
        if (since < 0.1)
            EXPECT_GE(std::abs(o.x), 1.0f) << "too faint to see at " << since << " s";
        else
            largestLate = std::max(largestLate, std::abs(o.x));
    }
    EXPECT_GE(frames, 10);
    EXPECT_LT(largestLate, Device::kShakePixels * 0.7f) << "the shake fades out";
    // The offset is checked before the next frame runs, so the frame that ended the loop above
    // must already be still.
    for (int i = 0; i < 30; ++i, loop->frame())
        EXPECT_EQ(Device::shakeOffset(), Vec2{}) << "still shaking " << Time::unscaledTime() - start << " s later";
}

TEST_F(DeviceTest, AVibrationDuringAShakeStartsItAgain) {
    loop->frame();
    const double first = Time::unscaledTime();
    Device::vibrate();
    while (Time::unscaledTime() - first < Device::kShakeSeconds * 0.8)
        loop->frame();
    const double second = Time::unscaledTime();
    Device::vibrate();
    // Runs until the first shake would be over by 0.02 s, so an offset that is left can only come
    // from the second one.
    while (Time::unscaledTime() - first < Device::kShakeSeconds + 0.02)
        loop->frame();
    ASSERT_LT(Time::unscaledTime() - second, Device::kShakeSeconds);
    EXPECT_NE(Device::shakeOffset(), Vec2{});
}

// The left edge of the first white run on the picture's middle row; -1 when none.
int leftEdgeOfWhite(const ImageData& img) {
    const int y = img.height / 2;
    for (int x = 0; x < img.width; ++x) {
        // Four bytes per pixel. The cast comes before the multiplication so that the index is
        // computed in size_t and not in int.
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200)
            return x;
    }
    return -1;
}

TEST(DeviceShake, TheDrawnPictureMovesByTheShakeOffset) {
    SceneManager::reset();
    Device::stopShake();
    std::string error;
    auto backend = render::OffscreenBackend::create({540, 960}, &error);
    ASSERT_TRUE(backend) << error;
    GameLoop loop(std::move(backend));
    SceneManager::registerScene("Shake", [](Scene&) {
        GameObject::create("Main Camera")->addComponent<Camera>()->backgroundColor = Color::black();
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::Canvas>();
        GameObject* box = GameObject::create("Box", canvas);
        box->rect.size = {400, 400};
        box->addComponent<ui::Image>()->color = Color::white();
    });
    ASSERT_TRUE(SceneManager::loadSceneNow("Shake"));
    auto still = loop.frameAndCapture();
    ASSERT_TRUE(still);
    const int rest = leftEdgeOfWhite(*still);
    // -1 would mean no white at all, and 0 a box at the border, where a move to the left could not
    // be measured.
    ASSERT_GT(rest, 0) << "the box is not drawn";

    Device::vibrate();
    auto shaken = loop.frameAndCapture();
    ASSERT_TRUE(shaken);
    const float offset = Device::shakeOffset().x;
    ASSERT_GE(std::abs(offset), 1.0f);
    // The edge is found in whole pixels while the offset is a fraction, hence the tolerance of one
    // pixel.
    EXPECT_NEAR(leftEdgeOfWhite(*shaken) - rest, offset, 1.0);

    // Runs the full length of the shake, so the next captured frame must match the resting place
    // exactly.
    loop.runFor(Device::kShakeSeconds);
    auto after = loop.frameAndCapture();
    ASSERT_TRUE(after);
    EXPECT_EQ(leftEdgeOfWhite(*after), rest);
    SceneManager::reset();
}

} // namespace
