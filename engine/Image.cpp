/*
 * Turns PNG or JPEG bytes into tightly packed RGBA pixels and writes such pixels back out as PNG.
 * Loading from a path reads the whole file and then takes the same route as bytes from memory,
 * where the leading bytes, not the file name, pick the decoder. Both decoders read the header,
 * check the sides, and only then size the pixel buffer. A failed decode comes back as a result
 * with no image and an error text; a failed encode is an empty vector, and a failed save is false.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <png.h>
#include <stb/stb_image_write.h>
#include <turbojpeg.h>

namespace engine {

namespace {

ImageResult failure(std::string why) {
    ImageResult result;
    result.error = std::move(why);
    return result;
}

// Returns the error text for a refused size and nullopt for a usable one: 4096 passes, 0 and 4097
// do not. Callers rely on this to bound the pixel buffer at 4096 * 4096 * 4 bytes, which is 64
// MiB.
std::optional<std::string> checkSide(std::uint64_t w, std::uint64_t h) {
    if (w == 0 || h == 0 || w > static_cast<std::uint64_t>(Image::kMaxSide) ||
        h > static_cast<std::uint64_t>(Image::kMaxSide))
        return "image of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
               std::to_string(Image::kMaxSide) + " pixels a side";
    return std::nullopt;
}

// libpng's simplified reader: it converts every PNG (palette, grey, 16-bit, interlaced)
// to 8-bit RGBA row by row into the one output buffer, so a 16-bit picture never needs a
// second full copy.
ImageResult decodePng(std::span<const std::uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return failure(std::string("not a readable PNG: ") + png.message);
    if (auto tooBig = checkSide(png.width, png.height)) {
        // The begin call allocated reader state inside png, so leaving before the finish call has
        // to release it.
        png_image_free(&png);
        return failure(*tooBig);
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it: a
    // 3x2 picture needs 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    ImageData image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        // The message is an array inside png, so it is copied before the state is released.
        const std::string why = png.message;
        png_image_free(&png);
        return failure("PNG decoding failed: " + why);
    }
    png_image_free(&png);
    ImageResult result;
    result.image = std::move(image);
    return result;
}

ImageResult decodeJpeg(std::span<const std::uint8_t> bytes) {
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return failure("JPEG decoder unavailable");
    // Destroys the decoder on every return below. The error texts are already copied into the
    // result by then.
    struct Release {
        tjhandle h;
        ~Release() { tjDestroy(h); }
    } release{tj};
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data()); // the API is not const-correct; it only reads
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, data, size, &w, &h, &subsampling, &colorspace) != 0)
        return failure(std::string("not a readable JPEG: ") + tjGetErrorStr2(tj));
    // A negative side would turn into a huge unsigned number; clamped to 0, it is refused as an
    // empty side.
    if (auto tooBig = checkSide(static_cast<std::uint64_t>(std::max(w, 0)), static_cast<std::uint64_t>(std::max(h, 0))))
        return failure(*tooBig);
    ImageData image;
    image.width = w;
    image.height = h;
    // The pitch of 0 passed to the decoder below means rows without padding, so this size fits
    // exactly.
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // A warning (a damaged but decodable stream) still yields the picture; an error none.
    if (tjDecompress2(tj, data, size, image.rgba.data(), w, 0, h, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0 &&
        tjGetErrorCode(tj) == TJERR_FATAL)
        return failure(std::string("JPEG decoding failed: ") + tjGetErrorStr2(tj));
    ImageResult result;
    result.image = std::move(image);
    return result;
}

} // namespace

ImageResult Image::decode(std::span<const std::uint8_t> bytes) {
    // The upper bound also keeps the length within unsigned long where that type has 32 bits, as
    // decodeJpeg casts to it.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return failure("empty or oversized image data");
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first so that memcmp never reads past a short buffer.
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        return decodePng(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg(bytes);
    return failure("not a PNG or JPEG image");
}

ImageResult Image::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ImageResult result;
        result.error = "cannot open " + path;
        return result;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, which decode refuses.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}

std::vector<std::uint8_t> Image::encodePng(const ImageData& image) {
    std::vector<std::uint8_t> out;
    // The encoder reads width * 4 bytes for each row without knowing the buffer's length, so a
    // mismatched size must stop here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    // The callback is a plain function pointer, so the lambda cannot capture; the output vector
    // travels through context instead.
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
    // A failed open leaves the stream in a failed state and turns the write into a no-op, so this
    // one check covers both steps.
    return static_cast<bool>(out);
}

} // namespace engine
