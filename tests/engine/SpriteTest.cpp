/*
 * Builds sprites from pixels in memory and from PNG files found by name, and checks size, pivot,
 * sharing and the handling of unusable pictures. The loading tests write their pictures into a
 * temporary folder, make its res subfolder the resource root and collect log texts. Because
 * results stay cached for the whole process, file names carry a running number and failures are
 * asked for twice to see that they are logged once.
 */
#include "engine/Sprite.h"

#include "TempDir.h"
#include "core/Logs.h"
#include "engine/ResourcePaths.h"

#include <gtest/gtest.h>

using engine::ImageData;
using engine::Sprite;

namespace {

// All bytes start at 255 and every fourth one, from index 0, becomes red, so the picture is opaque
// and its first byte tells which picture was read.
ImageData solid(int w, int h, std::uint8_t red) {
    ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)};
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        img.rgba[i] = red;
    return img;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void writePng(const std::filesystem::path& path, const ImageData& img) {
    ASSERT_TRUE(engine::Image::savePng(img, path.string()));
}

TEST(Sprite, SizeAndPivotOfAPicture) {
    const auto centred = Sprite::fromImage(solid(30, 12, 7));
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->width(), 30);
    EXPECT_EQ(centred->height(), 12);
    EXPECT_EQ(centred->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(centred->pixels().rgba[0], 7);

    const auto corner = Sprite::fromImage(solid(4, 9, 0), {0, 1});
    EXPECT_EQ(corner->pivot(), (engine::Vec2{0, 1}));
    EXPECT_EQ(corner->width(), 4);
    EXPECT_EQ(corner->height(), 9);
}

// Sprites are cached by name for the life of the process, so each test names its own.
class SpriteLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Static because gtest builds a new fixture object for each test; a member would start at
        // 0 again and repeat the names.
        static int run = 0;
        suffix = std::to_string(++run);
        std::filesystem::create_directories(dir / "res" / "images");
        writePng(dir / "res" / "images" / ("coin" + suffix + ".png"), solid(64, 48, 200));
        // One pixel past the limit in width only; a height of 1 keeps the picture small.
        writePng(dir / "res" / "images" / ("wide" + suffix + ".png"), solid(engine::Image::kMaxSide + 1, 1, 0));
        // The signature is a real PNG's, so the file looks right until its chunks are read.
        writeFile(dir / "res" / "images" / ("broken" + suffix + ".png"), "\x89PNG\r\n\x1a\n but not really");
        writePng(dir / ("outside" + suffix + ".png"), solid(2, 2, 0));
        engine::ResourcePaths::setRoot(dir / "res");
        core::Logs::setSink([this](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
    }
    void TearDown() override {
        core::Logs::setSink({});
        engine::ResourcePaths::setRoot({});
    }
    TempDir dir;
    std::string suffix;
    std::vector<std::string> logged;
};

TEST_F(SpriteLoad, APictureByNameIsLoadedOnceAndShared) {
    const auto coin = Sprite::load("coin" + suffix);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->width(), 64);
    EXPECT_EQ(coin->height(), 48);
    EXPECT_EQ(coin->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(coin->name(), "coin" + suffix);
    EXPECT_EQ(coin->pixels().rgba[0], 200);
    EXPECT_EQ(Sprite::load("coin" + suffix), coin);
    EXPECT_TRUE(logged.empty());
}

struct NoPictureCase {
    const char* why;
    const char* name;
    const char* logPart;
};
const NoPictureCase kNoPicture[] = {
    {"no such picture", "nothing", "not found"},
    {"not a picture", "broken", "broken"},
    {"wider than the largest side", "wide", "4096"},
    {"a name reaching outside the folder", "../../outside", "not found"},
    {"a path instead of a name", "images/coin", "not found"},
    {"no name", "", "not found"},
};

TEST_F(SpriteLoad, AMissingOrUnusablePictureIsEmptyAndLoggedOnce) {
    for (const NoPictureCase& c : kNoPicture) {
        logged.clear();
        // An empty name must stay empty; with the suffix it would turn into a name such as "3".
        const std::string name = *c.name ? c.name + suffix : "";
        EXPECT_FALSE(Sprite::load(name)) << c.why;
        EXPECT_FALSE(Sprite::load(name)) << c.why;
        if (name.empty()) {
            EXPECT_LE(logged.size(), 1u) << "logged again"; // earlier runs in this process may have asked
            continue;
        }
        ASSERT_EQ(logged.size(), 1u) << c.why;
        EXPECT_NE(logged[0].find(c.logPart), std::string::npos) << c.why << ": " << logged[0];
    }
}

} // namespace
