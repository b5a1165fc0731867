/*
 * Keeps one replaceable launcher pointer that falls back to a built-in desktop launcher while it
 * is null, and looks up intent extras by name.
 */
#include "platform/os/Launcher.h"

#include "platform/os/DesktopLauncher.h"

namespace platform::os {
namespace {

Launcher*& installed() {
    static Launcher* launcher = nullptr;
    return launcher;
}

} // namespace

// With duplicate names the first one added wins.
std::string Intent::extra(std::string_view name) const {
    for (const auto& [key, value] : extras)
        if (key == name)
            return value;
    return {};
}

Launcher& Launcher::current() {
    static DesktopLauncher desktop;
    return installed() ? *installed() : desktop;
}

void Launcher::install(Launcher* launcher) { installed() = launcher; }

} // namespace platform::os
