#pragma once

#include "engine/Math.h"
#include "engine/render/Backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The command line of build/bin/targetsix.
struct Options {
    bool help = false;
    bool version = false;
    std::string dataDir; // empty: the default data folder
    std::optional<std::uint64_t> seed;
    engine::render::BackendKind backend = engine::render::BackendKind::Window;
    engine::Size size{540, 960};
    bool sizeGiven = false; // without --size a window opens where the player left it
    std::string lang; // empty: the environment's language
    std::string script;
    std::string scene; // empty: MainScene, or the demo until it exists
    std::vector<std::string> standIns; // failure switches of the local stand-ins
    // The notification service for this run: an http or https address, or empty for none;
    // unset: the one in applib::AppConfig.
    std::optional<std::string> notificationUrl;
    // The online game services for this run, or empty for the local stand-in; unset: the
    // one in applib::AppConfig.
    std::optional<std::string> servicesUrl;
    std::optional<std::string> servicesCa;
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error; // set when options is empty
};

ParsedOptions parseOptions(const std::vector<std::string>& args); // without argv[0]
[[nodiscard]] std::string usage();

} // namespace app
