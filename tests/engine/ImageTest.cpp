#include "engine/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <stb/stb_image_write.h>

namespace {

// Gives neighbouring pixels different values, so swapped axes, a shifted row or mixed-up channels
// would show in a byte comparison. Pixel (2, 1) becomes 20, 10, 255, 200.
engine::ImageData checker(int w, int h) {
    engine::ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The cast keeps the low eight bits, so wide pictures wrap: x = 26 gives 260, stored
            // as 4. The wide cases compare sizes and not pixels, so repeats do no harm there.
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(y * 10);
            p[2] = (x + y) % 2 ? 255 : 0;
            // Partly transparent on purpose for the round trip: a codec that dropped alpha or
            // multiplied the colours by it would change these bytes.
            p[3] = 200;
        }
    return img;
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
    const auto img = checker(7, 5);
    const auto png = engine::Image::encodePng(img);
    ASSERT_FALSE(png.empty());
    const auto back = engine::Image::decode(png);
    ASSERT_TRUE(back.image) << back.error;
    EXPECT_EQ(back.image->width, 7);
    EXPECT_EQ(back.image->height, 5);
    EXPECT_EQ(back.image->rgba, img.rgba);
}

TEST(Image, GarbageAndEmptyAreErrors) {
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(engine::Image::decode(junk).image);
    EXPECT_FALSE(engine::Image::decode({}).image);
    EXPECT_FALSE(engine::Image::decode(junk).error.empty());
}

// Encodes at quality 90 into memory. JPEG stores no alpha, so the fourth channel of the input is
// lost here.
std::vector<std::uint8_t> jpegOf(const engine::ImageData& img) {
    std::vector<std::uint8_t> out;
    // stb hands over the file in pieces through a plain C callback. The lambda therefore captures
    // nothing and reaches the vector through ctx, appending each piece behind the last.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(ctx);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, img.width, img.height, 4, img.rgba.data(), 90);
    return out;
}

// Pictures one pixel thin are small as files, so a refusal shows the header is read first.
struct SideCase {
    const char* why;
    bool jpeg;
    int width;
    int height;
    bool accepted;
};
// Each format is tried exactly at the limit and one past it, in width and in height separately, so
// a check that is off by one or looks at one side alone fails a row.
const SideCase kSides[] = {
    {"PNG at the limit", false, engine::Image::kMaxSide, 1, true},
    {"PNG one wider", false, engine::Image::kMaxSide + 1, 1, false},
    {"PNG one taller", false, 1, engine::Image::kMaxSide + 1, false},
    {"PNG far too tall", false, 1, 5000, false},
    {"JPEG at the limit", true, 8, engine::Image::kMaxSide, true},
    {"JPEG one wider", true, engine::Image::kMaxSide + 1, 8, false},
    {"JPEG one taller", true, 8, engine::Image::kMaxSide + 1, false},
};

TEST(Image, SidesOverTheLimitAreRefused) {
    for (const SideCase& c : kSides) {
        const auto img = checker(c.width, c.height);
        const auto bytes = c.jpeg ? jpegOf(img) : engine::Image::encodePng(img);
        // The encoders must still write pictures over the limit, otherwise there would be no file
        // for decode to refuse.
        ASSERT_FALSE(bytes.empty()) << c.why;
        const auto r = engine::Image::decode(bytes);
        EXPECT_EQ(r.image.has_value(), c.accepted) << c.why << ": " << r.error;
        if (c.accepted) {
            EXPECT_EQ(r.image->width, c.width) << c.why;
            EXPECT_EQ(r.image->height, c.height) << c.why;
        } else {
            // The limit is spelled as digits here while the table uses kMaxSide, so a change of
            // the constant has to be followed in this text.
            EXPECT_NE(r.error.find("4096"), std::string::npos) << c.why << ": " << r.error;
        }
    }
}

TEST(Image, JpegDecodesCloseToTheOriginal) {
    // One flat colour has no edges for JPEG to blur, which is why a tolerance as small as 6 can
    // hold for all bytes.
    engine::ImageData flat{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
    for (std::size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 200;
        flat.rgba[i + 1] = 40;
        flat.rgba[i + 2] = 90;
        flat.rgba[i + 3] = 255;
    }
    const auto r = engine::Image::decode(jpegOf(flat));
    ASSERT_TRUE(r.image) << r.error;
    // Sizes must agree before the loop, which indexes both buffers by the same i. Alpha is
    // compared too, so decode has to supply a value near 255 that the JPEG does not hold.
    ASSERT_EQ(r.image->rgba.size(), flat.rgba.size());
    for (std::size_t i = 0; i < flat.rgba.size(); ++i)
        ASSERT_NEAR(r.image->rgba[i], flat.rgba[i], 6) << i;
}

// A flat 16 x 16 JPEG of four inks, written by libjpeg in the colour space asked for, with
// or without Adobe's marker. libjpeg stores the inks as given: the caller inverts them.
std::vector<std::uint8_t> inkJpeg(J_COLOR_SPACE space, bool adobe, const std::uint8_t (&inks)[4]) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, space);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(16 * 4);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = inks[i % 4];
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(Image, CmykAndYcckJpegsDecodeToTheirColour) {
    // No cyan, 160 of magenta, full yellow, 51 of black: R = 255 * 204 / 255, G = 95 * 204
    // / 255, B = 0. Inverted, each ink is 255 less itself.
    const std::uint8_t plain[4] = {0, 160, 255, 51};
    const std::uint8_t inverted[4] = {255, 95, 0, 204};
    struct Case {
        const char* why;
        J_COLOR_SPACE space;
        bool adobe;
        const std::uint8_t (&inks)[4];
    };
    const Case cases[] = {
        {"CMYK with Adobe's marker, inverted", JCS_CMYK, true, inverted},
        {"YCCK (always with Adobe's marker), inverted", JCS_YCCK, true, inverted},
        {"CMYK without a marker, as written", JCS_CMYK, false, plain},
    };
    for (const Case& c : cases) {
        const auto r = engine::Image::decode(inkJpeg(c.space, c.adobe, c.inks));
        ASSERT_TRUE(r.image) << c.why << ": " << r.error;
        ASSERT_EQ(r.image->width, 16) << c.why;
        const std::uint8_t* p = &r.image->rgba[8 * 16 * 4 + 8 * 4];
        EXPECT_NEAR(p[0], 204, 8) << c.why;
        EXPECT_NEAR(p[1], 76, 8) << c.why;
        EXPECT_NEAR(p[2], 0, 8) << c.why;
        EXPECT_EQ(p[3], 255) << c.why;
    }
}

TEST(Image, APictureIsShrunkToFitWithItsAspectKept) {
    struct Case {
        int w, h, maxW, maxH;
        int fitW, fitH;
    };
    const Case cases[] = {
        {4096, 4096, 860, 560, 560, 560}, {1720, 560, 860, 560, 860, 280}, {100, 1120, 860, 560, 50, 560},
        {300, 200, 860, 560, 300, 200},   {860, 560, 860, 560, 860, 560},  {5000, 1, 860, 560, 860, 1},
    };
    for (const Case& c : cases) {
        engine::ImageData img{c.w, c.h, std::vector<std::uint8_t>(static_cast<std::size_t>(c.w) * c.h * 4, 255)};
        const engine::ImageData fit = engine::Image::fitWithin(img, c.maxW, c.maxH);
        EXPECT_EQ(fit.width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(fit.height, c.fitH) << c.w << "x" << c.h;
        EXPECT_EQ(fit.rgba.size(), static_cast<std::size_t>(c.fitW) * c.fitH * 4) << c.w << "x" << c.h;
    }
    // Each pixel is the mean of those it covers, colours weighted by alpha: a column of
    // transparent red next to opaque blue ends up blue, half covered.
    engine::ImageData pair{2, 1, {255, 0, 0, 0, 0, 0, 255, 255}};
    const engine::ImageData one = engine::Image::fitWithin(pair, 1, 1);
    ASSERT_EQ(one.rgba.size(), 4u);
    EXPECT_EQ(one.rgba[0], 0);
    EXPECT_EQ(one.rgba[2], 255);
    EXPECT_EQ(one.rgba[3], 128);
}

TEST(Image, EncodeRejectsInconsistentBuffer) {
    engine::ImageData bad;
    bad.width = 3;
    bad.height = 3;
    // A 3 x 3 picture needs 3 * 3 * 4 = 36 bytes. With 5, an encoder that trusted width and height
    // would read past the end.
    bad.rgba.resize(5);
    EXPECT_TRUE(engine::Image::encodePng(bad).empty());
}

// Inputs that once wrote past a Huffman table or crashed in the entropy decoder of another
// decoder, and truncations of good files: each is an error, never a crash or a picture
// made up of memory that was never written.
TEST(Image, CraftedAndCutFilesAreErrors) {
    const std::vector<std::uint8_t> huffman{0xff, 0xd8, 0xff, 0xc4, 0x00, 0xe6, 0x00, 0x8a, 0xff};
    EXPECT_FALSE(engine::Image::decode(huffman).image);
    const auto png = engine::Image::encodePng(checker(40, 30));
    const auto jpeg = jpegOf(checker(40, 30));
    // Both formats are cut at four places: after 3 bytes, after 20, in the middle, and just before
    // the last byte.
    for (const auto* whole : {&png, &jpeg})
        for (const std::size_t keep : {std::size_t{3}, std::size_t{20}, whole->size() / 2, whole->size() - 1}) {
            const std::vector<std::uint8_t> cut(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(keep));
            const auto r = engine::Image::decode(cut);
            if (r.image) // a JPEG cut late still decodes, with its missing rows filled in
                EXPECT_EQ(r.image->rgba.size(), 40u * 30u * 4u) << keep;
            else
                EXPECT_FALSE(r.error.empty()) << keep;
        }
}

// 16 bits a channel, written by libpng itself: read back as the 8-bit values they scale to.
TEST(Image, SixteenBitPngReadsAsEightBit) {
    constexpr int w = 3, h = 2;
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(w) * h * 4);
    // Values climb by 257 * 11 = 2827 per sample. The last index, 23, gives 65021, so nothing
    // wraps and a later pixel is brighter than the first in each colour channel.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint16_t>((i * 257 * 11) % 65536);
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 65535; // opaque, so no premultiplication enters the comparison
    // libpng wants the struct zeroed and its version set before use. The linear flag below is what
    // makes it take 16-bit samples.
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = w;
    out.height = h;
    out.format = PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    // The first 0 forbids reduction to 8 bits, and the second asks for tightly packed rows.
    ASSERT_TRUE(png_image_write_to_memory(&out, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<std::uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&out, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);

    const auto r = engine::Image::decode(bytes);
    ASSERT_TRUE(r.image) << r.error;
    ASSERT_EQ(r.image->rgba.size(), pixels.size());
    EXPECT_EQ(r.image->rgba[3], 255);
    // Linear 16-bit data is gamma-encoded on the way to 8 bits: black and white stay, and
    // the order of values is kept.
    EXPECT_EQ(r.image->rgba[0], 0);
    // Compares each later pixel with the first, channel by channel. Equality is allowed because
    // two different 16-bit values can land on the same 8-bit one.
    for (std::size_t i = 4; i < pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) {
            if (pixels[c] < pixels[i + c]) {
                EXPECT_LE(r.image->rgba[c], r.image->rgba[i + c]) << i;
            }
        }
}

} // namespace
