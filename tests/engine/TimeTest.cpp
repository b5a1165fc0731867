#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

class FixedCounter : public Component {
public:
    int steps = 0;
    std::vector<double> times;
    void fixedUpdate() override {
        ++steps;
        times.push_back(Time::time());
        EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.02);
    }
};

class TimeTest : public EngineTest {
protected:
    FixedCounter* counter = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        load("S", [this](Scene&) { counter = GameObject::create("C")->addComponent<FixedCounter>(); });
    }
};

TEST_F(TimeTest, VirtualClockRunsExactSixtiethsWithoutDrift) {
    loop->runFrames(6000);
    EXPECT_EQ(Time::unscaledTimeMicros(), 100'000'000);
    EXPECT_EQ(Time::timeMicros(), 100'000'000);
    EXPECT_EQ(counter->steps, 5000);
    EXPECT_EQ(Time::frameCount(), 6000);
}

TEST_F(TimeTest, FixedStepsFollowTheTimeScale) {
    struct Case {
        const char* why;
        double scale;
        int steps;
    };
    const Case cases[] = {
        {"normal speed: 50 steps a second", 1.0, 50},
        {"half speed", 0.5, 25},
        {"paused: no fixed steps", 0.0, 0},
        {"double speed", 2.0, 100},
    };
    for (const Case& c : cases) {
        counter->steps = 0;
        Time::setTimeScale(c.scale);
        const double before = Time::time();
        loop->runFrames(60);
        EXPECT_NEAR(counter->steps, c.steps, 1) << c.why;
        EXPECT_NEAR(Time::time() - before, c.scale, 1e-5) << c.why;
    }
}

TEST_F(TimeTest, FixedStepSeesItsOwnTimeAndFrameDeltaIsTheFrames) {
    loop->runFrames(3);
    ASSERT_EQ(counter->times.size(), 2u);
    EXPECT_DOUBLE_EQ(counter->times[0], 0.02);
    EXPECT_DOUBLE_EQ(counter->times[1], 0.04);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-6);
    EXPECT_DOUBLE_EQ(Time::time(), 0.05);
}

TEST_F(TimeTest, AStalledFrameCountsAsAtMostAThirdOfASecond) {
    Time::reset();
    Time::beginFrame(5'000'000);
    EXPECT_EQ(Time::unscaledTimeMicros(), Time::kMaxDeltaMicros);
}

TEST_F(TimeTest, SetWallClockRunsOnWithTheGameClock) {
    Time::setNow({2026, 12, 31, 23, 59, 59});
    EXPECT_EQ(Time::now(), (LocalDateTime{2026, 12, 31, 23, 59, 59}));
    loop->runFrames(60);
    EXPECT_EQ(Time::now(), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
    Time::clearNow();
    EXPECT_GE(Time::now().year, 2024);
}

TEST(TimeParse, DateTimeTexts) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2026-03-01T08:30:00", true},   {"2024-02-29T23:59:59", true},
        {"2023-02-29T10:00:00", false},  {"2026-13-01T00:00:00", false},
        {"2026-01-01T24:00:00", false},  {"2026-01-01 00:00:00", false},
        {"2026-01-01T00:00:00Z", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::parseDateTime(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*Time::parseDateTime("2024-02-29T23:59:58"), (LocalDateTime{2024, 2, 29, 23, 59, 58}));
}

} // namespace
