/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pictures, shrinks them and writes them back as PNG.
 * Image::load reads a file and hands its bytes to Image::decode, which picks the decoder by the
 * leading bytes, not by a file name. Both decoders read the header first, pass the dimensions
 * through checkSide, and only then allocate pixels. A picture that cannot be decoded comes back as
 * text in ImageResult::error with no image. No state is kept between calls.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Gives the refusal text, or nullopt when both sides lie in 1 to kMaxSide, that limit included.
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
    // When this call fails, libpng has already released its own state and left the reason in
    // png.message, so this path needs no png_image_free.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return failure(std::string("not a readable PNG: ") + png.message);
    if (auto tooBig = checkSide(png.width, png.height)) {
        // The header was read but the pixels were not, so the reader's state is still allocated
        // and must be freed before leaving.
        png_image_free(&png);
        return failure(*tooBig);
    }
    // Set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it: with 4 for RGBA, a
    // 100x50 picture takes 20000 bytes.
    png.format = PNG_FORMAT_RGBA;
    ImageData image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 asks for tightly packed rows, the layout ImageData promises. No background
    // colour is passed because the alpha channel is kept.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return failure("PNG decoding failed: " + why);
    }
    png_image_free(&png);
    ImageResult result;
    result.image = std::move(image);
    return result;
}

// Whether an APP14 "Adobe" segment comes before the image data: its CMYK is inverted.
bool hasAdobeMarker(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2; // after SOI
    // A segment is 0xff, the marker, then a two-byte big-endian length; four bytes must remain to
    // read them.
    while (at + 4 <= bytes.size() && bytes[at] == 0xff) {
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xda) // start of scan: no more header segments
            return false;
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        // The length counts its own two bytes, so 7 is the least that holds the five letters. They
        // start 4 bytes into the segment, hence the check for 9 bytes.
        if (marker == 0xee && length >= 7 && at + 9 <= bytes.size() && std::memcmp(&bytes[at + 4], "Adobe", 5) == 0)
            return true;
        // The length leaves out the two marker bytes: a segment of length 16 moves at on by 18.
        // Even a length of 0 moves it by 2, so the loop ends.
        at += 2 + length;
    }
    return false;
}

// In place: four bytes C, M, Y, K become R, G, B and full alpha.
void cmykToRgba(std::vector<std::uint8_t>& pixels, bool inverted) {
    // Written as i + 3 < size because size - 3 would wrap for an empty buffer. The products below
    // round to nearest: no-ink values 200 and 128 give (25600 + 127) / 255 = 100.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        int c = pixels[i], m = pixels[i + 1], y = pixels[i + 2], k = pixels[i + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Each value is now 255 where there is no ink.
        pixels[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
        pixels[i + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        pixels[i + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

ImageResult decodeJpeg(std::span<const std::uint8_t> bytes) {
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return failure("JPEG decoder unavailable");
    // Destroys the decoder on every way out, an exception from resize included. A returned error
    // text is copied into the result before this destructor runs, so reading it from the handle in
    // a return statement works.
    struct Release {
        tjhandle h;
        ~Release() { tjDestroy(h); }
    } release{tj};
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data()); // the API is not const-correct; it only reads
    // decode has limited the size to the range of int, so this loses nothing where unsigned long
    // has 32 bits.
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, data, size, &w, &h, &subsampling, &colorspace) != 0)
        return failure(std::string("not a readable JPEG: ") + tjGetErrorStr2(tj));
    if (auto tooBig = checkSide(static_cast<std::uint64_t>(std::max(w, 0)), static_cast<std::uint64_t>(std::max(h, 0))))
        return failure(*tooBig);
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // libjpeg converts CMYK to nothing but CMYK (and YCCK to CMYK): both come out as
    // four inks, converted here into the same buffer.
    const bool inks = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    // A warning (a damaged but decodable stream) still yields the picture; an error none.
    if (tjDecompress2(tj, data, size, image.rgba.data(), w, 0, h, inks ? TJPF_CMYK : TJPF_RGBA, TJFLAG_ACCURATEDCT) !=
            0 &&
        tjGetErrorCode(tj) == TJERR_FATAL)
        return failure(std::string("JPEG decoding failed: ") + tjGetErrorStr2(tj));
    // With the marker the stored values already mean 255 for no ink, so cmykToRgba leaves out its
    // 255 - x step.
    if (inks)
        cmykToRgba(image.rgba, hasAdobeMarker(bytes));
    ImageResult result;
    result.image = std::move(image);
    return result;
}

} // namespace

ImageResult Image::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return failure("empty or oversized image data");
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        return decodePng(bytes);
    // The start-of-image marker and the 0xff that opens the next marker.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg(bytes);
    return failure("not a PNG or JPEG image");
}

ImageData Image::fitWithin(ImageData image, int maxWidth, int maxHeight) {
    // An empty picture leaves here too, which keeps the divisions below from dividing by zero.
    if (image.width <= 0 || image.height <= 0 || (image.width <= maxWidth && image.height <= maxHeight))
        return image;
    // The tighter side decides: 400x300 into 100x100 gives min(0.25, 0.333) = 0.25, so 100x75.
    const double k = std::min(static_cast<double>(std::max(maxWidth, 1)) / image.width,
                              static_cast<double>(std::max(maxHeight, 1)) / image.height);
    // The lower bound matters for extreme shapes: 4000x2 into 100x100 has k = 0.025, and the
    // height 0.05 rounds to 0 but becomes 1.
    const int w = std::clamp(static_cast<int>(std::lround(image.width * k)), 1, std::max(maxWidth, 1));
    const int h = std::clamp(static_cast<int>(std::lround(image.height * k)), 1, std::max(maxHeight, 1));
    ImageData out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    // Start of output cell i in source pixels. Going from 10 to 4 the bounds are 0, 2, 5, 7, 10:
    // one cell ends where the next begins, so no source pixel is skipped or counted twice. The
    // product is taken in 64 bits.
    const auto from = [](int i, int n, int of) { return static_cast<int>(static_cast<std::int64_t>(i) * of / n); };
    for (int y = 0; y < h; ++y) {
        const int y0 = from(y, h, image.height);
        // At least one row here and one column below, so n is never 0 when it divides the alpha
        // sum.
        const int y1 = std::max(y0 + 1, from(y + 1, h, image.height));
        for (int x = 0; x < w; ++x) {
            const int x0 = from(x, w, image.width);
            const int x1 = std::max(x0 + 1, from(x + 1, w, image.width));
            // Colours weighted by alpha, so a transparent pixel's colour leaves no fringe.
            std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(sy) * image.width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    r += static_cast<std::uint64_t>(p[0]) * p[3];
                    g += static_cast<std::uint64_t>(p[1]) * p[3];
                    b += static_cast<std::uint64_t>(p[2]) * p[3];
                    a += p[3];
                    ++n;
                }
            }
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Adding half the divisor rounds to nearest. An opaque red pixel beside a transparent
            // one stays red 255 with alpha (255 + 1) / 2 = 128. A fully transparent cell keeps the
            // zeros out was filled with, as there is no weight to divide by.
            if (a > 0) {
                q[0] = static_cast<std::uint8_t>((r + a / 2) / a);
                q[1] = static_cast<std::uint8_t>((g + a / 2) / a);
                q[2] = static_cast<std::uint8_t>((b + a / 2) / a);
            }
            q[3] = static_cast<std::uint8_t>((a + n / 2) / n);
        }
    }
    return out;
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
    // The encoder gets a bare pointer and trusts the dimensions, so a buffer of any other size is
    // turned away with an empty result.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    // A lambda without captures, since stb takes a plain function pointer; the output vector
    // travels through context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    // If stb cannot encode, it never calls append, and out stays empty.
    stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return out;
}

bool Image::savePng(const ImageData& image, const std::string& path) {
    const auto bytes = encodePng(image);
    // Leaves before the file is opened, so a picture that cannot be encoded does not truncate a
    // file already at path.
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace engine
