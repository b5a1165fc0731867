/*
 * Checks the level analysis against slow, independent answers. For a set of numbers, a brute-force
 * search plays each legal move in each order and records the values reached, the fewest lines and
 * the distinct expressions; the table-based analysis must agree target by target. Solution texts
 * are replayed line by line under the same rules of play. The deal rules are tested for parsing,
 * for refusing rule sets and for judging single deals. The last test enumerates a tiny rule set in
 * full and compares the reach figures and their printed form with its own counts.
 */
#include "levels/Analysis.h"
#include "core/Random.h"
#include "levels/DealRules.h"
#include "levels/Reach.h"
#include "levels/ReachTable.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The oracle: the game's own moves, tried in every order. A state is what is in play;
// each value carries how many dealt numbers it used (for the fewest lines) and its
// expression written canonically (operands of + and * sorted), so that equal
// computations reached in different orders collapse into one text.
struct Item {
    // Stays positive: dealt numbers are, and the search only subtracts a smaller value from a
    // larger one. The divisions below rely on it.
    long long value;
    // Joining n numbers takes n - 1 lines, so the line count is leaves - 1.
    int leaves;
    std::string text;
    // Orders items for sorting a state and for the set of seen states. It has to compare the text
    // too, or states that hold different expressions of equal value would be taken for one and
    // solutions would be lost.
    bool operator<(const Item& o) const { return std::tie(value, leaves, text) < std::tie(o.value, o.leaves, o.text); }
};

struct Oracle {
    bool withTexts;
    // The fewest lines found so far for each value reached; a dealt number has 0.
    std::map<long long, int> minOps;
    std::map<long long, std::set<std::string>> solutions;
    // Value, then line count, then the distinct texts. Filled only when withTexts is set.
    std::map<long long, std::map<int, std::set<std::string>>> byOps;
    // States already expanded, each in sorted order. With texts switched off, states that differ
    // only in how a value was computed merge, which keeps the search on six numbers small.
    std::set<std::vector<Item>> seen;

    // Each move replaces two items by one, so the recursion is at most as deep as there are
    // numbers and stops by itself when one item is left.
    void search(std::vector<Item> state) {
        // Sorting first makes the same items in a different order the same key in seen.
        std::sort(state.begin(), state.end());
        if (!seen.insert(state).second)
            return;
        // Each item in play is recorded, not just a final one, because a solution need not use up
        // the numbers.
        for (const Item& it : state) {
            auto [pos, fresh] = minOps.emplace(it.value, it.leaves - 1);
            if (!fresh)
                pos->second = std::min(pos->second, it.leaves - 1);
            if (withTexts)
                byOps[it.value][it.leaves - 1].insert(it.text);
        }
        for (std::size_t i = 0; i < state.size(); ++i) {
            for (std::size_t j = i + 1; j < state.size(); ++j) {
                std::vector<Item> rest;
                for (std::size_t k = 0; k < state.size(); ++k)
                    if (k != i && k != j)
                        rest.push_back(state[k]);
                // The second pass swaps the operands, so subtraction and division are tried both
                // ways round.
                for (int order = 0; order < 2; ++order) {
                    const Item& a = order ? state[j] : state[i];
                    const Item& b = order ? state[i] : state[j];
                    const int leaves = a.leaves + b.leaves;
                    // Plays one move: the result joins the untouched items and the search goes on
                    // from there. Working on a copy of rest leaves it intact for the other moves
                    // of this pair.
                    auto play = [&](long long v, const std::string& text) {
                        std::vector<Item> next = rest;
                        next.push_back({v, leaves, withTexts ? text : std::string()});
                        search(std::move(next));
                    };
                    // The texts are ordered as strings, so 3+2 and 2+3 both become (2+3). Only the
                    // two operands of one step are sorted; grouping is kept, so (1+2)+3 and
                    // 1+(2+3) count as two expressions.
                    const std::string& lo = std::min(a.text, b.text);
                    const std::string& hi = std::max(a.text, b.text);
                    if (order == 0) { // + and * once per pair
                        play(a.value + b.value, "(" + lo + "+" + hi + ")");
                        play(a.value * b.value, "(" + lo + "*" + hi + ")");
                    }
                    // Strictly greater, so neither 0 nor a negative number ever comes into play.
                    if (a.value > b.value)
                        play(a.value - b.value, "(" + a.text + "-" + b.text + ")");
                    // The divisor cannot be 0, as values stay positive. Only exact divisions are
                    // moves: 6/3 is one, 7/3 is not.
                    if (a.value % b.value == 0)
                        play(a.value / b.value, "(" + a.text + "/" + b.text + ")");
                }
            }
        }
    }

    static Oracle of(const std::vector<int>& numbers, bool withTexts) {
        Oracle o{withTexts, {}, {}, {}, {}};
        std::vector<Item> start;
        for (int v : numbers)
            start.push_back({v, 1, std::to_string(v)});
        o.search(start);
        return o;
    }
};

// Ascending order matters to callers that take back() as the largest number.
levels::Multiset sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The first k numbers of a puzzle dealt as the game deals, so every kind of selection
// turns up: one to three big numbers, pairs of equal small ones.
std::vector<int> dealt(core::RandomStream& rng, int k) {
    puzzle::NumberGame game(rng);
    game.randomNumbers(0);
    // k may not exceed the count of numbers the game deals, or the range runs past the end.
    return std::vector<int>(game.gameNumbers.begin(), game.gameNumbers.begin() + k);
}

constexpr int kWindowMax = 3000;

// Builds a table for this one selection, with its cap derived from the top of the target window
// and the largest number.
levels::ReachTable tableFor(const levels::Multiset& numbers) {
    levels::ReachTable table(static_cast<int>(numbers.size()),
                             levels::topCap(kWindowMax, *std::max_element(numbers.begin(), numbers.end())));
    table.addSelections({numbers}, 1);
    return table;
}

TEST(SelectionAnalysis, ReachAndFewestLinesMatchEveryOrderOfMoves) {
    core::RandomStream rng(20261223);
    for (int round = 0; round < 300; ++round) {
        const int k = 2 + round % 5; // 2 to 6 numbers; the six-number puzzles are the game's
        const auto numbers = sorted(dealt(rng, k));
        const auto table = tableFor(numbers);
        const levels::SelectionAnalysis analysis(table, numbers, 1, kWindowMax);
        const Oracle oracle = Oracle::of(numbers, false);
        for (int t = 1; t <= kWindowMax; ++t) {
            const auto it = oracle.minOps.find(t);
            // A target the search never reached must be reported as -1. One that equals a dealt
            // number is reached with 0 lines.
            const int expected = it == oracle.minOps.end() ? -1 : it->second;
            ASSERT_EQ(analysis.at(t).minOps, expected) << "target " << t << " of " << ::testing::PrintToString(numbers);
        }
    }
}

TEST(SelectionAnalysis, SolutionCountsMatchDistinctCanonicalExpressions) {
    // Five numbers at most, because with texts kept states of equal values no longer merge and the
    // search grows much faster.
    core::RandomStream rng(7);
    std::vector<levels::Multiset> cases;
    for (int round = 0; round < 200; ++round)
        cases.push_back(sorted(dealt(rng, 2 + round % 4))); // 2 to 5 numbers
    // Equal numbers and equal halves, where counting without care double counts.
    cases.push_back({2, 2, 3, 3});
    cases.push_back({1, 1, 2, 2});
    cases.push_back({4, 4, 4, 4});
    cases.push_back({1, 1, 5, 5, 9});
    cases.push_back({2, 3, 6, 6, 25});
    for (const auto& numbers : cases) {
        const auto table = tableFor(numbers);
        const levels::SelectionAnalysis analysis(table, numbers, 1, kWindowMax);
        const Oracle oracle = Oracle::of(numbers, true);
        for (int t = 1; t <= kWindowMax; ++t) {
            // Both stay 0 for a target that can't be reached, and the analysis must say 0 as well.
            std::uint64_t all = 0;
            std::uint64_t shortest = 0;
            if (const auto it = oracle.byOps.find(t); it != oracle.byOps.end()) {
                // One text stands for one computation, whichever equal number is used where: from
                // {2, 2, 3, 3}, (2+3)*(2+3) counts once for 25, although the 2s and 3s can be
                // paired in two ways.
                std::set<std::string> distinctTexts;
                for (const auto& [ops, texts] : it->second)
                    distinctTexts.insert(texts.begin(), texts.end());
                all = distinctTexts.size();
                // The map is ordered by line count, so its first entry holds the expressions with
                // the fewest lines.
                shortest = it->second.begin()->second.size();
            }
            ASSERT_EQ(analysis.at(t).solutions, all) << "target " << t << " of " << ::testing::PrintToString(numbers);
            ASSERT_EQ(analysis.at(t).shortest, shortest)
                << "target " << t << " of " << ::testing::PrintToString(numbers);
        }
    }
}

// Plays a solution text line by line on the numbers: each operand must be in play.
int replay(const std::string& text, std::vector<long long> inPlay, int& lines) {
    std::stringstream ss(text);
    std::string line;
    // Returned as it is for a text without lines, so an empty solution reads as a failure, like an
    // illegal line. No target is negative, so -1 is free for this.
    long long last = -1;
    lines = 0;
    while (std::getline(ss, line, ',')) {
        long long a = 0, b = 0, r = 0;
        char op = 0, eq = 0;
        std::stringstream ls(line);
        // Reads one line such as 100+2=102. The extraction skips spaces, so replay alone would
        // accept them; the caller checks for them separately.
        if (!(ls >> a >> op >> b >> eq >> r) || eq != '=')
            return -1;
        // Each operand takes one copy out of play, so 5+5 needs two fives.
        for (long long v : {a, b}) {
            auto it = std::find(inPlay.begin(), inPlay.end(), v);
            if (it == inPlay.end())
                return -1;
            inPlay.erase(it);
        }
        // The same rules as in the oracle: differences above 0 and exact divisions. As b was found
        // in play it is positive, so the remainder is defined.
        const bool legal = (op == '+' && r == a + b) || (op == '*' && r == a * b) ||
                           (op == '-' && a > b && r == a - b) || (op == '/' && a % b == 0 && r == a / b);
        if (!legal)
            return -1;
        // The result can be an operand of a later line. In 100+2=102,102*3=306 the first line uses
        // up 100 and 2 and adds 102, which the second takes with 3: 306 after 2 lines.
        inPlay.push_back(r);
        last = r;
        ++lines;
    }
    return static_cast<int>(last);
}

TEST(SelectionAnalysis, SolutionTextIsAShortestPlayableSolution) {
    core::RandomStream rng(99);
    for (int round = 0; round < 40; ++round) {
        const auto numbers = sorted(dealt(rng, 6));
        // The numbers are sorted, so back() is the largest. The cap is worked out for 899, the
        // last target asked for.
        levels::ReachTable table(6, levels::topCap(899, numbers.back()));
        table.addSelections({numbers}, 1);
        const levels::SelectionAnalysis analysis(table, numbers, 101, 899);
        for (int t = 101; t <= 899; ++t) {
            const std::string text = analysis.solution(t);
            // An unreachable target must have an empty text, and there is nothing to replay.
            if (analysis.at(t).minOps < 0) {
                EXPECT_TRUE(text.empty());
                continue;
            }
            int lines = 0;
            ASSERT_EQ(replay(text, {numbers.begin(), numbers.end()}, lines), t) << text;
            // A legal replay that ends on the target proves the text is a solution; the equal line
            // count proves it is a shortest one.
            EXPECT_EQ(lines, analysis.at(t).minOps) << text;
            EXPECT_EQ(text.find_first_of(" ;"), std::string::npos);
        }
    }
}

TEST(SelectionAnalysis, KnownPuzzle) {
    const levels::Multiset numbers{2, 3, 5, 7, 8, 100};
    levels::ReachTable table(6, levels::topCap(899, 100));
    table.addSelections({numbers}, 1);
    const levels::SelectionAnalysis analysis(table, numbers, 101, 899);
    EXPECT_EQ(analysis.at(102).minOps, 1); // 100 + 2
    EXPECT_EQ(analysis.at(306).minOps, 2); // (100 + 2) * 3
    // Pins the exact text form: no spaces, and the result after the equals sign.
    EXPECT_EQ(analysis.solution(102), "100+2=102");
}

TEST(DealRules, ReadsTheCommandLineForms) {
    levels::DealRules r;
    // Range, then copies: the small numbers 2 to 7, three of each.
    ASSERT_TRUE(levels::parseSmall("2-7x3", r));
    EXPECT_EQ(r.smallMin, 2);
    EXPECT_EQ(r.smallMax, 7);
    EXPECT_EQ(r.smallCount, 3);
    ASSERT_TRUE(levels::parseBigs("20,40", r));
    EXPECT_EQ(r.bigs, (std::vector<int>{20, 40}));
    EXPECT_FALSE(levels::parseBigs("20,x", r));
    EXPECT_FALSE(levels::parseSmall("a-3", r));
    // A range is a pair of inclusive ends, and a single number stands for both of them.
    EXPECT_EQ(levels::parseRange("1-3"), (std::pair{1, 3}));
    EXPECT_EQ(levels::parseRange("4"), (std::pair{4, 4}));
}

TEST(DealRules, RefusesRulesItCannotAnalyse) {
    struct Case {
        const char* why;
        levels::DealRules rules;
        bool ok;
    };
    levels::DealRules overlap;
    overlap.bigs = {9, 25};
    // Three big numbers may come together here, and 1000 * 2000 * 3000 is 6,000,000,000, more than
    // 32 bits can hold.
    levels::DealRules huge;
    huge.bigs = {1000, 2000, 3000};
    huge.bigsMax = 3;
    // The small pool is just one 1 and one 2, so six numbers would need at least four big ones.
    levels::DealRules tooFew;
    tooFew.smallMin = 1;
    tooFew.smallMax = 2;
    tooFew.smallCount = 1;
    levels::DealRules noTargets;
    // Play never produces 0, so it can't be a target.
    noTargets.targetMin = 0;
    const Case cases[] = {
        {"the game's rules", levels::DealRules::game(), true},
        {"a big number among the small ones", overlap, false},
        {"values past 32 bits", huge, false},
        {"too few small numbers for the selections", tooFew, false},
        {"a target range with 0", noTargets, false},
    };
    // problem() holds a value when the rules are refused, hence the negation.
    for (const Case& c : cases)
        EXPECT_EQ(!c.rules.problem().has_value(), c.ok) << c.why;
}

TEST(DealRules, ChecksADeal) {
    const auto rules = levels::DealRules::game();
    struct Case {
        const char* why;
        int target;
        std::vector<int> numbers;
        bool ok;
    };
    // Each refused row departs from a deal that passes in one respect, so a wrong answer points to
    // one rule.
    const Case cases[] = {
        {"a dealt puzzle", 306, {100, 2, 3, 5, 7, 8}, true},
        {"three bigs, a pair", 899, {100, 75, 50, 9, 9, 1}, true},
        {"target below the range", 100, {100, 2, 3, 5, 7, 8}, false},
        {"target above the range", 900, {100, 2, 3, 5, 7, 8}, false},
        {"no big number", 306, {1, 2, 3, 5, 7, 8}, false},
        {"four big numbers", 306, {100, 75, 50, 25, 7, 8}, false},
        {"a big number twice", 306, {100, 100, 3, 5, 7, 8}, false},
        {"a small number three times", 306, {100, 3, 3, 3, 7, 8}, false},
        {"a number of neither pool", 306, {100, 11, 3, 5, 7, 8}, false},
        {"five numbers", 306, {100, 3, 5, 7, 8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!rules.dealProblem(c.target, c.numbers).has_value(), c.ok) << c.why;
}

TEST(Reach, CountsSelectionsOfSmallRulesLikeTheOracle) {
    levels::DealRules rules;
    rules.smallMin = 1;
    rules.smallMax = 4;
    rules.smallCount = 2;
    rules.bigs = {25, 100};
    rules.bigsMin = 1;
    rules.bigsMax = 2;
    rules.targetMin = 101;
    rules.targetMax = 140;
    ASSERT_FALSE(rules.problem());
    // With 1 to 4 at most twice each, five small numbers are two pairs and a single (12 ways) or
    // one pair and three singles (4), making 16. Four are two pairs (6), a pair and two singles
    // (12) or four singles (1), making 19.
    const auto selections = levels::allSelections(rules);
    // 2 one-big sets x multisets of 5 from {1..4} at most twice (16), 1 two-big set x 4 of them (19).
    ASSERT_EQ(selections.size(), 2u * 16u + 19u);
    const auto figures = levels::analyseReach(rules, 3);
    std::vector<std::int64_t> solvable(2, 0);
    std::vector<std::int64_t> perTarget(40, 0);
    std::map<std::vector<int>, int> solvedBySelection;
    for (const auto& s : selections) {
        const Oracle oracle = Oracle::of(s.numbers, false);
        for (int t = 101; t <= 140; ++t) {
            // Each selection counts once here, however likely it is to be dealt. The three tallies
            // are by count of bigs, by target and by selection.
            if (oracle.minOps.count(t)) {
                ++solvable[static_cast<std::size_t>(s.bigCount - 1)];
                ++perTarget[static_cast<std::size_t>(t - 101)];
                ++solvedBySelection[s.numbers];
            }
        }
    }
    // Every ordered deal, each as likely as the game makes it: a big count of 1 or 2, then
    // distinct entries of the big pool and of the small pool (each small number twice).
    const std::vector<int> bigPool{25, 100};
    const std::vector<int> smallPool{1, 1, 2, 2, 3, 3, 4, 4};
    double dealtSolvable = 0.0;
    for (int bigs = 1; bigs <= 2; ++bigs) {
        std::vector<std::vector<int>> bigDraws;
        std::vector<std::vector<int>> smallDraws;
        std::vector<int> draw;
        std::vector<bool> used;
        // Lists the ordered draws of a given length from a pool. Entries are marked by index, not
        // value, so the two copies of a small number are separate draws and the doubled chance of
        // that number is kept. A std::function is used because the lambda calls itself.
        std::function<void(const std::vector<int>&, int, std::vector<std::vector<int>>&)> draws =
            [&](const std::vector<int>& pool, int left, std::vector<std::vector<int>>& out) {
                if (left == 0) {
                    out.push_back(draw);
                    return;
                }
                for (std::size_t i = 0; i < pool.size(); ++i) {
                    if (used[i])
                        continue;
                    used[i] = true;
                    draw.push_back(pool[i]);
                    draws(pool, left - 1, out);
                    // Undoing the step leaves draw and used as they were, so the next entry starts
                    // clean and draw is empty again after the outermost call.
                    draw.pop_back();
                    used[i] = false;
                }
            };
        used.assign(bigPool.size(), false);
        draws(bigPool, bigs, bigDraws);
        // The flags must match the pool's length before each enumeration; the small pool has 8
        // entries, the big one 2.
        used.assign(smallPool.size(), false);
        draws(smallPool, 6 - bigs, smallDraws);
        // Each count of bigs has chance one half, shared equally by its deals. With one big there
        // are 2 * 6720 = 13440 of them, with two 2 * 1680 = 3360.
        const double each = 0.5 / static_cast<double>(bigDraws.size() * smallDraws.size());
        for (const auto& b : bigDraws) {
            for (const auto& sm : smallDraws) {
                std::vector<int> numbers = b;
                numbers.insert(numbers.end(), sm.begin(), sm.end());
                // solvedBySelection is keyed by the selection's numbers in ascending order, so the
                // draw has to be sorted to find its entry.
                std::sort(numbers.begin(), numbers.end());
                // The solved targets over the 40 in the range give the chance that this deal is
                // solvable. A selection that solved none has no entry and reads as 0.
                dealtSolvable += each * solvedBySelection[numbers] / 40.0;
            }
        }
    }
    ASSERT_EQ(figures.byBigs.size(), 2u);
    EXPECT_EQ(figures.byBigs[0].selections, 32);
    EXPECT_EQ(figures.byBigs[1].selections, 19);
    EXPECT_EQ(figures.byBigs[0].games, 32 * 40);
    EXPECT_EQ(figures.byBigs[0].solvable, solvable[0]);
    EXPECT_EQ(figures.byBigs[1].solvable, solvable[1]);
    EXPECT_EQ(figures.selectionsPerTarget, perTarget);
    // Compared with a tolerance, because adding thousands of small fractions in another order
    // rounds differently.
    EXPECT_NEAR(figures.dealtSolvable, dealtSolvable, 1e-12);

    std::ostringstream out;
    levels::printReach(rules, figures, out);
    const std::string text = out.str();
    // The 1280 games are 32 selections times 40 targets. The text looked for stops at the bracket,
    // so what follows in it is left open.
    EXPECT_NE(text.find("bigs 1: selections 32, games 1280, solvable " + std::to_string(solvable[0]) + " ("),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("total: selections 51, games 2040, solvable "), std::string::npos) << text;
}

} // namespace
