// The solver benchmark in the browser: the same dealt puzzles as targetsix-solve --bench,
// one line per figure, read by bench.js.
#include "solve/Bench.h"

#include <algorithm>
#include <cstdio>

int main() {
    // Four solves a puzzle: the page's clock ticks in 5 us, a twelfth of a puzzle.
    const solve::BenchResult r = solve::runBench(1000, 4);
    std::printf("puzzles %d\n", r.puzzles);
    std::printf("exact %d\n", r.exact);
    std::printf("offers %llu\n", static_cast<unsigned long long>(r.offers));
    std::printf("signature %016llx\n", static_cast<unsigned long long>(r.signature));
    std::printf("median_us %.1f\n", r.medianMicros());
    // The slowest puzzle: what one solve could hold up a frame, were it on the page's thread.
    std::printf("worst_us %.1f\n", r.micros.empty() ? 0.0 : *std::max_element(r.micros.begin(), r.micros.end()));
    std::printf("total_s %.3f\n", r.seconds);
    return 0;
}
