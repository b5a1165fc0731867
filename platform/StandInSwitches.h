#pragma once

#include <string_view>
#include <vector>

namespace platform {

// The stand-ins' failure switches by name, so that a command line or a test script can
// turn them on in the real game: "gameservices-refuse-signin", "gameservices-fail-reports",
// "gameservices-fail-loads", "ads-fail-loads", "ads-fail-shows".
class StandInSwitches final {
public:
    // Turns the named switch on; false for a name it does not know.
    static bool apply(std::string_view name);
    [[nodiscard]] static std::vector<std::string_view> names();
};

} // namespace platform
