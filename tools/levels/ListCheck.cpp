/*
 * Re-checks a finished level list from its text. checkList works in three passes. The first runs
 * in line order, parsing the lines and testing them against the dealing rules and the puzzles seen
 * so far. The second runs on several threads, analysing the surviving puzzles against one shared
 * ReachTable and playing their stored solutions through playSolution. The third gathers the
 * findings in line order and marks the easier levels. Per-line vectors sized up front carry the
 * state between passes, and a worker writes only at its own line's index. printReport turns the
 * finished report into text.
 */
#include "levels/ListCheck.h"

#include "levels/Difficulty.h"
#include "levels/Parallel.h"
#include "levels/ReachTable.h"

#include "core/Random.h"
#include "core/TextLines.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "puzzle/Params.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <ostream>

namespace levels {
namespace {

constexpr int kBlock = 300; // levels per step of the printed rise
constexpr double kEasierDrop = 0.15; // about four times the solutions of the level before, or a line fewer

// The caller passes a character it found among these four signs, so the 0 for anything else is not
// reached from playSolution.
int signCode(char c) {
    switch (c) {
    case '+': return puzzle::Params::ADDITION;
    case '-': return puzzle::Params::SUBSTACTION;
    case '*': return puzzle::Params::MULTIPLICATION;
    case '/': return puzzle::Params::DIVISION;
    default: return 0;
    }
}

// A slot holding v, or -1.
int slotOf(const puzzle::NumberGame& game, int v) {
    // Equal numbers can sit in two slots; the lowest slot is returned, and since the values are
    // the same either would do.
    for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i)
        if (game.gameNumbers[static_cast<std::size_t>(i)] == v)
            return i;
    return -1;
}

// problem keeps the numbers in dealt order for the game's solver; selection holds the same numbers
// sorted, as the lookups in ReachTable need.
struct Parsed {
    puzzle::ProblemLine problem;
    Multiset selection;
};

// Takes the values by copy because it sorts them; the caller's order is untouched.
std::string quantiles(std::vector<std::uint64_t> values) {
    if (values.empty())
        return "none";
    std::sort(values.begin(), values.end());
    // The index is q times the size, rounded down: of 4 values the median is index 2, the upper of
    // the middle two. The clamp to the last index keeps q near 1 inside the vector.
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
    };
    return "min " + std::to_string(values.front()) + ", 10% " + std::to_string(at(0.1)) + ", median " +
           std::to_string(at(0.5)) + ", 90% " + std::to_string(at(0.9)) + ", max " + std::to_string(values.back());
}

} // namespace

std::optional<std::string> playSolution(std::string_view problemLine, std::string_view solution) {
    // A stream of its own: the shared generator is for one thread, and checks run on many.
    // The target it draws is replaced by the line's.
    core::RandomStream rng(0);
    puzzle::NumberGame game(rng);
    if (!game.setProblem(problemLine))
        return std::string("the line does not parse");
    if (solution.empty())
        return std::string("no solution text");
    for (std::string_view text : core::splitFields(solution, ',')) {
        // In "25+4=29" the sign is at 2 and the equals sign at 4, which gives the fields 25, 4 and
        // 29. A text such as "3=1+2" has its equals sign before the operator and is refused.
        const auto op = text.find_first_of("+-*/");
        const auto eq = text.find('=');
        if (op == std::string_view::npos || eq == std::string_view::npos || eq < op)
            return "cannot read line '" + std::string(text) + "'";
        const auto a = core::parseInt32(text.substr(0, op));
        const auto b = core::parseInt32(text.substr(op + 1, eq - op - 1));
        const auto r = core::parseInt32(text.substr(eq + 1));
        if (!a || !b || !r)
            return "cannot read line '" + std::string(text) + "'";
        // actualLine indexes arrayOperations just below, so a solution with too many lines has to
        // stop here.
        if (game.actualLine >= puzzle::Params::N_NUMBERS - 1)
            return "more than five lines";
        const puzzle::Operation& current = game.arrayOperations[static_cast<std::size_t>(game.actualLine)];
        // The carried result is the first operand already, or goes back among the numbers
        // when the first operand is pressed.
        const bool carried = current.positionCursor == puzzle::Params::CURSOR_SIGN && current.value1 == *a;
        if (!carried) {
            const int slot = slotOf(game, *a);
            if (slot < 0 || !game.putNumber(slot))
                return std::to_string(*a) + " is not in play for '" + std::string(text) + "'";
        }
        game.putOperation(signCode(text[op]));
        // Looked up only after the first operand is pressed, because that press can put a carried
        // result back among the numbers, and b may be that very result.
        const int slot = slotOf(game, *b);
        if (slot < 0)
            return std::to_string(*b) + " is not in play for '" + std::string(text) + "'";
        if (!game.putNumber(slot))
            return "the game refuses '" + std::string(text) + "'";
        // The second operand completes the line and the game moves on to the next, so the result
        // just made is one line back.
        const int made = game.arrayOperations[static_cast<std::size_t>(game.actualLine - 1)].getResult();
        if (made != *r)
            return "'" + std::string(text) + "' makes " + std::to_string(made);
        // Play stops the first time the target is made. Lines after that are not played, but
        // checkList still counts them when it compares the solution's length with the fewest
        // lines.
        if (puzzle::NumberGame::isNumberExact(game, game.bestResult))
            return std::nullopt; // the game ends the puzzle here
    }
    return "the lines end on " + std::to_string(game.bestResult) + ", not on the target";
}

ListReport checkList(const std::vector<std::string>& lines, int mode, const DealRules& rules, int threads) {
    ListReport report;
    report.mode = mode;
    report.measures.assign(lines.size(), Measures{});
    report.easier.assign(lines.size(), false);
    std::vector<std::vector<std::string>> why(lines.size());
    std::vector<std::optional<Parsed>> parsed(lines.size());
    std::map<std::array<int, 7>, int> seen;

    // Sequential, because the repeat check depends on the earlier lines. An empty, unparsable or
    // undealable line goes no further; a wrong level number or a repeat is noted and the line is
    // still analysed.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int n = static_cast<int>(i) + 1;
        if (line.empty()) {
            why[i].push_back("empty line (the game would deal a random puzzle)");
            continue;
        }
        std::string error;
        auto problem = puzzle::NumberGame::parseProblem(line, &error);
        if (!problem) {
            why[i].push_back("does not parse: " + error);
            continue;
        }
        const auto fields = core::splitFields(line, ' ');
        if (core::parseInt32(fields[0]) != n)
            why[i].push_back("first field '" + std::string(fields[0]) + "' is not the level number " +
                             std::to_string(n));
        std::vector<int> numbers(problem->numbers.begin(), problem->numbers.end());
        if (const auto bad = rules.dealProblem(problem->winNumber, numbers)) {
            why[i].push_back("not dealt under the game's rules: " + *bad);
            continue;
        }
        // The target followed by the sorted numbers, so the same puzzle dealt in another order
        // gets the same key. The sort comes after dealProblem, which is given the dealt order.
        std::array<int, 7> key{};
        key[0] = problem->winNumber;
        std::sort(numbers.begin(), numbers.end());
        std::copy(numbers.begin(), numbers.end(), key.begin() + 1);
        // emplace keeps the first entry, so a third copy of a puzzle is also reported against the
        // first line that had it.
        if (const auto [it, fresh] = seen.emplace(key, n); !fresh)
            why[i].push_back("the same puzzle as line " + std::to_string(it->second));
        parsed[i] = Parsed{*problem, numbers};
    }

    // The table covers just the selections that passed the first pass. It must be complete before
    // the parallel pass, which looks parts up in it without locking.
    std::vector<Multiset> selections;
    for (const auto& p : parsed)
        if (p)
            selections.push_back(p->selection);
    ReachTable table(puzzle::Params::N_NUMBERS, topCap(rules.targetMax, rules.maxNumber()));
    table.addSelections(selections, threads);

    parallelFor(lines.size(), threads, [&](std::size_t i, int) {
        if (!parsed[i])
            return;
        const Parsed& p = *parsed[i];
        const int target = p.problem.winNumber;
        const SelectionAnalysis analysis(table, p.selection, target, target);
        const Measures& m = analysis.at(target);
        auto& out = why[i];
        // Returning before the measures are stored keeps an unsolvable line out of the statistics,
        // which skip lines with a negative minOps.
        if (m.minOps < 0) {
            out.push_back("no exact solution");
            return;
        }
        report.measures[i] = m;
        // A second opinion beside the analysis: the game's own solver gets the numbers in dealt
        // order and has to end on the target as well.
        puzzle::MachineNumbers solver(target, p.problem.numbers);
        solver.findSolutions();
        if (solver.bestNumber != target)
            out.push_back("the game's solver ends on " + std::to_string(solver.bestNumber) + ", not on the target");
        const auto fields = core::splitFields(lines[i], ' ');
        const auto tag = parseTag(fields[1]);
        if (!tag)
            out.push_back("cannot read the difficulty tag '" + std::string(fields[1]) + "'");
        else if (tag->minOps != m.minOps || tag->solutions != m.solutions)
            out.push_back("tag " + std::string(fields[1]) + " but the analysis gives " + tagText(m));
        if (!fitsMode(report.mode, m))
            out.push_back(tagText(m) + " does not belong in the " + modeName(report.mode) + " list");
        const std::string solution = p.problem.solution.value_or("");
        // The length is compared only when the solution plays. Each step has one equals sign, so
        // "2*3=6,6+4=10" counts as two and is reported if one line is enough.
        if (const auto bad = playSolution(lines[i], solution))
            out.push_back("solution does not play: " + *bad);
        else if (const auto steps = std::count(solution.begin(), solution.end(), '='); steps > m.minOps)
            out.push_back("solution takes " + std::to_string(steps) + " lines where " + std::to_string(m.minOps) +
                          " will do");
    });

    // Back on one thread, so failures come out in line order whatever the thread count. It also
    // suits easier: a vector<bool> packs its flags into shared words, which workers could not
    // write side by side.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& w : why[i])
            report.failures.push_back({static_cast<int>(i) + 1, w});
        // Both neighbours need measures, so the level after a failed line is not judged. After a
        // rating of 0.60, a level at 0.40 is marked and one at 0.50 is not.
        if (i > 0 && report.measures[i].minOps >= 0 && report.measures[i - 1].minOps >= 0)
            report.easier[i] = rating(report.measures[i]) <= rating(report.measures[i - 1]) - kEasierDrop;
    }
    return report;
}

void printReport(const std::string& name, const ListReport& report, std::ostream& out) {
    const std::size_t levels = report.measures.size();
    out << name << " (" << modeName(report.mode) << "): " << levels << " levels\n";
    std::map<int, int> byOps;
    std::vector<std::uint64_t> solutions;
    for (const Measures& m : report.measures) {
        if (m.minOps < 0)
            continue;
        ++byOps[m.minOps];
        solutions.push_back(m.solutions);
    }
    out << "  fewest lines:";
    for (const auto& [ops, count] : byOps)
        out << " " << ops << ": " << count;
    out << "\n  solutions: " << quantiles(solutions) << "\n";
    out << "  median rating per " << kBlock << " levels:";
    // The last block may be short: 700 levels print three medians, over 300, 300 and 100 levels. A
    // block with no analysed line prints a dash, so the later medians keep their place.
    for (std::size_t from = 0; from < levels; from += kBlock) {
        std::vector<double> ratings;
        for (std::size_t i = from; i < std::min(levels, from + kBlock); ++i)
            if (report.measures[i].minOps >= 0)
                ratings.push_back(rating(report.measures[i]));
        if (ratings.empty()) {
            out << " -";
            continue;
        }
        // nth_element puts only the middle value in its sorted place, which is all the median
        // needs; for an even count it is the upper of the middle two.
        std::nth_element(ratings.begin(), ratings.begin() + static_cast<std::ptrdiff_t>(ratings.size() / 2),
                         ratings.end());
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", ratings[ratings.size() / 2]);
        out << text;
    }
    const auto easier = std::count(report.easier.begin(), report.easier.end(), true);
    out << "\n  easier than the level before (rating " << kEasierDrop << " lower or more): " << easier << " levels\n";
    for (const LineFailure& f : report.failures)
        out << name << ":" << f.line << ": " << f.why << "\n";
}

} // namespace levels
