/*
 * Holds the screen's size, orientation, sleep and full-screen settings in one State. Except for
 * the sleep timeout, which is passed on to SDL, setters only store their value.
 */
#include "engine/Screen.h"

#include <SDL.h>

namespace engine {
namespace {
struct State {
    // Used until the first setSize(); taller than wide, so it reads as portrait.
    Size size{540, 960};
    std::optional<ScreenOrientation> orientation;
    std::optional<DeviceOrientation> device;
    int sleepTimeout = Screen::kSystemSetting;
    bool fullScreen = false;
};
State& state() {
    static State s;
    return s;
}
} // namespace

int Screen::width() { return state().size.w; }
int Screen::height() { return state().size.h; }
Size Screen::size() { return state().size; }
void Screen::setSize(Size pixels) { state().size = pixels; }

ScreenOrientation Screen::orientation() {
    if (state().orientation)
        return *state().orientation;
    // A square surface, say 600 by 600, is not wider than high and counts as portrait.
    return width() > height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

// nullopt removes the posed value, and the surface's shape decides again.
void Screen::setOrientation(std::optional<ScreenOrientation> posed) { state().orientation = posed; }

DeviceOrientation Screen::deviceOrientation() {
    if (state().device)
        return *state().device;
    return width() > height() ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

void Screen::setDeviceOrientation(std::optional<DeviceOrientation> posed) { state().device = posed; }

void Screen::setSleepTimeout(int timeout) {
    // Stored first, because applySleepTimeout() reads it; without video it waits there for a later
    // call.
    state().sleepTimeout = timeout;
    applySleepTimeout();
}

void Screen::applySleepTimeout() {
    // Without a video subsystem (the none backend) there is no screensaver to switch.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // Any value but kNeverSleep, even a positive one, allows the screensaver.
    if (state().sleepTimeout == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool Screen::fullScreen() { return state().fullScreen; }
void Screen::setFullScreen(bool on) { state().fullScreen = on; }

int Screen::sleepTimeout() { return state().sleepTimeout; }

} // namespace engine
