#include "engine/Device.h"

#include "core/Logs.h"
#include "engine/Time.h"

#include <cmath>

namespace engine {
namespace {
double g_shakeStart = -1;
int g_count = 0;
} // namespace

void Device::vibrate() {
    ++g_count;
    g_shakeStart = Time::unscaledTime();
    core::Logs::write(core::LogLevel::Info, "vibrate");
}

int Device::vibrationCount() { return g_count; }

void Device::stopShake() { g_shakeStart = -1; }

Vec2 Device::shakeOffset() {
    if (g_shakeStart < 0)
        return {};
    const double since = Time::unscaledTime() - g_shakeStart;
    if (since < 0 || since >= kShakeSeconds)
        return {};
    // A few pixels left and right, fading out. The phase starts at the vibration and 20 Hz
    // is no divisor of 60 fps, so every frame of the shake is drawn displaced (a sine of a
    // 30 Hz swing would be sampled at its zero crossings and never show).
    const double amplitude = kShakePixels * (1.0 - since / kShakeSeconds);
    return {static_cast<float>(amplitude * std::cos(since * 2 * M_PI * 20)), 0};
}

} // namespace engine
