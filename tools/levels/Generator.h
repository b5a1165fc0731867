#pragma once

#include "levels/Analysis.h"
#include "levels/DealRules.h"
#include "levels/ReachTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace levels {

// The seed the committed lists were made with.
constexpr std::uint64_t kDefaultSeed = 20261223;
constexpr int kDefaultLevels = 2100;

// One level: a puzzle dealt as the game deals, with a target picked for its difficulty.
struct Level {
    int number = 0; // 1-based
    int target = 0;
    std::array<int, 6> numbers{}; // in dealt order
    Measures measures;
    std::string solution; // a shortest exact solution, "a+b=c" lines joined by ","
    bool easier = false; // a breather: picked well below the list's current rise

    // The problem line: level number, difficulty tag, then target;n1;..;n6;solution.
    [[nodiscard]] std::string line() const;
    // Two levels with this key are the same puzzle: the target and the sorted numbers.
    [[nodiscard]] std::array<int, 7> key() const;
};

// Makes the four lists. Level n of a mode depends only on the seed, the mode and n (and on
// the levels before it only to avoid a repeated puzzle), so a longer list starts with the
// shorter one, and the number of threads changes nothing.
//
// How a level is picked: numbers are dealt as the game deals them, and of the targets whose
// measures fit the mode, one is taken whose rating sits near the wanted point of the mode's
// rating distribution (a fixed calibration sample of dealt puzzles). The wanted point rises
// evenly from the easy end to the hard end over the first kRampLevels levels and stays
// there; now and then a level aims far lower, an easier level to breathe.
class Generator {
public:
    static constexpr int kRampLevels = 2100;

    Generator(const ReachTable& table, const DealRules& rules, std::uint64_t seed);

    // progress(done, total) is called from the calling thread only.
    std::array<std::vector<Level>, 4> generate(int levels, int threads,
                                               const std::function<void(int, int)>& progress = {}) const;

    // Level n of a mode, the attempt-th draw (attempts past 0 replace a repeated puzzle).
    [[nodiscard]] Level makeLevel(int mode, int n, int attempt) const;
    // Where in the mode's rating distribution level n aims, 0 to 1, before any breather.
    [[nodiscard]] static double wantedShare(int n);

private:
    const ReachTable& m_table;
    DealRules m_rules;
    std::uint64_t m_seed;
    std::array<std::vector<double>, 4> m_calibration; // sorted ratings of each mode's puzzles
};

} // namespace levels
