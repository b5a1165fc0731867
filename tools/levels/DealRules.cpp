/*
 * Judges the rules a puzzle is dealt under, lists the selections they allow with the chance of
 * each, and reads the command-line forms. The parsers store what they read without asking whether
 * it makes sense; problem() then judges the whole. The code that walks ranges, subsets and pools
 * relies on rules that have passed problem() and does not test them again. Nothing is kept between
 * calls, so each answer follows from the rules passed in.
 */
#include "levels/DealRules.h"

#include "core/TextLines.h"
#include "puzzle/Arithmetic.h"
#include "puzzle/Params.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <span>

namespace levels {
namespace {

constexpr int kNumbers = puzzle::Params::N_NUMBERS;

std::vector<int> poolDescending(const DealRules& rules) {
    std::vector<int> pool(rules.bigs.begin(), rules.bigs.end());
    for (int v = rules.smallMin; v <= rules.smallMax; ++v)
        for (int c = 0; c < rules.smallCount; ++c)
            pool.push_back(v);
    std::sort(pool.begin(), pool.end(), std::greater<>());
    return pool;
}

} // namespace

bool DealRules::isBig(int v) const { return std::find(bigs.begin(), bigs.end(), v) != bigs.end(); }

int DealRules::maxNumber() const {
    int m = smallMax;
    for (int b : bigs)
        m = std::max(m, b);
    return m;
}

std::int64_t DealRules::valueBound() const {
    // The six largest numbers of the pool bound every selection.
    const auto pool = poolDescending(*this);
    // The big-count limits are left out, so the bound can lie above what a deal reaches: the
    // game's rules give 100, 75, 50, 25, 10 and 9, five bigs where three are allowed. The min is
    // needed because first() must not ask for more entries than the pool has.
    return puzzle::valueBound(std::span(pool).first(std::min(pool.size(), static_cast<std::size_t>(kNumbers))));
}

// Reports the first problem found. Later tests build on earlier ones: the count of small numbers
// needs an ordered range, and the value bound, which builds the whole pool, comes last.
std::optional<std::string> DealRules::problem() const {
    if (smallMin < 1 || smallMax < smallMin)
        return "small numbers must be a range of positive numbers";
    if (smallCount < 1)
        return "small numbers need a count of at least 1";
    for (std::size_t i = 0; i < bigs.size(); ++i) {
        if (bigs[i] < 1)
            return "big numbers must be positive";
        if (isSmall(bigs[i]))
            return "big number " + std::to_string(bigs[i]) + " is also a small number";
        if (std::count(bigs.begin(), bigs.end(), bigs[i]) > 1)
            return "big number " + std::to_string(bigs[i]) + " is given twice";
    }
    if (bigsMin < 0 || bigsMax < bigsMin || bigsMax > kNumbers || bigsMax > static_cast<int>(bigs.size()))
        return "the big-number count must be a range within 0 and the number of big numbers";
    if (kNumbers - bigsMin > (smallMax - smallMin + 1) * smallCount)
        return "too few small numbers to fill a selection";
    if (targetMin < 1 || targetMax < targetMin)
        return "targets must be a range of positive numbers";
    if (valueBound() > std::numeric_limits<std::int32_t>::max())
        return "these numbers can make values beyond 32 bits, where the game's arithmetic wraps";
    return std::nullopt;
}

std::optional<std::string> DealRules::dealProblem(int target, const std::vector<int>& numbers) const {
    if (target < targetMin || target > targetMax)
        return "target " + std::to_string(target) + " outside " + std::to_string(targetMin) + "-" +
               std::to_string(targetMax);
    if (numbers.size() != static_cast<std::size_t>(kNumbers))
        return "not " + std::to_string(kNumbers) + " numbers";
    std::map<int, int> seen;
    int big = 0;
    for (int v : numbers) {
        const int times = ++seen[v];
        if (isBig(v)) {
            ++big;
            if (times > 1)
                return "big number " + std::to_string(v) + " more than once";
        } else if (isSmall(v)) {
            if (times > smallCount)
                return "small number " + std::to_string(v) + " more than " + std::to_string(smallCount) + " times";
        } else {
            return "number " + std::to_string(v) + " is neither small nor big";
        }
    }
    if (big < bigsMin || big > bigsMax)
        return std::to_string(big) + " big numbers, not " + std::to_string(bigsMin) + "-" + std::to_string(bigsMax);
    return std::nullopt;
}

std::vector<Selection> allSelections(const DealRules& rules) {
    std::vector<Selection> out;
    const int smallKinds = rules.smallMax - rules.smallMin + 1;
    std::vector<int> bigsSorted = rules.bigs;
    std::sort(bigsSorted.begin(), bigsSorted.end());
    for (int bigCount = rules.bigsMin; bigCount <= rules.bigsMax; ++bigCount) {
        // Big subsets of bigCount in lexicographic order, then small multisets of the rest.
        std::vector<int> bigPick;
        std::vector<int> smallPick;
        // Settles how many copies of each kind go in, one kind per depth, so a multiset turns up
        // once and not once per order of its numbers. left is the number of places still open.
        std::function<void(int, int)> smalls = [&](int kind, int left) {
            // Tested before the kinds run out, because a pick completed by the last kind arrives
            // here with kind equal to smallKinds.
            if (left == 0) {
                Selection s;
                s.numbers = smallPick;
                s.numbers.insert(s.numbers.end(), bigPick.begin(), bigPick.end());
                std::sort(s.numbers.begin(), s.numbers.end());
                s.bigCount = bigCount;
                out.push_back(std::move(s));
                return;
            }
            // A dead end: with 1-9x2 and five places, skipping 1 to 7 leaves only 8, 8, 9, 9 and
            // one place open.
            if (kind == smallKinds)
                return;
            for (int times = 0; times <= rules.smallCount && times <= left; ++times) {
                for (int t = 0; t < times; ++t)
                    smallPick.push_back(rules.smallMin + kind);
                smalls(kind + 1, left - times);
                for (int t = 0; t < times; ++t)
                    smallPick.pop_back();
            }
        };
        // Going on from i + 1 keeps the picked indices rising, so each subset is met once. A
        // bigCount of 0 goes straight to the small numbers.
        std::function<void(std::size_t)> bigsFrom = [&](std::size_t from) {
            if (static_cast<int>(bigPick.size()) == bigCount) {
                smalls(0, kNumbers - bigCount);
                return;
            }
            for (std::size_t i = from; i < bigsSorted.size(); ++i) {
                bigPick.push_back(bigsSorted[i]);
                bigsFrom(i + 1);
                bigPick.pop_back();
            }
        };
        bigsFrom(0);
    }
    return out;
}

namespace {

// After step i, c is the whole number choose(n - k + i, i), so the division leaves no fraction
// while the products fit a double exactly. choose(5, 2) goes 1, 4, then 4 * 5 / 2 = 10.
double choose(int n, int k) {
    if (k < 0 || k > n)
        return 0.0;
    double c = 1.0;
    for (int i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

} // namespace

// Example under the game's rules: 1, 1, 2, 3, 4, 10 has one big, so 1/3 for the count and 1/5 for
// the big number. Its small numbers can be drawn in 1 * 2 * 2 * 2 = 8 ways out of choose(18, 5) =
// 8568, which gives about 0.000062.
double dealProbability(const DealRules& rules, const Selection& selection) {
    const int counts = rules.bigsMax - rules.bigsMin + 1;
    const int smalls = kNumbers - selection.bigCount;
    const int smallPool = (rules.smallMax - rules.smallMin + 1) * rules.smallCount;
    double ways = 1.0; // of drawing these small numbers, as sets of pool entries
    std::map<int, int> times;
    for (int v : selection.numbers)
        if (rules.isSmall(v))
            ++times[v];
    for (const auto& [v, t] : times)
        ways *= choose(rules.smallCount, t);
    return 1.0 / counts / choose(static_cast<int>(rules.bigs.size()), selection.bigCount) * ways /
           choose(smallPool, smalls);
}

// A lone number is a range of one: "2" gives 2 to 2. The order of the ends is not tested, so "3-1"
// comes back as it stands and is left for problem() to refuse.
std::optional<std::pair<int, int>> parseRange(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        const auto v = core::parseInt32(text);
        if (!v)
            return std::nullopt;
        return std::pair{*v, *v};
    }
    const auto lo = core::parseInt32(text.substr(0, dash));
    const auto hi = core::parseInt32(text.substr(dash + 1));
    if (!lo || !hi)
        return std::nullopt;
    return std::pair{*lo, *hi};
}

// The rules are written only after every part has been read, so a failed parse leaves them as they
// were. Without an x the whole text is the range and the count is 1.
bool parseSmall(std::string_view text, DealRules& rules) {
    const auto x = text.find('x');
    const auto range = parseRange(text.substr(0, x));
    if (!range)
        return false;
    int count = 1;
    if (x != std::string_view::npos) {
        const auto c = core::parseInt32(text.substr(x + 1));
        if (!c)
            return false;
        count = *c;
    }
    rules.smallMin = range->first;
    rules.smallMax = range->second;
    rules.smallCount = count;
    return true;
}

// An empty text gives an empty set, which can pass problem() only with a big count of 0-0.
bool parseBigs(std::string_view text, DealRules& rules) {
    std::vector<int> bigs;
    if (!text.empty()) {
        for (auto field : core::splitFields(text, ',')) {
            const auto v = core::parseInt32(field);
            if (!v)
                return false;
            bigs.push_back(*v);
        }
    }
    rules.bigs = std::move(bigs);
    return true;
}

} // namespace levels
