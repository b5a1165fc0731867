// A level list as the game and the level tool read it: core::splitLines, then each line
// through NumberGame::parseProblem, and a line's solution text played through the game's
// own moves (levels::playSolution), as the list check does.
#include "FuzzCheck.h"
#include "PlainText.h"
#include "QuietLogs.h"

#include "core/TextLines.h"
#include "levels/ListCheck.h"
#include "puzzle/NumberGame.h"

#include <string>

namespace {

// The text with every line ending (CR LF, then a lone CR) written as LF.
std::string endingsAsLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whether some ","-separated step of a solution text states the result value ("a+b=value").
bool statesResult(std::string_view solution, int value) {
    for (std::size_t start = 0;;) {
        const std::size_t comma = solution.find(',', start);
        const std::string_view step = solution.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (const std::size_t eq = step.find('='); eq != std::string_view::npos)
            if (const auto r = fuzz::plainDecimal(step.substr(eq + 1)); r && *r == value)
                return true;
        if (comma == std::string_view::npos)
            return false;
        start = comma + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLogs();
    const std::string_view text = fuzz::asText(data, size);
    const std::vector<std::string> lines = core::splitLines(text);

    std::string joined;
    for (const std::string& line : lines) {
        FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string::npos, "a line holds no line ending");
        joined += line + "\n";
    }
    std::string expected = endingsAsLf(text);
    if (!expected.empty() && expected.back() != '\n')
        expected += '\n';
    FUZZ_REQUIRE(joined == expected, "the lines are the text between its line endings, none lost or added");

    for (const std::string& line : lines) {
        const auto problem = puzzle::NumberGame::parseProblem(line);
        if (!problem || !problem->solution)
            continue;
        const auto refused = levels::playSolution(line, *problem->solution);
        // A game's best result starts at 0, so a target of 0 is met by any first line.
        if (refused)
            FUZZ_REQUIRE(!refused->empty(), "a solution that does not play says why");
        else if (problem->winNumber != 0)
            FUZZ_REQUIRE(statesResult(*problem->solution, problem->winNumber),
                         "a solution plays to the target only through a step that makes it");
    }
    return 0;
}
