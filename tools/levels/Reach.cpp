/*
 * Counts, by trying every selection against the whole target range, how much of the game the
 * dealing rules leave solvable. analyseReach lists the selections, builds one ReachTable for them,
 * analyses them on several threads and then folds the counts into ReachFigures on the calling
 * thread; printReach only formats those figures. The table must be complete before the workers
 * start, since they read it together. tableForRules builds the same table without the analysis.
 */
#include "levels/Reach.h"

#include "levels/Analysis.h"
#include "levels/Parallel.h"
#include "levels/ReachTable.h"

#include "puzzle/Params.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <ostream>

namespace levels {

namespace {

// Keeps the order, so sets[i] belongs to selections[i]; analyseReach relies on that when it uses
// one index for both.
std::vector<Multiset> setsOf(const std::vector<Selection>& selections) {
    std::vector<Multiset> sets;
    sets.reserve(selections.size());
    for (const Selection& s : selections)
        sets.push_back(s.numbers);
    return sets;
}

// The cap comes from the rules' highest target and largest number, so the table answers for
// targets up to targetMax and not beyond.
ReachTable tableOf(const DealRules& rules, const std::vector<Multiset>& sets, int threads) {
    ReachTable table(puzzle::Params::N_NUMBERS, topCap(rules.targetMax, rules.maxNumber()));
    table.addSelections(sets, threads);
    return table;
}

} // namespace

ReachTable tableForRules(const DealRules& rules, int threads) {
    return tableOf(rules, setsOf(allSelections(rules)), threads);
}

ReachFigures analyseReach(const DealRules& rules, int threads) {
    const auto selections = allSelections(rules);
    const auto sets = setsOf(selections);
    const ReachTable table = tableOf(rules, sets, threads);

    // Both ends count: targets 101 to 899 give 799.
    const std::size_t width = static_cast<std::size_t>(rules.targetMax - rules.targetMin) + 1;
    // Per selection, how many targets it solves, and per worker, how many selections solve
    // each target; summed in a fixed order afterwards, so threads change no figure.
    std::vector<std::int64_t> solvedBySelection(selections.size(), 0);
    // At least one row, because parallelFor runs worker 0 on the calling thread even when threads
    // is below 1.
    std::vector<std::vector<std::int64_t>> perWorker(static_cast<std::size_t>(std::max(threads, 1)),
                                                     std::vector<std::int64_t>(width, 0));
    // An index goes to one worker, so solvedBySelection needs no lock. Different selections can
    // solve the same target, which is why those counts are kept per worker.
    parallelFor(selections.size(), static_cast<int>(perWorker.size()), [&](std::size_t i, int worker) {
        auto& perTarget = perWorker[static_cast<std::size_t>(worker)];
        const SelectionAnalysis analysis(table, sets[i], rules.targetMin, rules.targetMax);
        for (int t = rules.targetMin; t <= rules.targetMax; ++t) {
            if (analysis.at(t).minOps >= 0) {
                ++solvedBySelection[i];
                ++perTarget[static_cast<std::size_t>(t - rules.targetMin)];
            }
        }
    });

    ReachFigures figures;
    figures.selectionsPerTarget.assign(width, 0);
    for (const auto& perTarget : perWorker)
        for (std::size_t t = 0; t < width; ++t)
            figures.selectionsPerTarget[t] += perTarget[t];
    // A row is made for each big count first, even one with no selections, so bigCount - bigsMin
    // is a valid index: with 1 to 3 bigs, a count of 3 lands in row 2.
    for (int b = rules.bigsMin; b <= rules.bigsMax; ++b)
        figures.byBigs.push_back({b, 0, 0, 0});
    for (std::size_t i = 0; i < selections.size(); ++i) {
        auto& row = figures.byBigs[static_cast<std::size_t>(selections[i].bigCount - rules.bigsMin)];
        ++row.selections;
        row.games += static_cast<std::int64_t>(width);
        row.solvable += solvedBySelection[i];
        // Weights a selection by its chance of being dealt: one with chance 0.01 that solves 400
        // of 799 targets adds about 0.005. Adding in selection order keeps the rounding the same
        // for any thread count.
        figures.dealtSolvable += dealProbability(rules, selections[i]) * static_cast<double>(solvedBySelection[i]) /
                                 static_cast<double>(width);
    }
    return figures;
}

namespace {

// Zero games print as 0.00% instead of dividing by zero.
std::string figureLine(std::int64_t selections, std::int64_t games, std::int64_t solvable) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f",
                  games ? 100.0 * static_cast<double>(solvable) / static_cast<double>(games) : 0.0);
    return "selections " + std::to_string(selections) + ", games " + std::to_string(games) + ", solvable " +
           std::to_string(solvable) + " (" + percent + "%)";
}

} // namespace

void printReach(const DealRules& rules, const ReachFigures& figures, std::ostream& out) {
    std::int64_t selections = 0;
    std::int64_t games = 0;
    std::int64_t solvable = 0;
    for (const auto& row : figures.byBigs) {
        out << "bigs " << row.bigs << ": " << figureLine(row.selections, row.games, row.solvable) << "\n";
        selections += row.selections;
        games += row.games;
        solvable += row.solvable;
    }
    out << "total: " << figureLine(selections, games, solvable) << "\n";
    char dealt[64];
    std::snprintf(dealt, sizeof dealt, "%.2f", 100.0 * figures.dealtSolvable);
    out << "dealt as the game deals: solvable " << dealt << "%\n";
    std::vector<int> targets(figures.selectionsPerTarget.size());
    std::iota(targets.begin(), targets.end(), rules.targetMin);
    // Ascending by the number of selections that solve the target, so the hardest come first; the
    // stable sort leaves ties in ascending target order.
    std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) {
        return figures.selectionsPerTarget[static_cast<std::size_t>(a - rules.targetMin)] <
               figures.selectionsPerTarget[static_cast<std::size_t>(b - rules.targetMin)];
    });
    out << "hardest targets:\n";
    for (std::size_t i = 0; i < targets.size() && i < 10; ++i) {
        out << "target " << targets[i] << ": solved by "
            << figures.selectionsPerTarget[static_cast<std::size_t>(targets[i] - rules.targetMin)] << " of "
            << selections << " selections\n";
    }
}

} // namespace levels
