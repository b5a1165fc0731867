#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Logs.h"

namespace engine {

// The engine's log: every line goes to stderr and is appended to a log file, by default
// "targetsix.log" in the state folder (DataDir::state(), ~/.local/state/targetsix). Installed as the sink of core::Logs, so the game's own
// lines and the ones written there unconditionally end up here too. Any thread; lines
// never interleave. Each line is flushed at once, so a crash loses none.
class EngineLog final {
public:
    static constexpr const char* kFileName = "targetsix.log";
    // A log found larger than this at start is renamed to "<file>.1" (replacing an older
    // one) so the folder never grows without bound.
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

    // Opens the file (appending) and becomes the sink of core::Logs. Calling it again
    // switches to the new file. Returns false when the file cannot be opened; lines then
    // still reach stderr.
    static bool install();
    static bool install(const std::filesystem::path& file);
    // Closes the file and gives core::Logs back its stderr sink.
    static void uninstall();
    [[nodiscard]] static std::filesystem::path file(); // empty when not installed

    static void info(std::string_view txt);
    static void warning(std::string_view txt);
    static void error(std::string_view txt);
    static void exception(const std::exception& e, std::string_view context);
    static void write(core::LogLevel level, std::string_view txt);

    // The file form of a line: "2026-12-23 12:13:14.015 warning: txt". stderr gets the
    // same line without the time stamp.
    [[nodiscard]] static std::string format(core::LogLevel level, std::string_view txt, bool withTime);
};

} // namespace engine
