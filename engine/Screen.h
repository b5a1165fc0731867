#pragma once

#include "engine/Math.h"

#include <optional>

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The drawable surface in pixels and how it is held. On the desktop both orientations
// follow the window's aspect (wider than high is landscape-left) unless a test sets them.
class Screen final {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static Size size();
    static void setSize(Size pixels); // the backend, each frame

    [[nodiscard]] static ScreenOrientation orientation();
    static void setOrientation(std::optional<ScreenOrientation> posed);
    [[nodiscard]] static DeviceOrientation deviceOrientation();
    static void setDeviceOrientation(std::optional<DeviceOrientation> posed);

    // kNeverSleep keeps the display lit (SDL's screensaver off); kSystemSetting restores it.
    static void setSleepTimeout(int timeout);
    [[nodiscard]] static int sleepTimeout();
    // The window's full-screen switch (F11, Alt+Return). The window backend follows it and
    // sets it back when the desktop changes the window; other backends only keep the flag.
    [[nodiscard]] static bool fullScreen();
    static void setFullScreen(bool on);

    // SDL turns the screensaver off whenever its video starts, so a backend calls this right
    // after starting video to put back what the game last asked for.
    static void applySleepTimeout();
};

} // namespace engine
