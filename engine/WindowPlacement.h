#pragma once

#include <optional>
#include <vector>

namespace engine {

// A rectangle of the desktop in screen coordinates (SDL's window units, not pixels).
struct DesktopRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// Where the window was when the game last closed: its windowed rectangle (kept while full
// screen, so leaving full screen goes back to it) and whether it was full screen. Kept in
// the preference store under keys of the engine's own ("windowX", "windowY",
// "windowWidth", "windowHeight", "windowFullScreen"); the window backend reads it at start
// unless the command line gave a size, and writes it when full screen turns over and at
// the end.
struct WindowPlacement {
    DesktopRect rect;
    bool fullScreen = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;

    static constexpr int kMinSide = 64; // as --size: a smaller stored side is no placement

    // Empty when none was stored, or a stored side is below kMinSide.
    [[nodiscard]] static std::optional<WindowPlacement> load();
    void save() const; // one transaction

    // Where a stored placement opens on the desktop's displays (usable areas, the first is
    // the primary): shrunk, same aspect, to fit the display holding most of it, and moved
    // inside it; when it lies on no display (one unplugged since), centred on the first.
    [[nodiscard]] static WindowPlacement fit(WindowPlacement stored, const std::vector<DesktopRect>& displays);
};

} // namespace engine
