#include "engine/Image.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

ImageResult Image::decode(std::span<const std::uint8_t> bytes) {
    ImageResult result;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        result.error = "empty or oversized image data";
        return result;
    }
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
        result.error = std::string("not a PNG or JPEG image: ") + stbi_failure_reason();
        return result;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        result.error = "image of " + std::to_string(w) + "x" + std::to_string(h) +
                       " exceeds " + std::to_string(kMaxSide) + " pixels a side";
        return result;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (!pixels) {
        result.error = std::string("image decoding failed: ") + stbi_failure_reason();
        return result;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    result.image = std::move(image);
    return result;
}

ImageResult Image::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ImageResult result;
        result.error = "cannot open " + path;
        return result;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::vector<std::uint8_t> Image::encodePng(const ImageData& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return out;
}

bool Image::savePng(const ImageData& image, const std::string& path) {
    const auto bytes = encodePng(image);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace engine
