#pragma once

namespace engine {

// Whether the player can see the game: the window has the keyboard focus and is not
// minimised. While either is lost, game time is held (Time::setHeld), so the countdown and
// every scaled wait stop, and go on where they were once the window is back. The window
// backend reports what the desktop does to it; scripts report the same events with their
// `window` step. A window starts focused: a desktop without a window manager never says.
// Main thread only.
class WindowFocus final {
public:
    enum class Change { FocusLost, FocusGained, Minimised, Restored };

    static void report(Change change);
    [[nodiscard]] static bool focused();
    [[nodiscard]] static bool minimised();
    [[nodiscard]] static bool away(); // not focused, or minimised
    static void reset(); // focused, not minimised, time not held (a new loop, tests)
};

} // namespace engine
