#pragma once

#include "core/Logs.h"

namespace fuzz {

// The game logs the lines it reads; the log's own formatting still runs on every input,
// but its lines go nowhere, so a run is not slowed by a terminal.
inline void quietLogs() {
    static const bool once = [] {
        core::Logs::isDebug = true;
        core::Logs::setSink([](core::LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
}

} // namespace fuzz
