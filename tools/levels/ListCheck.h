#pragma once

#include "levels/Analysis.h"
#include "levels/DealRules.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// Plays a solution text ("a+b=c" lines joined by ",") through the game's own moves on the
// puzzle of a problem line, pressing numbers and signs as a player would. Nothing when the
// game ends on the target; otherwise why it does not.
std::optional<std::string> playSolution(std::string_view problemLine, std::string_view solution);

struct LineFailure {
    int line = 0; // 1-based
    std::string why;
};

// What `stats` finds in one list.
struct ListReport {
    int mode = 0;
    std::vector<LineFailure> failures;
    std::vector<Measures> measures; // per line; minOps -1 where the line failed earlier checks
    std::vector<bool> easier; // per line: rated well below the level before
};

// Checks every line of a mode's list: it parses, its first field is its level number, the
// puzzle could have been dealt under the rules, it is no repeat of an earlier line, it has
// an exact solution by exhaustive analysis and the game's solver reaches the target too,
// its tag gives the analysis' measures, the measures fit the mode, and its solution plays
// through the game's moves to the target in the fewest lines.
ListReport checkList(const std::vector<std::string>& lines, int mode, const DealRules& rules, int threads);

// Level count, the spread of the measures, the rating's rise over the list, the failures.
void printReport(const std::string& name, const ListReport& report, std::ostream& out);

} // namespace levels
