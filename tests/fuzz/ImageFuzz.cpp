// A picture from outside (a web answer) through engine::Image::decode: libpng or
// libjpeg-turbo, sides checked before any pixel memory.
#include "FuzzCheck.h"

#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::ImageResult result = engine::Image::decode(std::span(data, size));
    if (!result.image) {
        FUZZ_REQUIRE(!result.error.empty(), "a refused picture says why");
        return 0;
    }
    const engine::ImageData& image = *result.image;
    FUZZ_REQUIRE(image.width >= 1 && image.width <= engine::Image::kMaxSide, "width within the cap");
    FUZZ_REQUIRE(image.height >= 1 && image.height <= engine::Image::kMaxSide, "height within the cap");
    FUZZ_REQUIRE(image.rgba.size() ==
                     static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4,
                 "four bytes a pixel, no padding");

    // PNG is lossless: a small picture written by our encoder reads back pixel for pixel.
    // Large ones are skipped only to keep each input fast.
    if (static_cast<long>(image.width) * image.height <= 128 * 128) {
        const auto png = engine::Image::encodePng(image);
        FUZZ_REQUIRE(!png.empty(), "a decoded picture encodes");
        const engine::ImageResult again = engine::Image::decode(png);
        FUZZ_REQUIRE(again.image && again.image->width == image.width && again.image->height == image.height &&
                         again.image->rgba == image.rgba,
                     "our PNG of a decoded picture reads back the same");
    }
    return 0;
}
