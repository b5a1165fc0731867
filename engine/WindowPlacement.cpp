/*
 * Saves the window's placement in the preferences, reads it back and adapts it to the displays
 * present. load() turns away sides below kMinSide, so a loaded placement gives fit() no zero to
 * divide by.
 */
#include "engine/WindowPlacement.h"

#include "engine/Prefs.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";
constexpr const char* kFullScreen = "windowFullScreen";

// The shared area, 0 when the rectangles are apart or only touch. The product is 64-bit, as large
// areas could overflow an int.
std::int64_t overlap(const DesktopRect& a, const DesktopRect& b) {
    const std::int64_t w = std::min<std::int64_t>(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const std::int64_t h = std::min<std::int64_t>(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

std::optional<WindowPlacement> WindowPlacement::load() {
    if (Prefs::typeOf(kWidth) != Prefs::Type::Int || Prefs::typeOf(kHeight) != Prefs::Type::Int)
        return std::nullopt;
    WindowPlacement p;
    p.rect = {Prefs::getInt(kX), Prefs::getInt(kY), Prefs::getInt(kWidth), Prefs::getInt(kHeight)};
    p.fullScreen = Prefs::getInt(kFullScreen) == 1;
    if (p.rect.w < kMinSide || p.rect.h < kMinSide)
        return std::nullopt;
    return p;
}

void WindowPlacement::save() const {
    Prefs::transaction([this] {
        Prefs::setInt(kX, rect.x);
        Prefs::setInt(kY, rect.y);
        Prefs::setInt(kWidth, rect.w);
        Prefs::setInt(kHeight, rect.h);
        Prefs::setInt(kFullScreen, fullScreen ? 1 : 0);
    });
}

WindowPlacement WindowPlacement::fit(WindowPlacement stored, const std::vector<DesktopRect>& displays) {
    if (displays.empty())
        return stored;
    const DesktopRect* home = nullptr;
    std::int64_t best = 0;
    // The strict comparison leaves home null when nothing overlaps, and gives a tie to the earlier
    // display.
    for (const DesktopRect& d : displays)
        if (const std::int64_t o = overlap(stored.rect, d); o > best) {
            best = o;
            home = &d;
        }
    const bool lost = home == nullptr;
    if (lost)
        home = &displays.front();
    DesktopRect& r = stored.rect;
    // A 2000x1000 window on a 1000x800 display shrinks by min(1, 0.5, 0.8) = 0.5 to 1000x500; the
    // 1.0 keeps a small window from growing.
    const double shrink = std::min({1.0, static_cast<double>(home->w) / r.w, static_cast<double>(home->h) / r.h});
    r.w = std::max(kMinSide, static_cast<int>(r.w * shrink));
    r.h = std::max(kMinSide, static_cast<int>(r.h * shrink));
    if (lost) {
        r.x = home->x + (home->w - r.w) / 2;
        r.y = home->y + (home->h - r.h) / 2;
    } else {
        // An 800 wide window at x 1500 on a 1920 wide display at 0 moves to 1120. The inner max
        // keeps the bounds in order, as std::clamp requires, when kMinSide leaves the window wider
        // than the display.
        r.x = std::clamp(r.x, home->x, std::max(home->x, home->x + home->w - r.w));
        r.y = std::clamp(r.y, home->y, std::max(home->y, home->y + home->h - r.h));
    }
    return stored;
}

} // namespace engine
