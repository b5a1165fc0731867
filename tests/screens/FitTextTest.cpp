/*
 * Checks that a label set up with fitWidth takes its font size from its text. One label serves the
 * whole table, and each size is read after a frame has run. The empty text comes last, after
 * several shrunk ones, so it also shows that the size returns to 100 instead of staying small.
 */
#include "GameFixture.h"

#include "screens/scenes/UiKit.h"

namespace {

class FitTextTest : public GameFixture {};

struct FitCase {
    const char* why;
    const char* text;
    float size; // expected font size for a 700-unit label laid out at 100
};
// A character counts as 0.7 of the font size: 13 characters at 100 would need 910 units, so the
// size drops to 700 / 9.1, about 76.9.
const FitCase kFits[] = {
    {"a text that fits keeps its size", "1234", 100},
    {"ten characters at 0.7 fill exactly 700", "1234567890", 100},
    {"a longer one shrinks to the width", "1234567890123", 700 / (13 * 0.7f)},
    {"characters are code points, not bytes", "Лучший результ", 700 / (14 * 0.7f)},
    {"the longest line decides", "7 * 5 = 35\n100 + 2 + 3 = 105 + 1\n", 700 / (21 * 0.7f)},
    {"an empty text keeps its size", "", 100},
};

TEST_F(FitTextTest, FontShrinksToTheWidthOfTheLongestLine) {
    engine::ui::Text* label = nullptr;
    load("Fit", [&label](engine::Scene&) {
        engine::GameObject* canvas = screens::ui::screenRoot("Canvas", engine::Color::white());
        engine::GameObject* o = screens::ui::place("Label", canvas, {0.5f, 0.5f}, 0, 0, 700, 200);
        label = screens::ui::fitWidth(screens::ui::addText(o, "", 100, engine::Color::black()));
    });
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.why);
        label->setText(c.text);
        loop->frame();
        EXPECT_FLOAT_EQ(label->fontSize, c.size);
        EXPECT_FALSE(label->wrap);
    }
}

} // namespace
