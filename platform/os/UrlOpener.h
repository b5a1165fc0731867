#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::os {

struct SpawnResult {
    bool started = false;
    pid_t pid = 0; // of the started opener; 0 when none started
    std::string error; // why nothing started
};

// Hands a URL (web, mailto:, market:, ...) to the desktop's opener, "xdg-open" found on
// PATH. The URL is one argument: no shell ever sees it. The opener runs in a session of
// its own with stdin on /dev/null and none of our other descriptors, and it is reaped by a
// thread of its own, so the caller never waits and no zombie is left behind.
class UrlOpener final {
public:
    static constexpr const char* kCommand = "xdg-open";

    static SpawnResult open(std::string_view url);
    // Empty text, a leading "-" (the opener would read an option) and control characters
    // (NUL would cut the URL short) are refused.
    [[nodiscard]] static bool isAcceptable(std::string_view url);
};

} // namespace platform::os
