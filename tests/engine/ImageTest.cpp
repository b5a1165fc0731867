#include "engine/Image.h"

#include <gtest/gtest.h>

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

TEST(Image, OversideIsRefusedFromTheHeader) {
    // A 1 x 5000 PNG is still small as a file, so this shows the check reads the header.
    const auto png = engine::Image::encodePng(checker(1, 5000));
    ASSERT_FALSE(png.empty());
    const auto r = engine::Image::decode(png);
    EXPECT_FALSE(r.image);
    EXPECT_NE(r.error.find("4096"), std::string::npos);
}

TEST(Image, EncodeRejectsInconsistentBuffer) {
    engine::ImageData bad;
    bad.width = 3;
    bad.height = 3;
    bad.rgba.resize(5);
    EXPECT_TRUE(engine::Image::encodePng(bad).empty());
}

} // namespace
