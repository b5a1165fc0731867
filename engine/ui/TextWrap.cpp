/*
 * Wraps text greedily, filling each line until the next word no longer fits. Both public functions
 * cut with split, so they agree on what a word is.
 */
#include "engine/ui/TextWrap.h"

#include <algorithm>

namespace engine::ui {
namespace {

std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(by); at != std::string_view::npos; at = text.find(by, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    // The remainder is pushed even when empty, so "a\n" gives "a" and "", and an empty text gives
    // one empty part.
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

std::vector<std::string> TextWrap::lines(std::string_view text, float width, const TextMeasure& measure) {
    std::vector<std::string> out;
    for (std::string_view paragraph : split(text, '\n')) {
        std::string line;
        for (std::string_view word : split(paragraph, ' ')) {
            if (word.empty())
                continue;
            if (line.empty()) {
                line = word;
                continue;
            }
            // The joined line is measured whole, blank included. At 10 units a character and width
            // 50, "ab cd ef" becomes "ab cd" and "ef".
            std::string longer = line + ' ' + std::string(word);
            if (measure(longer) <= width) {
                line = std::move(longer);
            } else {
                out.push_back(std::move(line));
                line = word;
            }
        }
        // Also reached with no word found, which keeps a blank paragraph as an empty line.
        out.push_back(std::move(line));
    }
    return out;
}

float TextWrap::widestWord(std::string_view text, const TextMeasure& measure) {
    float widest = 0;
    for (std::string_view paragraph : split(text, '\n'))
        for (std::string_view word : split(paragraph, ' '))
            if (!word.empty())
                widest = std::max(widest, measure(word));
    return widest;
}

} // namespace engine::ui
