#include "engine/SmoothDamp.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::smoothDamp;
using engine::Vec3;

namespace {

// The drop-down panel's figures: from its raised end at 55 to its lowered end at -725,
// smoothing time 0.1, speed limit 500 and a step of 1 per fixed step.
TEST(SmoothDampTest, ThePanelTravelsItsSevenHundredEightyUnitsInSeventeenStepsWithoutOvershoot) {
    Vec3 at{0, 55, 0};
    const Vec3 target{0, -725, 0};
    Vec3 velocity;
    for (int step = 1; step <= 17; ++step) {
        const Vec3 next = smoothDamp(at, target, velocity, 0.1f, 1.0f, 500.0f);
        EXPECT_LT(next.y, at.y) << "step " << step << " moves toward the target";
        EXPECT_GE(next.y, target.y) << "step " << step << " passes the target";
        EXPECT_EQ(next.x, 0) << "no sideways drift";
        if (step == 1) {
            EXPECT_NEAR(next.y, 5.5, 0.01) << "the first step is held to the speed limit: 50 units and a little less";
        } else if (step <= 15) {
            EXPECT_NEAR(at.y - next.y, 49.5, 0.01) << "step " << step << " runs at the limit";
        } else if (step == 16) {
            EXPECT_GT(next.y - target.y, 0.1) << "sixteen steps are not enough";
        }
        at = next;
    }
    EXPECT_NEAR(at.y, -725, 0.001);
}

// The critically damped spring has a closed form: with omega = 2 / smoothTime, the
// distance left after t is (c + (v + omega c) t) exp(-omega t). Without a speed limit the
// steps follow it, their polynomial standing in for the exponential.
TEST(SmoothDampTest, WithoutASpeedLimitTheStepsFollowTheClosedFormSpring) {
    const float smoothTime = 0.5f;
    const float dt = 0.02f;
    const double omega = 2.0 / smoothTime;
    const double start = 300; // distance from the target at t = 0, at rest
    Vec3 at{0, -static_cast<float>(start), 0};
    Vec3 velocity;
    for (int step = 1; step <= 150; ++step) {
        at = smoothDamp(at, {}, velocity, smoothTime, dt);
        const double t = step * dt;
        const double left = (start + omega * start * t) * std::exp(-omega * t);
        EXPECT_NEAR(-at.y, left, 0.002 * start) << "step " << step;
    }
}

struct OvershootCase {
    const char* why;
    Vec3 current;
    Vec3 target;
    Vec3 velocity;
    float smoothTime;
    float dt;
};

const OvershootCase kOvershoots[] = {
    {"a fast approach would carry past: it stops on the target", {0, 0, 0}, {10, 0, 0}, {5000, 0, 0}, 0.5f, 0.02f},
    {"a fast climb from below would carry past", {0, -2, 0}, {0, 0, 0}, {0, 900, 0}, 0.1f, 0.02f},
    {"in three dimensions", {1, 1, 1}, {2, 2, 2}, {400, 400, 400}, 0.3f, 0.02f},
};

TEST(SmoothDampTest, AStepThatWouldPassTheTargetLandsOnItAndStops) {
    for (const OvershootCase& c : kOvershoots) {
        Vec3 velocity = c.velocity;
        const Vec3 result = smoothDamp(c.current, c.target, velocity, c.smoothTime, c.dt);
        EXPECT_EQ(result, c.target) << c.why;
        EXPECT_EQ(velocity, Vec3{}) << c.why;
    }
}

TEST(SmoothDampTest, AZeroSmoothingTimeReachesTheTargetInOneStepWithoutBlowingUp) {
    Vec3 velocity;
    const Vec3 result = smoothDamp({3, 4, 5}, {-3, -4, -5}, velocity, 0.0f, 0.02f);
    EXPECT_NEAR(result.x, -3, 1e-3);
    EXPECT_NEAR(result.y, -4, 1e-3);
    EXPECT_NEAR(result.z, -5, 1e-3);
    EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z));
}

TEST(SmoothDampTest, TheSpeedLimitHoldsTheLengthOfAStepNotEachAxis) {
    Vec3 velocity;
    // 500 units away along a 3-4-5 diagonal; the limit allows at most 50 units a step.
    const Vec3 next = smoothDamp({0, 0, 0}, {300, 400, 0}, velocity, 0.1f, 1.0f, 500.0f);
    const float moved = std::sqrt(next.x * next.x + next.y * next.y);
    EXPECT_NEAR(moved, 49.5, 0.05);
    EXPECT_NEAR(next.y / next.x, 4.0 / 3.0, 1e-4) << "the direction is kept";
}

} // namespace
