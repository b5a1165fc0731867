/*
 * The spring step is worked out in closed form from the offset current - target, so velocity is
 * the one thing carried from call to call.
 */
#include "engine/SmoothDamp.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime; // infinite without a speed limit
    const float length = std::sqrt(dot(change, change));
    // Shortens the offset but keeps its direction: with maxSpeed 10 and smoothTime 0.5, an offset
    // of 20 is cut to 5.
    if (length > maxChange)
        change = change * (maxChange / length);

    const Vec3 pulledTarget = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vec3 result = pulledTarget + (change + temp) * k;

    // A positive product means result lies beyond target as seen from current.
    if (dot(target - current, result - target) > 0) {
        result = target;
        velocity = {};
    }
    return result;
}

} // namespace engine
