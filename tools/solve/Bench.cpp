/*
 * Times the solver over a fixed seeded set of puzzles and boils its answers down to a few
 * comparable figures. The puzzles are dealt before the clock starts, then each pass builds a fresh
 * solver per puzzle and adds its share to that puzzle's slot. The first pass alone also feeds the
 * counts and the running hash, which is stored once all passes are done.
 */
#include "solve/Bench.h"

#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"

#include <algorithm>
#include <chrono>

namespace solve {
namespace {

struct Signature {
    std::uint64_t hash = 1469598103934665603ULL;
    void add(std::int64_t v) {
        // Bytes are taken by shifting, lowest first, so the hash doesn't depend on the machine's
        // byte order.
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
            hash *= 1099511628211ULL;
        }
    }
};

} // namespace

double BenchResult::medianMicros() const {
    if (micros.empty())
        return 0;
    std::vector<double> sorted = micros;
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    if (sorted.size() % 2 == 1)
        return *mid;
    const double upper = *mid;
    // nth_element leaves nothing larger before mid, so the lower middle value is the maximum
    // there: 9, 1, 3, 2 gives upper 3, lower 2, median 2.5.
    const double lower = *std::max_element(sorted.begin(), mid);
    return (lower + upper) / 2;
}

BenchResult runBench(int numToFind, int repeats) {
    using Clock = std::chrono::steady_clock;
    const auto puzzles = puzzle::dealPuzzles(kBenchPuzzles, kBenchSeed);
    BenchResult r;
    r.puzzles = static_cast<int>(puzzles.size());
    r.micros.assign(puzzles.size(), 0.0);
    Signature sig;
    const auto start = Clock::now();
    // Whole passes over the set, so a puzzle never runs right after itself in warm caches.
    for (int pass = 0; pass < repeats; ++pass) {
        for (std::size_t i = 0; i < puzzles.size(); ++i) {
            const auto& p = puzzles[i];
            const auto before = Clock::now();
            puzzle::MachineNumbers mn(p.target, p.numbers, numToFind);
            mn.findSolutions();
            r.micros[i] += std::chrono::duration<double, std::micro>(Clock::now() - before).count() / repeats;
            if (pass > 0)
                continue;
            r.offers += mn.offers();
            r.exact += mn.bestNumber == p.target ? 1 : 0;
            sig.add(mn.bestNumber);
            for (const auto& op : mn.getBestResult()) {
                sig.add(op.value1);
                sig.add(op.sign);
                sig.add(op.value2);
            }
        }
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
    r.signature = sig.hash;
    return r;
}

} // namespace solve
