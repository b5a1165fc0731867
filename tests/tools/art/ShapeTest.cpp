/*
 * Checks the drawing primitives by painting small canvases and reading the bytes back, and by
 * asking shapes for their signed distance, which is negative inside and positive outside. The area
 * tests fill a shape with opaque white, so that the alpha of each pixel is its coverage and the
 * sum of alphas is the painted area. The remaining tests pin how overlapping fills combine, how
 * colour text is read, and that a picture survives PNG encoding and decoding unchanged.
 */
#include "art/Shape.h"
#include "art/Canvas.h"
#include "art/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Starts at byte 3 and steps by 4 to visit the alpha bytes. A full pixel adds 1 and a half-covered
// one about 0.5, so the sum is in square pixels.
double alphaSum(const art::Rgba8& image) {
    double sum = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        sum += image.pixels[i] / 255.0;
    return sum;
}

// The shape has to fit in w by h, because whatever falls off the canvas is missing from the area.
art::Rgba8 paint(const art::Shape& shape, int w = 64, int h = 64) {
    art::Canvas c(w, h);
    c.fill(shape, art::hex("FFFFFF"));
    return c.toRgba8();
}

std::uint8_t alphaAt(const art::Rgba8& image, int x, int y) {
    return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

// Edge coverage is what makes the pictures smooth: the painted area must match the true
// area to well under a pixel's worth per unit of outline.
struct AreaCase {
    const char* why;
    art::Shape shape;
    double area;
};

TEST(ShapeCoverage, PaintedAreaMatchesTheTrueArea) {
    const double pi = std::numbers::pi;
    // The expected areas come from plain geometry. Rounding four corners of radius 10 removes (4 -
    // pi) * 100; an outline 4 wide on radius 20 reaches from 18 to 22; a stroke 6 wide adds two
    // half discs of radius 3, together pi * 9.
    const AreaCase cases[] = {
        {"circle off the pixel grid", art::circle({31.3, 30.7}, 20.2), pi * 20.2 * 20.2},
        {"rectangle with fractional edges", art::roundRect(10.25, 12.5, 30.5, 20.75, 0), 30.5 * 20.75},
        {"rounded rectangle", art::roundRect(8, 8, 40, 30, 10), 40 * 30 - (4 - pi) * 100},
        {"ellipse", art::ellipse({32, 32}, 25, 12), pi * 25 * 12},
        {"triangle", art::polygon({{10, 50}, {50, 50}, {10, 10}}), 800},
        {"concave L polygon", art::polygon({{10, 10}, {30, 10}, {30, 40}, {50, 40}, {50, 50}, {10, 50}}),
         20 * 40 + 20 * 10},
        {"ring from an outline", art::circle({32, 32}, 20).outline(4), pi * (22 * 22 - 18 * 18)},
        {"circle minus a circle", art::subtract(art::circle({32, 32}, 20), art::circle({32, 32}, 10)), pi * 300},
        {"moved circle", art::circle({20, 20}, 10).moved({12.5, 12.5}), pi * 100},
        {"rotated square keeps its area", art::roundRect(20, 20, 24, 24, 0).rotated({32, 32}, pi / 5), 576},
        {"stroke with round caps", art::segment({16, 32}, {48, 32}, 6), 32 * 6 + pi * 9},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.why);
        // One percent plus a fixed 1.5 pixels: the triangle of 800 may be off by 9.5.
        EXPECT_NEAR(alphaSum(paint(c.shape)), c.area, c.area * 0.01 + 1.5);
    }
}

TEST(ShapeCoverage, EdgesAreRampsNotSteps) {
    // A vertical edge through the middle of a pixel column covers that column half.
    const art::Rgba8 half = paint(art::roundRect(0, 0, 20.5, 64, 0));
    // Column 20 spans x from 20 to 21 and the edge is at 20.5, so its alpha is half of 255, while
    // its neighbours are fully in or out.
    EXPECT_EQ(alphaAt(half, 19, 30), 255);
    EXPECT_NEAR(alphaAt(half, 20, 30), 128, 2);
    EXPECT_EQ(alphaAt(half, 21, 30), 0);
}

TEST(ShapeCoverage, StarTipsAreInsideAndGapsOutside) {
    const art::Shape s = art::star({32, 32}, 28, 12, 5);
    // The inner corners, 12 away, are the outline points nearest to the centre. With y growing
    // downwards the top tip is at y = 32 - 28 = 4.
    EXPECT_LT(s.distance({32, 32}), -11); // centre
    EXPECT_LT(s.distance({32, 6}), 0); // just below the top tip
    EXPECT_GT(s.distance({32, 60}), 0); // between the two lower tips
    // The distance grows like the true distance outside, so soft edges have the right width.
    EXPECT_NEAR(art::circle({0, 0}, 10).distance({13, 0}), 3, 1e-9);
}

TEST(ArcShape, CoversOnlyItsAngles) {
    const double pi = std::numbers::pi;
    // The stroke is 4 wide, so it reaches 2 to each side of radius 20. Angle -pi / 2 points up, as
    // y grows downwards.
    const art::Shape rightHalf = art::arc({32, 32}, 20, -pi / 2, pi / 2, 4);
    EXPECT_LT(rightHalf.distance({52, 32}), 0); // angle 0
    EXPECT_GT(rightHalf.distance({12, 32}), 0); // angle pi, outside the arc
    EXPECT_LT(rightHalf.distance({32, 12.5}), 0); // at its round end
    // An arc that crosses the -pi/pi seam.
    const art::Shape leftHalf = art::arc({32, 32}, 20, pi / 2, 3 * pi / 2, 4);
    // The end angle is given as 3 * pi / 2, not wrapped to -pi / 2, so that it stays above the
    // start.
    EXPECT_LT(leftHalf.distance({12, 32}), 0);
    EXPECT_GT(leftHalf.distance({52, 32}), 0);
}

TEST(CanvasColour, CompositesSourceOverAndKeepsStraightAlpha) {
    art::Canvas c(4, 4);
    const art::Shape all = art::roundRect(0, 0, 4, 4, 0);
    c.fill(all, art::hex("FF0000").withAlpha(0.5));
    c.fill(all, art::hex("0000FF").withAlpha(0.5));
    const art::Rgba8 out = c.toRgba8();
    // Alpha 0.75; colour (0.25 red + 0.5 blue) / 0.75.
    EXPECT_EQ(out.pixels[3], 191);
    // Straight alpha means the colour is divided by the alpha again; premultiplied bytes would be
    // about 64 and 128 here instead of 85 and 170.
    EXPECT_EQ(out.pixels[0], 85);
    EXPECT_EQ(out.pixels[1], 0);
    EXPECT_EQ(out.pixels[2], 170);
}

TEST(CanvasColour, UntouchedPixelsAreAllZero) {
    art::Canvas c(8, 8);
    c.fill(art::circle({2, 2}, 1), art::hex("336699"));
    const art::Rgba8 out = c.toRgba8();
    const std::size_t last = out.pixels.size() - 4;
    // The OR is 0 only if each of the four bytes is, so no colour may be left behind under a zero
    // alpha.
    EXPECT_EQ(out.pixels[last] | out.pixels[last + 1] | out.pixels[last + 2] | out.pixels[last + 3], 0);
}

TEST(ColourText, ReadsSixAndEightDigits) {
    const art::Color c = art::hex("2196F3");
    EXPECT_DOUBLE_EQ(c.r, 33 / 255.0);
    EXPECT_DOUBLE_EQ(c.g, 150 / 255.0);
    EXPECT_DOUBLE_EQ(c.b, 243 / 255.0);
    EXPECT_DOUBLE_EQ(c.a, 1.0);
    EXPECT_DOUBLE_EQ(art::hex("ffffff80").a, 128 / 255.0);
}

TEST(PngFile, RoundTripsEveryByte) {
    art::Canvas c(37, 23);
    // The gradient makes both colour and alpha vary across the circle, and unequal odd sides would
    // show up a swapped width and height.
    c.fill(art::circle({18, 11}, 9), art::linear({0, 0}, {37, 0}, art::hex("FF000080"), art::hex("00FF00")));
    const art::Rgba8 image = c.toRgba8();
    const auto decoded = art::decodeImage(art::encodePng(image));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 37);
    EXPECT_EQ(decoded->height, 23);
    EXPECT_EQ(decoded->pixels, image.pixels);
}

} // namespace
