/*
 * Works out which values each part of a selection can make and in how many ways. addSelections
 * collects the missing parts and fills them from size 1 upwards; combine builds one part by
 * joining the finished entries of its splits, which it reads through at. Multisets must be sorted
 * throughout, because hashing, equality and the split order all compare them element by element.
 */
#include "levels/ReachTable.h"

#include "levels/Combine.h"
#include "levels/Parallel.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <unordered_set>

namespace levels {

std::size_t MultisetHash::operator()(const Multiset& m) const noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ m.size();
    for (int v : m) {
        h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

// The range test comes before the narrowing cast: 4294967301 would otherwise wrap to 5 and match a
// 5.
std::ptrdiff_t Reach::find(std::int64_t v) const {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return -1;
    const auto it = std::lower_bound(values.begin(), values.end(), static_cast<std::int32_t>(v));
    if (it == values.end() || *it != v)
        return -1;
    return it - values.begin();
}

namespace {

// Distinct values of s with how often each occurs.
void distinct(const Multiset& s, std::vector<int>& values, std::vector<int>& times) {
    values.clear();
    times.clear();
    for (int v : s) {
        if (!values.empty() && values.back() == v) {
            ++times.back();
        } else {
            values.push_back(v);
            times.push_back(1);
        }
    }
}

// Calls fn(part, rest) for every sub-multiset part of s (empty and whole included).
template <class Fn>
void eachSubMultiset(const Multiset& s, Fn&& fn) {
    // Counts through take like an odometer with one wheel per distinct value. For {2,2,5} the
    // wheels run to 2 and 1, giving 3 * 2 = 6 parts. part and rest are reused between calls, so fn
    // must copy what it keeps.
    std::vector<int> values;
    std::vector<int> times;
    distinct(s, values, times);
    std::vector<int> take(values.size(), 0);
    Multiset part;
    Multiset rest;
    for (;;) {
        part.clear();
        rest.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            part.insert(part.end(), static_cast<std::size_t>(take[i]), values[i]);
            rest.insert(rest.end(), static_cast<std::size_t>(times[i] - take[i]), values[i]);
        }
        fn(part, rest);
        // Full wheels go back to 0 and the next one moves up: {2,0} becomes {0,1}. When all are
        // full, every part has been visited.
        std::size_t i = 0;
        while (i < take.size() && take[i] == times[i]) {
            take[i] = 0;
            ++i;
        }
        if (i == take.size())
            return;
        ++take[i];
    }
}

} // namespace

// An uneven split turns up twice with its halves swapped, and part < rest keeps one of them; equal
// halves turn up once. {2,2,5} gives {2} with {2,5} and {2,2} with {5}.
void forEachSplit(const Multiset& s, const std::function<void(const Multiset&, const Multiset&, bool)>& fn) {
    eachSubMultiset(s, [&](const Multiset& part, const Multiset& rest) {
        if (part.empty() || rest.empty())
            return;
        if (part < rest)
            fn(part, rest, false);
        else if (part == rest)
            fn(part, rest, true);
    });
}

void forEachPart(const Multiset& s, bool withWhole, const std::function<void(const Multiset&)>& fn) {
    eachSubMultiset(s, [&](const Multiset& part, const Multiset& rest) {
        if (part.empty() || (rest.empty() && !withWhole))
            return;
        fn(part);
    });
}

std::int64_t topCap(int targetMax, int maxNumber) {
    // At the top a single number n meets a value y of the rest: n + y, y - n, n * y and
    // y / n land on a target only for y <= targetMax * n or y <= targetMax + n.
    return std::max(std::int64_t{targetMax} * maxNumber, std::int64_t{targetMax} + maxNumber);
}

Reach ReachTable::combine(const Multiset& s) const {
    Reach out;
    if (s.size() == 1) {
        out.values.push_back(s[0]);
        out.counts.push_back(1);
        return out;
    }
    // Only parts one number short of a selection are cut at the cap. Smaller ones can still meet a
    // part with large values, where a difference or quotient comes back into range, so they are
    // bounded just by the 32-bit storage.
    const std::int64_t limit = static_cast<int>(s.size()) == m_selectionSize - 1
                                   ? std::min<std::int64_t>(m_cap, std::numeric_limits<std::int32_t>::max())
                                   : std::numeric_limits<std::int32_t>::max();
    std::vector<std::pair<std::int64_t, std::uint64_t>> made;
    auto emit = [&](std::int64_t v, std::uint64_t c) {
        if (v <= limit)
            made.emplace_back(v, c);
    };
    forEachSplit(s, [&](const Multiset& a, const Multiset& b, bool same) {
        const Reach& x = at(a);
        const Reach& y = at(b);
        for (std::size_t i = 0; i < x.values.size(); ++i) {
            // When both halves are the same multiset, pairs (i, j) and (j, i) are one computation,
            // so j starts at i: three values give 6 pairs, not 9.
            for (std::size_t j = same ? i : 0; j < y.values.size(); ++j)
                combinePair(x.values[i], x.counts[i], y.values[j], y.counts[j], same && i == j, emit);
        }
    });
    // Sorting brings equal values together so their counts can be added: (6,1), (6,2), (8,1)
    // become 6 with 3 and 8 with 1. The ascending result is what find's binary search needs.
    std::sort(made.begin(), made.end());
    for (const auto& [v, c] : made) {
        if (!out.values.empty() && out.values.back() == v) {
            out.counts.back() += c;
        } else {
            out.values.push_back(static_cast<std::int32_t>(v));
            out.counts.push_back(c);
        }
    }
    return out;
}

const Reach& ReachTable::at(const Multiset& part) const {
    const auto it = m_entries.find(part);
    assert(it != m_entries.end() && "part of a selection that was never added");
    return it->second;
}

void ReachTable::addSelections(const std::vector<Multiset>& selections, int threads) {
    std::unordered_set<Multiset, MultisetHash> wanted;
    for (const Multiset& s : selections) {
        assert(static_cast<int>(s.size()) == m_selectionSize);
        // The whole selection is left out, so at must not be asked for it.
        forEachPart(s, false, [&](const Multiset& part) {
            if (!m_entries.count(part))
                wanted.insert(part);
        });
    }
    // Each size only reads smaller ones, so the entries of one size are built in parallel
    // into slots made beforehand; the map is not resized while the workers run.
    for (int size = 1; size < m_selectionSize; ++size) {
        // An unordered_map keeps its elements in place when it grows, so these pointers outlast
        // the later insertions.
        std::vector<Reach*> slots;
        std::vector<const Multiset*> keys;
        for (const Multiset& part : wanted) {
            if (static_cast<int>(part.size()) != size)
                continue;
            auto [it, inserted] = m_entries.try_emplace(part);
            slots.push_back(&it->second);
            keys.push_back(&it->first);
        }
        parallelFor(slots.size(), threads, [&](std::size_t i, int) { *slots[i] = combine(*keys[i]); });
    }
}

} // namespace levels
