/*
 * Turns one line of text into a puzzle, a blank mark or an error message. readBatchLine() splits
 * the line into words and passes them to parsePuzzle() unless there are none, so an empty line is
 * blank and not an error.
 */
#include "solve/BatchLine.h"

#include "core/TextLines.h"
#include "puzzle/Arithmetic.h"

#include <cstdint>
#include <limits>

namespace solve {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string is valid but its content is unspecified, so it is cleared before
            // the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::optional<ToolPuzzle> parsePuzzle(const std::vector<std::string>& words, std::string& error) {
    // The count comes first, since the loop below writes words 1 to 6 into the six slots of
    // numbers.
    if (words.size() != 7) {
        error = "expected a target and six numbers, got " + std::to_string(words.size()) + " value" +
                (words.size() == 1 ? "" : "s");
        return std::nullopt;
    }
    ToolPuzzle p;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto v = core::parseInt32(words[i]);
        const char* what = i == 0 ? "target" : "number";
        if (!v) {
            error = std::string(what) + " '" + words[i] + "' is not a whole number";
            return std::nullopt;
        }
        // The first word is the target and may reach 1000000; the others stop at 1000, so "1000
        // 1001 1 1 1 1 1" fails on its second word.
        const int max = i == 0 ? kMaxTarget : kMaxNumber;
        if (*v < 1 || *v > max) {
            error = std::string(what) + " " + words[i] + " is outside 1 to " + std::to_string(max);
            return std::nullopt;
        }
        if (i == 0)
            p.target = *v;
        else
            p.numbers[i - 1] = *v;
    }
    // The game's arithmetic is 32-bit and wraps: an answer reached through a wrapped
    // value would be printed as if it were true.
    if (puzzle::valueBound(p.numbers) > std::numeric_limits<std::int32_t>::max()) {
        error = "these numbers can make values beyond 32 bits, where the game's arithmetic wraps";
        return std::nullopt;
    }
    return p;
}

BatchLine readBatchLine(std::string_view line) {
    BatchLine read;
    const auto words = splitWords(line);
    read.blank = words.empty();
    if (!read.blank)
        read.puzzle = parsePuzzle(words, read.error);
    return read;
}

} // namespace solve
