#include "puzzle/Dealt.h"

#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"

namespace puzzle {

std::vector<DealtPuzzle> dealPuzzles(int count, std::uint64_t seed) {
    const bool wasDebug = core::Logs::isDebug;
    core::Logs::isDebug = false;
    core::RandomStream rng(seed);
    std::vector<DealtPuzzle> out;
    out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        NumberGame g(rng);
        g.randomNumbers(0);
        out.push_back({g.winNumber, g.gameNumbersOriginal});
    }
    core::Logs::isDebug = wasDebug;
    return out;
}

bool dealExactlySolvable(NumberGame& g, int maxDeals) {
    for (int deal = 0; deal < maxDeals; ++deal) {
        // Dealing draws from the pools without putting back: every deal starts from full
        // ones, or a re-deal would draw from what the earlier deals left (no big number at
        // all after a few, and an empty small pool after four).
        g.possibleSmallNumbers.clear();
        g.possibleBigNumbers.clear();
        g.addValues();
        g.randomNumbers(0);
        // The first exact hit settles it, so the search can stop there.
        MachineNumbers check(g.winNumber, g.gameNumbersOriginal, 1);
        check.findSolutions();
        if (check.bestNumber == g.winNumber)
            return true;
    }
    return false;
}

} // namespace puzzle
