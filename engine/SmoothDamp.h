#pragma once

#include "engine/Math.h"

#include <limits>

namespace engine {

// One critically damped smoothing step of current toward target, the spring a slide-in or
// a sliding panel follows: it eases out and never passes the target. velocity is the
// running velocity (units per time unit), kept by the caller between steps. smoothTime is
// about the time to reach the target (taken as at least 0.0001); maxSpeed caps the speed,
// so one step moves at most maxSpeed * smoothTime; deltaTime is the step's length in the
// same time unit. The factor 1 / (1 + x + 0.48 x^2 + 0.235 x^3), x = 2 deltaTime /
// smoothTime, stands for exp(-x). A step that would pass the target lands on it and stops
// the velocity.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = std::numeric_limits<float>::infinity());

} // namespace engine
