// bench-solver: the game's solver against the literal transcription, side by side, on
// the same seeded dealt puzzles. Per-puzzle figures are medians over puzzles; the
// whole-run ratio compares total time for the same puzzles.
#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "reference/ReferenceSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Puzzle = puzzle::DealtPuzzle;

std::vector<Puzzle> dealt(int count, std::uint64_t seed) { return puzzle::dealPuzzles(count, seed); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[i];
}

template <typename Solve>
std::vector<double> timeEach(const std::vector<Puzzle>& puzzles, Solve solve) {
    std::vector<double> us;
    us.reserve(puzzles.size());
    for (const auto& p : puzzles) {
        const auto t0 = std::chrono::steady_clock::now();
        solve(p);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    return us;
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

void report(const char* name, const std::vector<double>& us) {
    std::printf("%-10s median %9.1f us  p90 %9.1f us  max %9.1f us  total %8.3f s\n", name, percentile(us, 0.5),
                percentile(us, 0.9), percentile(us, 1.0), sum(us) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false;
    int count = 2000;
    bool fastOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--puzzles") == 0 && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--fast-only") == 0)
            fastOnly = true;
        else if (std::strncmp(argv[i], "--benchmark", 11) == 0)
            continue; // accepted so the bench script can pass Google Benchmark flags
        else {
            std::fprintf(stderr, "usage: bench-solver [--puzzles N] [--fast-only]\n");
            return 2;
        }
    }
    const auto puzzles = dealt(count, 20261223);
    std::printf("%d dealt puzzles, cut-off 1000, one thread\n", count);

    // Warm up caches and the allocator once.
    for (int i = 0; i < std::min(count, 50); ++i) {
        puzzle::MachineNumbers mn(puzzles[static_cast<std::size_t>(i)].target,
                                  puzzles[static_cast<std::size_t>(i)].numbers);
        mn.findSolutions();
    }
    const auto fast = timeEach(puzzles, [](const Puzzle& p) {
        puzzle::MachineNumbers mn(p.target, p.numbers);
        mn.findSolutions();
    });
    report("fast", fast);
    if (fastOnly)
        return 0;
    const auto plain = timeEach(puzzles, [](const Puzzle& p) {
        reference::ReferenceSolver ref(p.target, p.numbers);
        ref.findSolutions();
    });
    report("reference", plain);
    std::printf("whole run: reference / fast = %.1fx; median per puzzle ratio = %.1fx\n", sum(plain) / sum(fast),
                percentile(plain, 0.5) / percentile(fast, 0.5));
    return 0;
}
