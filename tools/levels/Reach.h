#pragma once

#include "levels/DealRules.h"
#include "levels/ReachTable.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace levels {

// Every selection of the rules against every target of their range.
struct ReachFigures {
    struct ByBigs {
        int bigs = 0;
        std::int64_t selections = 0;
        std::int64_t games = 0;
        std::int64_t solvable = 0;
    };
    std::vector<ByBigs> byBigs; // ascending big count
    std::vector<std::int64_t> selectionsPerTarget; // index target - targetMin
    // The share of puzzles dealt as the game deals them (see dealProbability), every
    // target equally likely, that have an exact solution.
    double dealtSolvable = 0.0;
};

ReachFigures analyseReach(const DealRules& rules, int threads);

// The reach of every part of every selection the rules allow.
ReachTable tableForRules(const DealRules& rules, int threads);

// The report: one line per big count, the total, the share of dealt puzzles that can be
// solved, then the ten hardest targets.
void printReach(const DealRules& rules, const ReachFigures& figures, std::ostream& out);

} // namespace levels
