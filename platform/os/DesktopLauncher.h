#pragma once

#include "platform/os/Launcher.h"

namespace platform::os {

// The Linux desktop: links go to xdg-open; there are no intents, no package manager and
// no share sheet, so those calls log a line and answer false.
class DesktopLauncher final : public Launcher {
public:
    bool openUrl(std::string_view url) override;
    bool startIntent(const Intent& intent) override;
    LaunchQuery queryLaunchIntent(std::string_view package) override;
    bool shareText(std::string_view message) override;
};

} // namespace platform::os
