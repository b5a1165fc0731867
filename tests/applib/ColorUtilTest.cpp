/*
 * Pins down the conversions between hex text and colours, and the colour blocks that ColorUtil
 * writes into buttons and images. Parsing is lenient, so malformed text still gives a colour, and
 * derived shades may leave the range 0 to 1 until they are turned into text.
 */
#include "applib/ColorUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

using applib::ColorUtil;
using engine::Color;

// The tolerance absorbs float rounding in divided or subtracted channels; values that are merely
// copied are compared exactly elsewhere.
void expectColor(Color actual, Color expected, const char* why) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6) << why;
    EXPECT_NEAR(actual.g, expected.g, 1e-6) << why;
    EXPECT_NEAR(actual.b, expected.b, 1e-6) << why;
    EXPECT_NEAR(actual.a, expected.a, 1e-6) << why;
}

struct HexCase {
    const char* why;
    const char* hex;
    int r, g, b, a;
};
// Alpha is read only when exactly eight digits remain after the prefixes are removed; otherwise it
// is 255. "0x#00#0xFF00" loses both 0x and both hashes, which leaves 00FF00. In "GG8000" only the
// red pair is bad, so green is still 0x80 = 128.
const HexCase kHex[] = {
    {"plain six digits", "2196F3", 33, 150, 243, 255},
    {"leading hash", "#2196F3", 33, 150, 243, 255},
    {"lower case digits", "4caf50", 76, 175, 80, 255},
    {"0x prefix with alpha", "0x2196F380", 33, 150, 243, 128},
    {"hash and alpha", "#FF980000", 255, 152, 0, 0},
    {"seven digits: no alpha", "9C27B0F", 156, 39, 176, 255},
    {"nine digits: no alpha", "9C27B0FFA", 156, 39, 176, 255},
    {"every 0x removed, then every hash", "0x#00#0xFF00", 0, 255, 0, 255},
    {"too short: missing bytes read as 0", "FF", 255, 0, 0, 255},
    {"not hex: bad digits read as 0", "GG8000", 0, 128, 0, 255},
};

TEST(ColorUtilTest, HexToColorReadsBytesAfterRemovingPrefixes) {
    for (const HexCase& c : kHex)
        expectColor(ColorUtil::hexToColor(c.hex), Color::rgba8(c.r, c.g, c.b, c.a), c.why);
}

TEST(ColorUtilTest, ColorToHexIsSixUpperCaseDigitsWithoutAlpha) {
    EXPECT_EQ(ColorUtil::colorToHex(Color::rgba8(255, 128, 0, 10)), "FF8000");
    EXPECT_EQ(ColorUtil::colorToHex(Color::rgba8(10, 11, 171)), "0A0BAB");
    EXPECT_EQ(ColorUtil::colorToHex(ColorUtil::hexToColor("#9c27b0")), "9C27B0");
    // Derived shades leave 0..1; the text clamps them.
    EXPECT_EQ(ColorUtil::colorToHex({-0.2f, 1.3f, 0.5f, 1}), "00FF80");
}

TEST(ColorUtilTest, ButtonColourSetDerivesDarkerShadesUnclamped) {
    engine::ui::Button button;
    // Values unlike those a fresh block is likely to hold show that setting the colours leaves the
    // multiplier and fade alone.
    button.colors.colorMultiplier = 2;
    button.colors.fadeDuration = 0.3f;
    ColorUtil::setColorToButton(Color::white(), &button);
    expectColor(button.colors.normalColor, {1, 1, 1, 1}, "normal");
    // Highlighted is the normal colour less 0.04 per channel and pressed is less 0.22; alpha is
    // not darkened.
    expectColor(button.colors.highlightedColor, {0.96f, 0.96f, 0.96f, 1}, "highlighted");
    expectColor(button.colors.pressedColor, {0.78f, 0.78f, 0.78f, 1}, "pressed");
    expectColor(button.colors.selectedColor, {1, 1, 1, 1}, "selected");
    expectColor(button.colors.disabledColor, {1, 1, 1, 1}, "disabled");
    EXPECT_EQ(button.colors.colorMultiplier, 2);
    EXPECT_FLOAT_EQ(button.colors.fadeDuration, 0.3f);

    // The text overload parses first: red 0x10 is 16 / 255, about 0.063, so pressed red is about
    // -0.157.
    ColorUtil::setColorToButton("0x10000080", &button);
    expectColor(button.colors.pressedColor, {16 / 255.0f - 0.22f, -0.22f, -0.22f, 128 / 255.0f}, "dark, below 0");
}

TEST(ColorUtilTest, ColorsToButtonFillsSelectedAndDisabledWithTheFourth) {
    engine::ui::Button button;
    const Color n{0.1f, 0.2f, 0.3f, 1}, h{0.2f, 0.3f, 0.4f, 1}, p{0.3f, 0.4f, 0.5f, 1}, d{0.4f, 0.5f, 0.6f, 0.5f};
    ColorUtil::setColorsToButton(n, h, p, d, &button);
    EXPECT_EQ(button.colors.normalColor, n);
    EXPECT_EQ(button.colors.highlightedColor, h);
    EXPECT_EQ(button.colors.pressedColor, p);
    EXPECT_EQ(button.colors.selectedColor, d);
    EXPECT_EQ(button.colors.disabledColor, d);
}

TEST(ColorUtilTest, TransparentAndVisible) {
    engine::ui::Button button;
    ColorUtil::setButtonTransparent(&button);
    for (Color c : {button.colors.normalColor, button.colors.highlightedColor, button.colors.pressedColor,
                    button.colors.selectedColor, button.colors.disabledColor})
        EXPECT_EQ(c, (Color{1, 1, 1, 0}));
    engine::ui::Image image;
    // A tinted start shows that both calls reset the image to white instead of changing alpha
    // alone.
    image.color = {0.2f, 0.3f, 0.4f, 0.5f};
    ColorUtil::setImageTransparent(&image);
    EXPECT_EQ(image.color, (Color{1, 1, 1, 0}));
    ColorUtil::setImageVisible(&image);
    EXPECT_EQ(image.color, (Color{1, 1, 1, 1}));
}

} // namespace
