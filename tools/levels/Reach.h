#pragma once

#include "levels/DealRules.h"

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
    std::vector<ByBigs> byBigs;                       // ascending big count
    std::vector<std::int64_t> selectionsPerTarget;    // index target - targetMin
};

ReachFigures analyseReach(const DealRules& rules, int threads);

// The report: one line per big count, the total, then the ten hardest targets.
void printReach(const DealRules& rules, const ReachFigures& figures, std::ostream& out);

} // namespace levels
