// The share card's picture, read back: a square per line in the colour of what it did.
#include "screens/DailyCardPicture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using screens::DailyCardPicture;
using Mark = screens::DailyShareCard::Mark;

// Truncates the point to a whole pixel and reads its four bytes. Nothing here checks the range, so
// the point must be non-negative and inside the image.
engine::Color pixel(const engine::ImageData& image, engine::Vec2 at) {
    const auto x = static_cast<std::size_t>(at.x);
    const auto y = static_cast<std::size_t>(at.y);
    // Rows follow one another at four bytes a pixel: in an image 100 wide, pixel (3, 2) starts at
    // byte (2 * 100 + 3) * 4 = 812.
    const std::size_t i = (y * static_cast<std::size_t>(image.width) + x) * 4;
    return engine::Color::rgba8(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]);
}

// Each colour channel may differ by just under 0.02, so a rounded byte value still matches; alpha
// is not compared.
bool near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(DailyCardPicture, ASquarePerLineInItsMarksColour) {
    const screens::DailyShareCard::Words words{"Target Six", "Daily puzzle", "Solved",
                                               "Not solved", "Lines used",   "Time"};
    struct Case {
        const char* why;
        bool solved;
        std::vector<Mark> marks;
    };
    const Case kCases[] = {
        {"solved in three", true, {Mark::Unused, Mark::Used, Mark::Reached}},
        {"five lines, unsolved", false, {Mark::Used, Mark::Used, Mark::Unused, Mark::Used, Mark::Unused}},
        {"one line", true, {Mark::Reached}},
    };
    for (const Case& c : kCases) {
        const auto image = DailyCardPicture::draw(words, 12, c.solved, c.marks, 61'000);
        ASSERT_TRUE(image) << c.why;
        // The sizes are asserted rather than expected because the pixel reads below index the
        // buffer by them, and a wrong size must stop the test first.
        ASSERT_EQ(image->width, DailyCardPicture::kSize.w) << c.why;
        ASSERT_EQ(image->height, DailyCardPicture::kSize.h) << c.why;
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            EXPECT_TRUE(near(pixel(*image, DailyCardPicture::squareCentre(i, c.marks.size())),
                             DailyCardPicture::colorOf(c.marks[i])))
                << c.why << ", line " << i;
        // Beside the row the card is bare: no more squares than lines.
        const engine::Vec2 first = DailyCardPicture::squareCentre(0, c.marks.size());
        // One square and one gap to the left of the first centre is where one more square in the
        // row would have its centre.
        const engine::Vec2 past = {first.x - DailyCardPicture::kSquare - DailyCardPicture::kSquareGap, first.y};
        EXPECT_TRUE(near(pixel(*image, past), engine::Color::rgba8(255, 255, 255))) << c.why;
    }
}

} // namespace
