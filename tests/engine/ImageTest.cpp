#include "engine/Image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

namespace {

engine::ImageData checker(int w, int h) {
    engine::ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(y * 10);
            p[2] = (x + y) % 2 ? 255 : 0;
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

std::vector<std::uint8_t> jpegOf(const engine::ImageData& img) {
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(ctx);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    }, &out, img.width, img.height, 4, img.rgba.data(), 90);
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
        ASSERT_FALSE(bytes.empty()) << c.why;
        const auto r = engine::Image::decode(bytes);
        EXPECT_EQ(r.image.has_value(), c.accepted) << c.why << ": " << r.error;
        if (c.accepted) {
            EXPECT_EQ(r.image->width, c.width) << c.why;
            EXPECT_EQ(r.image->height, c.height) << c.why;
        } else {
            EXPECT_NE(r.error.find("4096"), std::string::npos) << c.why << ": " << r.error;
        }
    }
}

TEST(Image, JpegDecodesCloseToTheOriginal) {
    engine::ImageData flat{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
    for (std::size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 200;
        flat.rgba[i + 1] = 40;
        flat.rgba[i + 2] = 90;
        flat.rgba[i + 3] = 255;
    }
    const auto r = engine::Image::decode(jpegOf(flat));
    ASSERT_TRUE(r.image) << r.error;
    ASSERT_EQ(r.image->rgba.size(), flat.rgba.size());
    for (std::size_t i = 0; i < flat.rgba.size(); ++i)
        ASSERT_NEAR(r.image->rgba[i], flat.rgba[i], 6) << i;
}

TEST(Image, EncodeRejectsInconsistentBuffer) {
    engine::ImageData bad;
    bad.width = 3;
    bad.height = 3;
    bad.rgba.resize(5);
    EXPECT_TRUE(engine::Image::encodePng(bad).empty());
}

} // namespace
