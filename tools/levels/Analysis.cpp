/*
 * Counts the exact ways to make the targets of a range from one selection, and spells out one
 * shortest way for a target. The constructor reads the counts of smaller parts from the reach
 * table, works out the last line of the full selection through combineOnto, and folds both into
 * m_measures. solution() takes the line count from there and lets explain() rebuild a derivation
 * backwards through the same table. The table is held by reference, so it must outlive the
 * analysis.
 */
#include "levels/Analysis.h"

#include "levels/Combine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace levels {
namespace {

// Slots for line counts 0 to 7; n numbers take n - 1 lines, so a selection holds at most 8.
constexpr int kMaxOps = 8;

// Calls fn(index) for the entries of r with lo <= value <= hi.
template <class Fn>
void eachInRange(const Reach& r, std::int64_t lo, std::int64_t hi, Fn&& fn) {
    if (hi < lo)
        return;
    // Relies on r.values being ascending. The bounds stay 64-bit because callers pass products
    // such as hi * x that may not fit 32 bits.
    auto it = std::lower_bound(r.values.begin(), r.values.end(), lo,
                               [](std::int32_t v, std::int64_t bound) { return v < bound; });
    for (; it != r.values.end() && *it <= hi; ++it)
        fn(static_cast<std::size_t>(it - r.values.begin()));
}

// Rounds up, for a >= 0 and b > 0: ceilDiv(101, 7) is 107 / 7 = 15, the smallest y with 7 * y >=
// 101.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The top-level lines of a split that land on a target in [lo, hi], the same as
// combinePair over every pair but reaching only the pairs that can land there: each value
// x of the smaller half looks up the ranges of the other half that its lines map onto
// the targets. When the halves are equal, pairs are taken once, with y >= x.
template <class Emit>
void combineOnto(const Reach& xs, const Reach& ys, bool same, std::int64_t lo, std::int64_t hi, Emit&& emit) {
    for (std::size_t i = 0; i < xs.values.size(); ++i) {
        const std::int64_t x = xs.values[i];
        const std::uint64_t cx = xs.counts[i];
        const std::int64_t from = same ? x : std::numeric_limits<std::int64_t>::min();
        auto scan = [&](std::int64_t ylo, std::int64_t yhi, auto&& line) {
            eachInRange(ys, std::max(ylo, from), yhi, [&](std::size_t j) {
                line(ys.values[j], ys.counts[j], same && static_cast<std::int64_t>(ys.values[j]) == x);
            });
        };
        // Two picks from the same cx computations, order ignored: cx = 3 gives 3 * 4 / 2 = 6,
        // namely 3 doubles and 3 mixed pairs.
        auto unordered = [cx](std::uint64_t cy, bool twin) { return twin ? cx * (cx + 1) / 2 : cx * cy; };
        scan(lo - x, hi - x, [&](std::int64_t y, std::uint64_t cy, bool twin) { emit(x + y, unordered(cy, twin)); });
        scan(ceilDiv(lo, x), hi / x,
             [&](std::int64_t y, std::uint64_t cy, bool twin) { emit(x * y, unordered(cy, twin)); });
        scan(x + lo, x + hi, [&](std::int64_t y, std::uint64_t cy, bool) { emit(y - x, cx * cy); });
        scan(lo * x, hi * x, [&](std::int64_t y, std::uint64_t cy, bool twin) {
            // With y == x in unequal halves, this adds cx * cy for the quotient 1 and the x / y
            // scan below adds as many again, matching the 2 * cx * cy of combinePair.
            if (y % x == 0)
                emit(y / x, y == x ? (twin ? cx * cx : cx * cy) : cx * cy);
        });
        if (same)
            continue; // with y >= x, x - y and x / y (y < x) do not arise
        scan(x - hi, x - lo, [&](std::int64_t y, std::uint64_t cy, bool) { emit(x - y, cx * cy); });
        // For x = 600 and targets 101 to 899 this leaves y from 1 to 5. lo must be at least 1, or
        // x / lo would divide by zero.
        scan(ceilDiv(x, hi), x / lo, [&](std::int64_t y, std::uint64_t cy, bool) {
            if (x % y == 0)
                emit(x / y, cx * cy);
        });
    }
}

const char* signText(int op) {
    switch (op) {
    case 0: return "+";
    case 1: return "-";
    case 2: return "*";
    default: return "/";
    }
}

} // namespace

SelectionAnalysis::SelectionAnalysis(const ReachTable& table, Multiset selection, int targetMin, int targetMax)
    : m_table(table), m_selection(std::move(selection)), m_targetMin(targetMin), m_targetMax(targetMax) {
    assert(targetMin >= 1 && targetMax >= targetMin);
    assert(static_cast<int>(m_selection.size()) == table.selectionSize());
    const std::size_t width = static_cast<std::size_t>(targetMax - targetMin) + 1;
    std::vector<std::array<std::uint64_t, kMaxOps>> byOps(width, std::array<std::uint64_t, kMaxOps>{});
    auto add = [&](int ops, std::int64_t v, std::uint64_t c) {
        byOps[static_cast<std::size_t>(v - targetMin)][static_cast<std::size_t>(ops)] += c;
    };
    forEachPart(m_selection, false, [&](const Multiset& part) {
        const Reach& r = table.at(part);
        const int ops = static_cast<int>(part.size()) - 1;
        eachInRange(r, targetMin, targetMax, [&](std::size_t j) { add(ops, r.values[j], r.counts[j]); });
    });
    const int topOps = static_cast<int>(m_selection.size()) - 1;
    if (topOps == 0 && m_selection[0] >= targetMin && m_selection[0] <= targetMax)
        add(0, m_selection[0], 1);
    if (topOps > 0) {
        forEachSplit(m_selection, [&](const Multiset& a, const Multiset& b, bool same) {
            const Reach& ra = table.at(a);
            const Reach& rb = table.at(b);
            // combineOnto runs its lookups once per value of its first argument, so the half with
            // fewer values goes there.
            const bool aSmaller = ra.values.size() <= rb.values.size();
            combineOnto(aSmaller ? ra : rb, aSmaller ? rb : ra, same, targetMin, targetMax,
                        [&](std::int64_t v, std::uint64_t c) { add(topOps, v, c); });
        });
    }
    m_measures.resize(width);
    for (std::size_t t = 0; t < width; ++t) {
        Measures& m = m_measures[t];
        for (int ops = 0; ops < kMaxOps; ++ops) {
            const std::uint64_t c = byOps[t][static_cast<std::size_t>(ops)];
            if (c == 0)
                continue;
            // ops rises, so the first non-zero count belongs to the fewest lines: counts 0, 0, 3,
            // 10 give minOps 2, shortest 3 and solutions 13.
            if (m.minOps < 0) {
                m.minOps = ops;
                m.shortest = c;
            }
            m.solutions += c;
        }
    }
}

const Measures& SelectionAnalysis::at(int target) const {
    assert(target >= m_targetMin && target <= m_targetMax);
    return m_measures[static_cast<std::size_t>(target - m_targetMin)];
}

// Appends the lines of a derivation of v from s only on success. v must be at least 1, as x % v is
// taken below.
bool SelectionAnalysis::explain(const Multiset& s, std::int64_t v, std::vector<std::string>& lines) const {
    if (s.size() == 1)
        return s[0] == v;
    bool found = false;
    forEachSplit(s, [&](const Multiset& a, const Multiset& b, bool) {
        if (found)
            return;
        const Reach& ra = m_table.at(a);
        const Reach& rb = m_table.at(b);
        struct Try {
            int op;
            std::int64_t y;
            bool xFirst;
        };
        for (const std::int64_t x : ra.values) {
            // Each line of x and some y that gives v, in the order + - * /.
            const std::array<Try, 6> tries{{
                {0, v - x, x >= v - x},
                {1, x - v, true},
                {1, x + v, false},
                {2, v % x == 0 ? v / x : -1, x >= v / x},
                {3, x % v == 0 ? x / v : -1, true},
                {3, x * v, false},
            }};
            // For v = 24 and x = 4 the y tried are 20, -20, 28, 6, -1 and 96; those below 1 mark
            // lines that cannot be, and the rest must be reachable from b.
            for (const Try& t : tries) {
                if (t.y < 1 || rb.find(t.y) < 0)
                    continue;
                std::vector<std::string> sub;
                if (!explain(a, x, sub) || !explain(b, t.y, sub))
                    continue;
                // The lines of both halves come before the line that joins them, so its operands
                // are already made when it is played.
                lines.insert(lines.end(), sub.begin(), sub.end());
                const std::int64_t first = t.xFirst ? x : t.y;
                const std::int64_t second = t.xFirst ? t.y : x;
                lines.push_back(std::to_string(first) + signText(t.op) + std::to_string(second) + "=" +
                                std::to_string(v));
                found = true;
                return;
            }
        }
    });
    return found;
}

std::string SelectionAnalysis::solution(int target) const {
    const Measures& m = at(target);
    if (m.minOps < 0)
        return {};
    std::vector<std::string> lines;
    // Only parts of minOps + 1 numbers can give a shortest solution. A target that is itself one
    // of the numbers has minOps 0 and yields no lines, hence an empty text.
    if (m.minOps + 1 == static_cast<int>(m_selection.size())) {
        explain(m_selection, target, lines);
    } else {
        bool done = false;
        forEachPart(m_selection, false, [&](const Multiset& part) {
            if (!done && static_cast<int>(part.size()) == m.minOps + 1 && m_table.at(part).find(target) >= 0)
                done = explain(part, target, lines);
        });
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : ",") + line;
    return text;
}

} // namespace levels
