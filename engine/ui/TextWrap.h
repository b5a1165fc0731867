#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// The width of a text in some unit (pixels of one font size, for the renderer).
using TextMeasure = std::function<float(std::string_view)>;

// How a wrapping label is laid out: its lines break at blanks and at "\n", never inside a
// word. A word wider than the width stands alone on its line; the renderer shrinks such a
// label until its widest word fits (see widestWord), so no word is ever cut.
class TextWrap final {
public:
    // The lines of text, each no wider than width unless it is a single word. Runs of
    // blanks where a line breaks are dropped; "\n" always breaks, an empty line stays.
    [[nodiscard]] static std::vector<std::string> lines(std::string_view text, float width, const TextMeasure& measure);
    // The width of the widest word of text (words are what lies between blanks and line
    // breaks); 0 for a text without one.
    [[nodiscard]] static float widestWord(std::string_view text, const TextMeasure& measure);
};

} // namespace engine::ui
