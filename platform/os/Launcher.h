#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::os {

// An Android intent as the sharing code builds it: action, MIME type and string extras.
struct Intent {
    std::string action; // e.g. "android.intent.action.SEND"
    std::string type; // e.g. "text/plain"
    std::vector<std::pair<std::string, std::string>> extras;

    [[nodiscard]] std::string extra(std::string_view name) const; // empty when absent
};

// The answer of the package manager's launch-intent query.
struct LaunchQuery {
    bool found = false;
    std::string error; // the platform call failed; found is false then
};

// What the game asks of the device's operating system. The desktop launcher opens links
// with xdg-open and has no intents, package manager or share sheet; tests install a
// RecordingLauncher (and pose as Android or iPhone through engine::AppInfo) to see what
// the game would have asked of a phone. Main thread only.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Mail, store and web links. False when nothing could be started.
    virtual bool openUrl(std::string_view url) = 0;
    // Starts an Android intent from the current activity, without a chooser.
    virtual bool startIntent(const Intent& intent) = 0;
    // Whether an app with that package identifier can be launched.
    virtual LaunchQuery queryLaunchIntent(std::string_view package) = 0;
    // The Apple share sheet with a message.
    virtual bool shareText(std::string_view message) = 0;

    // The launcher in use: the desktop one unless a test installed another.
    static Launcher& current();
    // The caller keeps ownership and must uninstall (nullptr) before destroying it.
    static void install(Launcher* launcher);
};

} // namespace platform::os
