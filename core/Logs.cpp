/*
 * Sends log lines to one process-wide sink, or to stderr while none is set. The level methods test
 * isDebug and dress the text, then go through write, which does not test it. One mutex covers both
 * replacing the sink and calling it, so lines from several threads reach it one at a time.
 */
#include "core/Logs.h"

#include <cstdio>
#include <mutex>

namespace core {
namespace {

// A function-local static is built on first use, so logging also works during the static
// initialisation of other source files.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void stderrSink(LogLevel level, std::string_view txt) {
    const char* prefix = "";
    switch (level) {
    case LogLevel::Info: prefix = "info: "; break;
    case LogLevel::Warning: prefix = "warning: "; break;
    case LogLevel::Error: prefix = "error: "; break;
    case LogLevel::Exception: prefix = "exception: "; break;
    }
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(txt.size()), txt.data());
}

} // namespace

void Logs::write(LogLevel level, std::string_view txt) {
    // Held while the sink runs, and the mutex is not recursive: a sink must not call write or
    // setSink itself.
    std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(level, txt);
    else
        stderrSink(level, txt);
}

void Logs::setSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

void Logs::info(std::string_view txt) {
    if (isDebug)
        write(LogLevel::Info, txt);
}

void Logs::debug(std::string_view txt) { info(txt); }

void Logs::warn(std::string_view txt) {
    if (isDebug)
        write(LogLevel::Warning, "<color=orange>" + std::string(txt) + "</color>");
}

void Logs::error(std::string_view txt) {
    if (isDebug)
        write(LogLevel::Error, "<color=red>" + std::string(txt) + "</color>");
}

void Logs::exception(const std::exception& e, std::string_view context) {
    if (!isDebug)
        return;
    std::string line = e.what();
    if (!context.empty())
        line += " (in " + std::string(context) + ")";
    write(LogLevel::Exception, line);
}

// An empty list still gives the header, with a count of 0, and the closing rule.
std::string Logs::listText(const std::vector<std::string>& items) {
    std::string text = "-----------------\nCount items: " + std::to_string(items.size()) + "\n";
    for (const std::string& item : items)
        text += item + "\n";
    text += "-----------------";
    return text;
}

void Logs::logList(const std::vector<std::string>& list) {
    if (isDebug)
        write(LogLevel::Info, listText(list));
}

} // namespace core
