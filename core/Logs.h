#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class LogLevel { Info, Warning, Error, Exception };

// Receives every line that reaches the log. The engine installs its own sink (stderr and
// the log file); until then lines go to stderr. Called on whichever thread logged.
using LogSink = std::function<void(LogLevel, std::string_view)>;

// The game's diagnostic log. Every operation does nothing while isDebug is false; the app
// component sets it at start. Lines that must always reach the log use write() directly.
class Logs final {
public:
    static inline bool isDebug = true;

    static void info(std::string_view txt);
    static void debug(std::string_view txt);
    static void warn(std::string_view txt); // wrapped in <color=orange>...</color>
    static void error(std::string_view txt); // wrapped in <color=red>...</color>
    // context names the scene object the exception belongs to (its path), may be empty.
    static void exception(const std::exception& e, std::string_view context);
    static void logList(const std::vector<std::string>& list);
    template <typename T>
    static void logList(const std::vector<T>& list);

    // The one text logList writes; exposed so callers and tests share its format.
    static std::string listText(const std::vector<std::string>& items);

    // Unconditional: ignores isDebug.
    static void write(LogLevel level, std::string_view txt);
    static void setSink(LogSink sink); // an empty sink restores stderr
};

template <typename T>
void Logs::logList(const std::vector<T>& list) {
    if (!isDebug)
        return;
    std::vector<std::string> items;
    items.reserve(list.size());
    for (const T& item : list)
        items.push_back(item.ToString());
    logList(items);
}

} // namespace core
