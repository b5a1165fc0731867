/*
 * Checks a component that slides an object in from an offset to the place it was made at. Each
 * test builds a small scene, runs the loop frame by frame and compares the object's x with two
 * numbers: 100 is its place and 500 (100 + 400) the far end. A recorder on the same object samples
 * x while a slide is under way, so an empty list shows that none ran. The first showing happens
 * during the build, so the reduced-motion tests switch the setting on before it.
 */
#include "applib/Appear.h"

#include "applib/Motion.h"

#include "GameFixture.h"

#include <vector>

namespace {

using applib::Appear;
using engine::GameObject;
using engine::Vec3;

// The object's horizontal place after each fixed step, once the slide has begun.
class PlaceRecorder final : public engine::Component {
public:
    Appear* appear = nullptr;
    std::vector<float> xs;
    void fixedUpdate() override {
        // Frames spent waiting are left out, so the first sample belongs to the slide itself.
        if (appear->move)
            xs.push_back(gameObject()->localPosition.x);
    }
};

class AppearTest : public GameFixture {
protected:
    void build(float delay) {
        load("Slide", [this, delay](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            object = GameObject::create("Card", canvas);
            object->localPosition = {100, 50, 0};
            appear = object->addComponent<Appear>([delay](Appear& a) {
                a.distance = {400, 0, 0};
                a.delay = delay;
                a.smoothTime = 0.2f;
            });
            recorder = object->addComponent<PlaceRecorder>();
            recorder->appear = appear;
        });
    }
    // Sixty frames count as one second, and adding 0.5 rounds to the nearest frame: 0.45 s gives
    // 27.5, cut to 27, three short of a 0.5 s delay.
    void runSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            loop->frame();
    }
    GameObject* object = nullptr;
    Appear* appear = nullptr;
    PlaceRecorder* recorder = nullptr;
};

TEST_F(AppearTest, ItStartsAwayWaitsItsDelayAndSlidesToItsPlaceWithoutOvershoot) {
    build(0.5f);
    EXPECT_EQ(appear->startPos, (Vec3{100, 50, 0})) << "its place is where it was made";
    EXPECT_EQ(object->localPosition, (Vec3{500, 50, 0}));
    runSeconds(0.45);
    EXPECT_EQ(object->localPosition.x, 500) << "still waiting";
    runSeconds(2.0);
    const std::vector<float>& xs = recorder->xs;
    // Guards xs.front() below and keeps the loop from passing on an empty list.
    ASSERT_GT(xs.size(), 50u);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_LE(xs[i], xs[i - 1]) << "step " << i << " turned back";
        EXPECT_GE(xs[i], 100) << "step " << i << " passed its place";
    }
    EXPECT_LT(xs.front(), 500) << "the first step moves";
    EXPECT_NEAR(object->localPosition.x, 100, 0.01);
    EXPECT_EQ(object->localPosition.y, 50);
}

TEST_F(AppearTest, ASecondShowingJumpsAwayAndSlidesBackAtOnce) {
    build(1.0f);
    runSeconds(3.0);
    object->setActive(false);
    object->setActive(true);
    EXPECT_EQ(object->localPosition.x, 500);
    // The first slide's samples ended near 100 and would satisfy the last check by themselves.
    recorder->xs.clear();
    runSeconds(0.1);
    ASSERT_FALSE(recorder->xs.empty());
    EXPECT_LT(recorder->xs.back(), 500) << "no delay the second time";
}

TEST_F(AppearTest, WithReducedMotionItIsInPlaceAtOnceEachTimeItShows) {
    applib::Motion::setReduced(true);
    build(0.5f);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0}));
    runSeconds(1.0);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0}));
    EXPECT_TRUE(recorder->xs.empty()) << "no slide begins";
    object->setActive(false);
    object->setActive(true);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0})) << "a second showing does not jump away either";
}

TEST_F(AppearTest, TheDelayIsGameTime) {
    build(0.5f);
    engine::Time::setTimeScale(0);
    // Sixty frames are twice the delay, so a wait that ignored the time scale would be over by
    // now.
    runSeconds(1.0);
    EXPECT_EQ(object->localPosition.x, 500);
    engine::Time::setTimeScale(1);
    runSeconds(2.0);
    EXPECT_NEAR(object->localPosition.x, 100, 0.01);
}

TEST_F(AppearTest, WithLessMotionItStaysAtItsPlaceEachShowing) {
    // Lives until the test ends, so it covers the second showing too.
    const LessMotion less;
    build(0.5f);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0})) << "no jump away";
    runSeconds(1.0);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0}));
    object->setActive(false);
    object->setActive(true);
    EXPECT_EQ(object->localPosition, (Vec3{100, 50, 0})) << "nor on the second showing";
    EXPECT_TRUE(recorder->xs.empty()) << "no slide runs";
}

} // namespace
