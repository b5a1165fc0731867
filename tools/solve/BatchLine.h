#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solve {

constexpr int kMaxNumber = 1000;
constexpr int kMaxTarget = 1000000;

// A puzzle as the tool takes it: a target of 1 to kMaxTarget and six numbers of 1 to
// kMaxNumber.
struct ToolPuzzle {
    int target = 0;
    std::array<int, 6> numbers{};
};

// The words of a line: runs of anything but space, tab, CR and LF.
std::vector<std::string> splitWords(std::string_view line);

// One "T n1 .. n6" puzzle from words; error names what is wrong when there is none.
std::optional<ToolPuzzle> parsePuzzle(const std::vector<std::string>& words, std::string& error);

// One line of --batch input: blank (no words, skipped), a puzzle, or an error message.
struct BatchLine {
    bool blank = false;
    std::optional<ToolPuzzle> puzzle;
    std::string error;
};
BatchLine readBatchLine(std::string_view line);

} // namespace solve
