/*
 * Keeps one process-wide log state behind a mutex and sends each line to stderr and, when one is
 * open, to a file. install() swaps the file and then makes write() the sink of core::Logs, so
 * lines written there and through the helpers below meet in write(). write() formats the line
 * twice, without the time for stderr and with it for the file. uninstall() goes the other way
 * round: sink first, file second.
 */
#include "engine/EngineLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/DataDir.h"

namespace engine {
namespace {

// path is non-empty only while file is open: closeLocked() resets both, and install() sets path
// only after a successful open.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::filesystem::path path;
};

// A function-local static is built on first use, so logging also works during static
// initialisation elsewhere.
LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(core::LogLevel level) {
    switch (level) {
    case core::LogLevel::Info: return "info";
    case core::LogLevel::Warning: return "warning";
    case core::LogLevel::Error: return "error";
    case core::LogLevel::Exception: return "exception";
    }
    return "info";
}

std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two cannot disagree: 1700000000015 ms
    // leaves 15, printed as ".015".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buf + n, sizeof buf - n, ".%03d", static_cast<int>(millis));
    return buf;
}

// The caller holds s.mutex. Does no harm when no file is open.
void closeLocked(LogState& s) {
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
}

} // namespace

std::string EngineLog::format(core::LogLevel level, std::string_view txt, bool withTime) {
    std::string line;
    if (withTime)
        line = timeStamp() + " ";
    line += levelName(level);
    line += ": ";
    line += txt;
    line += '\n';
    return line;
}

void EngineLog::write(core::LogLevel level, std::string_view txt) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const std::string plain = format(level, txt, false);
    std::fwrite(plain.data(), 1, plain.size(), stderr);
    if (s.file) {
        const std::string stamped = format(level, txt, true);
        std::fwrite(stamped.data(), 1, stamped.size(), s.file);
        std::fflush(s.file);
    }
}

bool EngineLog::install() { return install(DataDir::state() / kFileName); }

bool EngineLog::install(const std::filesystem::path& file) {
    bool opened = false;
    {
        // This block ends the lock before write() is called below; write() takes the same
        // non-recursive mutex and would deadlock.
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        closeLocked(s);
        std::error_code ec;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        // For a missing file file_size() returns the largest uintmax_t, which passes the size
        // test, so !ec is what prevents a pointless rename. A file of exactly 1048576 bytes is
        // kept.
        if (std::filesystem::file_size(file, ec) > kRotateBytes && !ec) {
            auto old = file;
            old += ".1";
            std::filesystem::rename(file, old, ec);
        }
        // "a" appends; "e" closes the descriptor on exec, so child programs do not inherit it.
        s.file = std::fopen(file.c_str(), "ae");
        if (s.file)
            s.path = file;
        opened = s.file != nullptr;
    }
    // Set even when the open failed, so that core::Logs lines still reach stderr through write().
    core::Logs::setSink([](core::LogLevel level, std::string_view txt) { write(level, txt); });
    if (!opened)
        write(core::LogLevel::Error, "cannot open the log file " + file.string());
    return opened;
}

void EngineLog::uninstall() {
    core::Logs::setSink({});
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    closeLocked(s);
}

std::filesystem::path EngineLog::file() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.path;
}

void EngineLog::info(std::string_view txt) { write(core::LogLevel::Info, txt); }
void EngineLog::warning(std::string_view txt) { write(core::LogLevel::Warning, txt); }
void EngineLog::error(std::string_view txt) { write(core::LogLevel::Error, txt); }

// An empty context adds nothing; what() "bad" with context "load" gives "bad (in load)".
void EngineLog::exception(const std::exception& e, std::string_view context) {
    std::string line = e.what();
    if (!context.empty())
        line += " (in " + std::string(context) + ")";
    write(core::LogLevel::Exception, line);
}

} // namespace engine
