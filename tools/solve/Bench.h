#pragma once

#include <cstdint>
#include <vector>

namespace solve {

constexpr int kBenchPuzzles = 2000;
constexpr std::uint64_t kBenchSeed = 20261223;

// The solver over kBenchPuzzles seeded dealt puzzles, as the game deals them, one after
// another on this thread. offers and signature prove the answers are the same wherever it
// runs (the native tool, the browser); the times say how fast.
struct BenchResult {
    int puzzles = 0;
    int exact = 0;
    std::uint64_t offers = 0;
    std::uint64_t signature = 0; // FNV-1a over every answer: its value and each line
    double seconds = 0; // all puzzles, once each
    std::vector<double> micros; // each puzzle's solve, in deal order
    [[nodiscard]] double medianMicros() const;
};

// Each puzzle's time is its mean over `repeats` passes of the whole set (the figures and
// the signature come from the first), for a clock as coarse as the browser's 5 us.
BenchResult runBench(int numToFind, int repeats = 1);

} // namespace solve
