#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Standard Base64 (RFC 4648, section 4): the "A-Z a-z 0-9 + /" alphabet, "=" fill to a
// multiple of four characters, no line breaks.
class Base64 final {
public:
    static std::string encode(std::span<const std::uint8_t> bytes);
    static std::string encode(std::string_view bytes);
    // Empty for anything but canonical Base64: a character outside the alphabet, a length
    // that is no multiple of four, "=" anywhere but the last one or two places, or set bits
    // in the unused low bits of the last character. ASCII white space (line breaks of
    // wrapped text) is skipped.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

} // namespace core
