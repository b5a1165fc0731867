#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/os/Launcher.h"

namespace platform::os {

// A launcher for tests: records every request and answers from its settings; opens nothing.
// Installs itself for its lifetime.
class RecordingLauncher final : public Launcher {
public:
    RecordingLauncher() { install(this); }
    ~RecordingLauncher() override { install(nullptr); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    bool openUrl(std::string_view url) override;
    bool startIntent(const Intent& intent) override;
    LaunchQuery queryLaunchIntent(std::string_view package) override;
    bool shareText(std::string_view message) override;

    // Settings.
    std::set<std::string, std::less<>> installedPackages; // found by the launch query
    std::string launchQueryError; // set: the query fails with it
    bool refuseAll = false; // every call answers false

    // Records, in call order.
    std::vector<std::string> openedUrls;
    std::vector<Intent> startedIntents;
    std::vector<std::string> launchQueries;
    std::vector<std::string> sharedTexts;
};

} // namespace platform::os
