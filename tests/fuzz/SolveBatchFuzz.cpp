// The solver tool's --batch input: each line through solve::readBatchLine, as the tool
// reads standard input. Also a well-formed line built from the input's first bytes,
// which must be taken with exactly its values, unless its numbers can make values beyond
// 32 bits.
#include "FuzzCheck.h"
#include "PlainText.h"

#include "puzzle/Arithmetic.h"
#include "solve/BatchLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// An empty line counts as blank, and so does the CR left from a CR LF ending. Vertical tab and
// form feed do not, though fuzz::isAsciiSpace accepts them.
bool onlyBlanks(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Checks one line in three ways: its blank, refused or read state, its values against an
// independent reading, and a second pass over the puzzle written out plainly.
void checkLine(std::string_view line) {
    const solve::BatchLine read = solve::readBatchLine(line);
    FUZZ_REQUIRE(read.blank == onlyBlanks(line), "blank exactly when the line holds only blanks");
    if (read.blank) {
        FUZZ_REQUIRE(!read.puzzle && read.error.empty(), "a blank line is skipped, neither read nor refused");
        return;
    }
    FUZZ_REQUIRE(read.puzzle.has_value() == read.error.empty(), "a line is read, or refused with a reason");
    if (!read.puzzle)
        return;
    const solve::ToolPuzzle& p = *read.puzzle;
    FUZZ_REQUIRE(p.target >= 1 && p.target <= solve::kMaxTarget, "target within the tool's range");
    std::string written = std::to_string(p.target);
    for (int n : p.numbers) {
        FUZZ_REQUIRE(n >= 1 && n <= solve::kMaxNumber, "numbers within the tool's range");
        written += " " + std::to_string(n);
    }
    // The target comes first and the six numbers follow, so word i belongs to numbers[i - 1].
    // Comparing values, not text, lets "+07" stand for 7.
    const auto words = solve::splitWords(line);
    FUZZ_REQUIRE(words.size() == 7, "a puzzle is seven words");
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto value = fuzz::plainDecimal(words[i]);
        FUZZ_REQUIRE(value && *value == (i == 0 ? p.target : p.numbers[i - 1]), "each value as written");
    }
    const solve::BatchLine again = solve::readBatchLine(written);
    FUZZ_REQUIRE(again.puzzle && again.puzzle->target == p.target && again.puzzle->numbers == p.numbers,
                 "a puzzle written out reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    // The tool reads with std::getline: lines end at LF only.
    for (std::size_t pos = 0; pos < text.size();) {
        // For a last line without LF, find gives npos, the largest size, and min turns it into the
        // end of the text.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        checkLine(text.substr(pos, end - pos));
        // Steps over the LF. A text ending in LF stops here without an extra empty line, as
        // std::getline does.
        pos = end + 1;
    }

    // A line of seven in-range values, spaced, signed and padded as the input's bytes say.
    if (size >= 14) {
        std::string line;
        int values[7];
        for (int i = 0; i < 7; ++i) {
            // Two bytes a value, low byte first, hence the 14 bytes asked for above.
            const unsigned raw = data[2 * i] | (unsigned{data[2 * i + 1]} << 8);
            // Sixteen bits alone end at 65535; the mix reaches 1052655 before the remainder, so
            // larger targets occur too. Adding 1 keeps 0 out.
            values[i] = i == 0 ? 1 + static_cast<int>((raw * 16u + (raw >> 4)) % solve::kMaxTarget)
                               : 1 + static_cast<int>(raw % solve::kMaxNumber);
            const char* gap[] = {" ", "\t", "  ", " \t "};
            // The low byte's last two bits pick the gap, and the high byte's top bits add a sign,
            // then a zero. Bytes 0x05 0xC0 give a tab and "+0" before the number. The first value
            // gets a gap too, so the line starts with a blank.
            line += gap[data[2 * i] & 3];
            if (data[2 * i + 1] & 0x80)
                line += '+';
            if (data[2 * i + 1] & 0x40)
                line += '0';
            line += std::to_string(values[i]);
        }
        line += "\r";
        const solve::BatchLine read = solve::readBatchLine(line);
        const std::array<int, 6> numbers{values[1], values[2], values[3], values[4], values[5], values[6]};
        // The bound depends on the six numbers only, not on the target. Such a line must be
        // refused, so the run ends here, before the checks below that read the puzzle.
        if (puzzle::valueBound(numbers) > std::numeric_limits<std::int32_t>::max()) {
            FUZZ_REQUIRE(!read.puzzle && read.error.find("32 bits") != std::string::npos,
                         "numbers that can leave 32 bits are refused, and the error says so");
            return 0;
        }
        FUZZ_REQUIRE(read.puzzle.has_value(), "a well-formed line is taken");
        FUZZ_REQUIRE(read.puzzle->target == values[0], "its target as written");
        for (int i = 0; i < 6; ++i)
            FUZZ_REQUIRE(read.puzzle->numbers[static_cast<std::size_t>(i)] == values[i + 1], "its numbers as written");
    }
    return 0;
}
