/*
 * Answers the launcher calls for a desktop: links are handed to UrlOpener, and the phone-only
 * requests are turned down with a plain result instead of an error.
 */
#include "platform/os/DesktopLauncher.h"

#include "core/Logs.h"
#include "platform/os/UrlOpener.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/Browser.h"
#endif

namespace platform::os {

bool DesktopLauncher::openUrl(std::string_view url) { return UrlOpener::open(url).started; }

bool DesktopLauncher::startIntent(const Intent& intent) {
    core::Logs::info("no Android intents on the desktop: " + intent.action);
    return false;
}

// An empty error with found false reads as "not installed", not as a failed query.
LaunchQuery DesktopLauncher::queryLaunchIntent(std::string_view) { return {}; }

#ifdef __EMSCRIPTEN__
// The Web Share API where the browser has one (phones, mostly).
bool DesktopLauncher::shareText(std::string_view message) { return engine::browser::share(message); }
#else
bool DesktopLauncher::shareText(std::string_view) {
    core::Logs::info("no share sheet on the desktop");
    return false;
}
#endif

} // namespace platform::os
