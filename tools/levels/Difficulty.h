#pragma once

#include "levels/Analysis.h"

#include <optional>
#include <string>
#include <string_view>

namespace levels {

// Game modes as the level lists are named: 1 easy, 2 medium, 3 hard, 4 insane.
constexpr int kModes = 4;
const char* modeName(int mode);

// One number for how hard a puzzle feels: the fewest lines any exact solution needs, plus
// a fraction that grows as the distinct exact solutions get fewer (0 at 10000 or more,
// just under 1 at a single one). Puzzles with no exact solution have no rating.
double rating(const Measures& m);

// Whether a puzzle belongs in the list of a mode:
//   easy    at most 2 lines and at least 50 solutions
//   medium  exactly 3 lines
//   hard    exactly 4 lines and at least 4 solutions
//   insane  5 lines, or 4 lines with at most 3 solutions
bool fitsMode(int mode, const Measures& m);

// The difficulty tag of a level line, "3ops/128sols": fewest lines, then solutions.
std::string tagText(const Measures& m);
std::optional<Measures> parseTag(std::string_view tag);

} // namespace levels
