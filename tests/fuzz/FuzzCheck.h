#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A property every input must keep. Unlike assert it stays in release builds, and it
// aborts, which libFuzzer reports as a finding and saves the input, and which fails a
// replay. A macro, because clang 14 lacks std::source_location with libstdc++.
#define FUZZ_REQUIRE(holds, what) ::fuzz::require((holds), (what), __FILE__, __LINE__)

// Each target's entry point; ReplayMain.cpp or libFuzzer calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline void require(bool holds, const char* what, const char* file, int line) {
    if (holds)
        return;
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
