#pragma once

#include "engine/Math.h"

namespace engine {

// Device feedback on the desktop. There is no motor: vibrate() shakes the drawn picture
// for a moment and writes a log line, so it can be seen and checked.
class Device final {
public:
    static constexpr double kShakeSeconds = 0.25; // unscaled: a paused game still shakes
    static constexpr double kShakePixels = 6.0; // largest offset, at the start

    static void vibrate();
    [[nodiscard]] static int vibrationCount(); // since start, for tests
    // Pixel offset of the picture at this moment (0, 0 when not shaking). The renderer adds
    // it to everything it draws; a vibration during a shake starts it again.
    [[nodiscard]] static Vec2 shakeOffset();
    // Ends a shake in progress; for tests that restart the clocks under it.
    static void stopShake();
};

} // namespace engine
