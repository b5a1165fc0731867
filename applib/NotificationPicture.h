#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace applib::notification {

// A downloaded picture made ready to keep: decoded (PNG or JPEG within the engine's caps),
// shrunk to lie within maxWidth x maxHeight, encoded as PNG and then as Base64. Pure, and
// slow for a large picture, so it runs off the main thread; it touches no engine object.
struct KeptPicture {
    std::string base64; // empty when the picture is refused
    std::string error; // why, when it is
};
[[nodiscard]] KeptPicture keepPicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight);

} // namespace applib::notification
