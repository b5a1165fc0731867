#pragma once

#include <string>
#include <utility>

namespace engine {

namespace detail {
// Writes the exception in flight as one exception line, "<context>: <what>", whatever the
// debug switch says. Only inside a catch block.
void logCaughtException(const std::string& context) noexcept;
} // namespace detail

// Runs fn, the way every callback into game code runs: an exception that escapes it, of
// any type, is logged once with the context describe() names and goes no further, so
// nothing crosses a frame as an exception and the rest of the frame still runs. describe
// is called only on failure. Returns false when fn threw.
template <typename Fn, typename Describe>
bool guarded(Fn&& fn, Describe&& describe) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        detail::logCaughtException(std::forward<Describe>(describe)());
        return false;
    }
}

} // namespace engine
