#pragma once

#include "levels/ReachTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

// The exact measures of one target against one selection.
struct Measures {
    int minOps = -1; // fewest lines of any exact solution; -1 when unsolvable
    std::uint64_t solutions = 0; // distinct exact solutions, of any length (see Reach)
    std::uint64_t shortest = 0; // of those, the ones with minOps lines
};

// Every target of a range against one selection, from the reach of its parts: a target is
// made from a part of the selection, or at the top from a split of the whole selection,
// where only the combinations that land in the range are looked at.
class SelectionAnalysis {
public:
    SelectionAnalysis(const ReachTable& table, Multiset selection, int targetMin, int targetMax);

    [[nodiscard]] const Measures& at(int target) const;
    [[nodiscard]] int targetMin() const { return m_targetMin; }
    [[nodiscard]] int targetMax() const { return m_targetMax; }
    // One shortest exact solution as lines "a+b=c" joined by "," (the larger operand
    // first, the dividend first), in an order the game can play; empty when unsolvable.
    [[nodiscard]] std::string solution(int target) const;

private:
    const ReachTable& m_table;
    Multiset m_selection;
    int m_targetMin;
    int m_targetMax;
    std::vector<Measures> m_measures;

    bool explain(const Multiset& s, std::int64_t v, std::vector<std::string>& lines) const;
};

} // namespace levels
