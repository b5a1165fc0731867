/*
 * Each call is recorded before its answer is worked out, so refused requests show up in the
 * records too.
 */
#include "platform/os/RecordingLauncher.h"

namespace platform::os {

bool RecordingLauncher::openUrl(std::string_view url) {
    openedUrls.emplace_back(url);
    return !refuseAll;
}

bool RecordingLauncher::startIntent(const Intent& intent) {
    startedIntents.push_back(intent);
    return !refuseAll;
}

LaunchQuery RecordingLauncher::queryLaunchIntent(std::string_view package) {
    launchQueries.emplace_back(package);
    // The error is checked before refuseAll and the package set, so it wins even for an installed
    // package.
    if (!launchQueryError.empty())
        return {false, launchQueryError};
    return {!refuseAll && installedPackages.count(package) > 0, {}};
}

bool RecordingLauncher::shareText(std::string_view message) {
    sharedTexts.emplace_back(message);
    return !refuseAll;
}

} // namespace platform::os
