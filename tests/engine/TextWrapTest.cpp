/*
 * Checks how text is split into lines for a given width and how wide its widest word is. The
 * measuring function is passed in, so no font is needed and the expected widths can be counted by
 * hand.
 */
#include "engine/ui/TextWrap.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::TextWrap;
using Lines = std::vector<std::string>;

// Ten units a byte: widths are easy to count.
float tenABytes(std::string_view s) { return 10.f * static_cast<float>(s.size()); }

struct WrapCase {
    const char* why;
    const char* text;
    float width;
    Lines lines;
};
// At ten units a byte "a bb" measures 40 and "a bb ccc" 80, so a width of 40 breaks before ccc.
const WrapCase kWraps[] = {
    {"breaks at the last blank that fits", "a bb ccc", 40, {"a bb", "ccc"}},
    {"a line exactly as wide as the rect fits", "a bb", 40, {"a bb"}},
    {"a word wider than the rect stays whole, alone", "Gesamtrangliste", 50, {"Gesamtrangliste"}},
    {"a long word between short ones gets a line of its own",
     "Die Gesamtrangliste ist",
     60,
     {"Die", "Gesamtrangliste", "ist"}},
    {"line breaks always break, empty lines stay", "x\n\ny", 1000, {"x", "", "y"}},
    {"blanks at the ends and in runs are dropped", "  lead  and  runs  ", 1000, {"lead and runs"}},
    {"an empty text is one empty line", "", 100, {""}},
};

TEST(TextWrap, LinesBreakAtBlanksNeverInsideAWord) {
    for (const WrapCase& c : kWraps)
        EXPECT_EQ(TextWrap::lines(c.text, c.width, tenABytes), c.lines) << c.why;
}

TEST(TextWrap, WidestWord) {
    // The line break parts words like a blank does: cdef is the widest, 4 bytes or 40 units.
    EXPECT_EQ(TextWrap::widestWord("ab cdef\ngh", tenABytes), 40);
    EXPECT_EQ(TextWrap::widestWord("Gesamtrangliste", tenABytes), 150);
    EXPECT_EQ(TextWrap::widestWord(" \n ", tenABytes), 0);
}

} // namespace
