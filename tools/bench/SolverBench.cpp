// bench-solver: the game's solver against the literal transcription, side by side, on
// the same seeded dealt puzzles, through Google Benchmark. Per-puzzle figures (median,
// p90, max) are counters over the puzzles; the whole-run ratio compares total time for the
// same puzzles.
#include "core/Logs.h"
#include "core/Random.h"
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "reference/ReferenceSolver.h"

#include <benchmark/benchmark.h>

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

// 25, 50, 75 and 100 with two small numbers: the deal with the most values to search, and
// with short solutions that are found late.
std::vector<Puzzle> fourBig(int count, std::uint64_t seed) {
    core::RandomStream rng(seed);
    std::vector<Puzzle> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Puzzle p;
        p.numbers = {100, 75, 50, 25, rng.Range(1, 10), rng.Range(1, 10)};
        p.target = rng.Range(101, 900);
        out.push_back(p);
    }
    return out;
}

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

// Filled by the benchmarks for the whole-run ratio printed at the end.
std::vector<Puzzle> g_puzzles;
double g_fastTotal = 0;
double g_referenceTotal = 0;
double g_fastMedian = 0;
double g_referenceMedian = 0;
double g_fullTotal = 0;
double g_fullMedian = 0;

// One iteration solves every puzzle once; the per-puzzle figures are counters, so Google
// Benchmark's repetitions and aggregates apply to them.
template <typename Solve>
void solveAll(benchmark::State& state, Solve solve, double& total, double& median) {
    for (auto _ : state) {
        const std::vector<double> us = timeEach(g_puzzles, solve);
        total = sum(us);
        median = percentile(us, 0.5);
        state.SetIterationTime(total / 1e6);
        state.counters["median_us"] = median;
        state.counters["p90_us"] = percentile(us, 0.9);
        state.counters["max_us"] = percentile(us, 1.0);
    }
    state.counters["puzzles"] = static_cast<double>(g_puzzles.size());
}

void Fast(benchmark::State& state) {
    solveAll(
        state,
        [](const Puzzle& p) {
            puzzle::MachineNumbers mn(p.target, p.numbers);
            mn.findSolutions();
        },
        g_fastTotal, g_fastMedian);
}

// The same search to its cut-off, as it ran before it stopped once its answer was proven.
void FastFullSearch(benchmark::State& state) {
    solveAll(
        state,
        [](const Puzzle& p) {
            puzzle::MachineNumbers mn(p.target, p.numbers);
            mn.stopWhenFinal = false;
            mn.findSolutions();
        },
        g_fullTotal, g_fullMedian);
}

void Reference(benchmark::State& state) {
    solveAll(
        state,
        [](const Puzzle& p) {
            reference::ReferenceSolver ref(p.target, p.numbers);
            ref.findSolutions();
        },
        g_referenceTotal, g_referenceMedian);
}

BENCHMARK(Fast)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FastFullSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false;
    int count = 2000;
    bool fourBigOnly = false;
    // Our own flags first; the rest goes to Google Benchmark (--benchmark_filter=Fast, ...).
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--puzzles") == 0 && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--four-big") == 0)
            fourBigOnly = true;
        else
            args.push_back(argv[i]);
    }
    g_puzzles = fourBigOnly ? fourBig(count, 20261223) : dealt(count, 20261223);
    std::printf("%d %s puzzles, cut-off 1000, one thread\n", count, fourBigOnly ? "four-big" : "dealt");
    // Warm up caches and the allocator once.
    for (int i = 0; i < std::min(count, 50); ++i) {
        puzzle::MachineNumbers mn(g_puzzles[static_cast<std::size_t>(i)].target,
                                  g_puzzles[static_cast<std::size_t>(i)].numbers);
        mn.findSolutions();
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fastTotal > 0 && g_fullTotal > 0)
        std::printf("stopping once proven: median per puzzle %.1f%% of the full search's, whole run %.1f%%\n",
                    100 * g_fastMedian / g_fullMedian, 100 * g_fastTotal / g_fullTotal);
    if (g_fastTotal > 0 && g_referenceTotal > 0)
        std::printf("whole run: reference / fast = %.1fx; median per puzzle ratio = %.1fx\n",
                    g_referenceTotal / g_fastTotal, g_referenceMedian / g_fastMedian);
    return 0;
}
