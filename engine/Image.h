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

    // PNG or JPEG from memory. CMYK and YCCK JPEGs (print files) come back as RGB; one with
    // Adobe's marker holds its inks inverted, as Adobe's programs write them.
    static ImageResult decode(std::span<const std::uint8_t> bytes);
    // The picture shrunk, aspect kept, to lie within maxWidth x maxHeight (each side at
    // least 1 pixel), each pixel the alpha-weighted mean of the ones it covers; a picture
    // that lies within already comes back unchanged.
    static ImageData fitWithin(ImageData image, int maxWidth, int maxHeight);
    static ImageResult load(const std::string& path);
    static std::vector<std::uint8_t> encodePng(const ImageData& image);
    static bool savePng(const ImageData& image, const std::string& path);
};

} // namespace engine
