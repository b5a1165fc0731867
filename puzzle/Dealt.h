#pragma once

#include "puzzle/Params.h"

#include <array>
#include <cstdint>
#include <vector>

namespace puzzle {

// A puzzle as the game deals it: the target and the six numbers in dealt order.
struct DealtPuzzle {
    int target = 0;
    std::array<int, Params::N_NUMBERS> numbers{};
};

// count puzzles dealt from a generator seeded with seed, the same ones on every run.
// Dealing's own log lines are held back meanwhile.
std::vector<DealtPuzzle> dealPuzzles(int count, std::uint64_t seed);

class NumberGame;

// Deals into g until the puzzle has an exact solution (a dealt puzzle has none about one
// time in forty, and a puzzle only ends on an exact result). Each deal is a full one, from
// full pools, onto g's target. Gives up after maxDeals and keeps the last deal; returns
// whether it is exactly solvable.
bool dealExactlySolvable(NumberGame& g, int maxDeals = 64);

} // namespace puzzle
