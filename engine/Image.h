#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded picture: 8-bit RGBA, rows top to bottom, no padding.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ImageResult {
    std::optional<ImageData> image;
    std::string error; // set when image is empty
};

class Image final {
public:
    // Larger sides are refused before any pixel memory is allocated.
    static constexpr int kMaxSide = 4096;

    // PNG or JPEG from memory.
    static ImageResult decode(std::span<const std::uint8_t> bytes);
    static ImageResult load(const std::string& path);
    static std::vector<std::uint8_t> encodePng(const ImageData& image);
    static bool savePng(const ImageData& image, const std::string& path);
};

} // namespace engine
