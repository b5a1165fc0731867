// Solvers on their own threads while the main thread polls, as the game screen does.
// Built normally it checks that a reader who sees isFinish true reads the whole result;
// built with -fsanitize=thread (the solver_threads_tsan test) any unordered access is
// reported as a race.
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Dealt = puzzle::DealtPuzzle;

struct Answer {
    int bestNumber;
    std::string lines;
};

Answer solveHere(const Dealt& d) {
    puzzle::MachineNumbers m(d.target, d.numbers);
    m.findSolutions();
    return {m.bestNumber, puzzle::MachineNumbers::listOperationsToString(m.getBestResult())};
}

} // namespace

TEST(SolverThreads, PollingReaderSeesTheWholeResult) {
    // Several searches run at once, each owning a shared reference to its solver as the
    // game's solver thread does, so the per-thread caches are exercised side by side.
    const auto puzzles = puzzle::dealPuzzles(48, 4242);
    constexpr int kAtOnce = 4;
    for (std::size_t first = 0; first < puzzles.size(); first += kAtOnce) {
        std::vector<std::shared_ptr<puzzle::MachineNumbers>> solvers;
        std::vector<std::thread> threads;
        for (std::size_t i = first; i < first + kAtOnce; ++i) {
            auto m = std::make_shared<puzzle::MachineNumbers>(puzzles[i].target, puzzles[i].numbers);
            solvers.push_back(m);
            threads.emplace_back([m] { m->findSolutions(); });
        }
        std::vector<bool> seen(kAtOnce, false);
        int left = kAtOnce;
        while (left > 0) {
            for (int k = 0; k < kAtOnce; ++k) {
                if (seen[static_cast<std::size_t>(k)] ||
                    !solvers[static_cast<std::size_t>(k)]->isFinish.load(std::memory_order_acquire))
                    continue;
                seen[static_cast<std::size_t>(k)] = true;
                --left;
                const auto& m = *solvers[static_cast<std::size_t>(k)];
                const Answer expected = solveHere(puzzles[first + static_cast<std::size_t>(k)]);
                EXPECT_EQ(m.bestNumber, expected.bestNumber);
                EXPECT_EQ(puzzle::MachineNumbers::listOperationsToString(m.getBestResult()), expected.lines);
            }
            std::this_thread::yield();
        }
        for (auto& t : threads)
            t.join();
    }
}
