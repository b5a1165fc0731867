#include "engine/Device.h"

#include "core/Logs.h"
#include "engine/Time.h"

#include <cmath>

namespace engine {
namespace {
double g_shakeUntil = -1;
int g_count = 0;
} // namespace

void Device::vibrate() {
    ++g_count;
    g_shakeUntil = Time::unscaledTime() + kShakeSeconds;
    core::Logs::write(core::LogLevel::Info, "vibrate");
}

int Device::vibrationCount() { return g_count; }

Vec2 Device::shakeOffset() {
    const double left = g_shakeUntil - Time::unscaledTime();
    if (left <= 0)
        return {};
    // A few pixels left and right, about 30 swings a second, fading out.
    const double amplitude = 6.0 * left / kShakeSeconds;
    return {static_cast<float>(amplitude * std::sin(Time::unscaledTime() * 2 * M_PI * 30)), 0};
}

} // namespace engine
