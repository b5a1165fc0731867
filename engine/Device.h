#pragma once

#include "engine/Math.h"

namespace engine {

// Device feedback on the desktop. There is no motor: vibrate() shakes the drawn picture
// for a moment and writes a log line, so it can be seen and checked.
class Device final {
public:
    static constexpr double kShakeSeconds = 0.25;

    static void vibrate();
    [[nodiscard]] static int vibrationCount();          // since start, for tests
    // Pixel offset of the picture at this moment (0, 0 when not shaking).
    [[nodiscard]] static Vec2 shakeOffset();
};

} // namespace engine
