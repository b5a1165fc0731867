#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace levels {

// A multiset of numbers, kept sorted ascending.
using Multiset = std::vector<int>;

struct MultisetHash {
    std::size_t operator()(const Multiset& m) const noexcept;
};

// What the numbers of one multiset make when every one of them is used: each value with the
// number of distinct computations that give it. A computation is an expression tree whose
// leaves are the numbers (equal numbers are interchangeable) and whose every node is a
// legal line of the game (a sum, a positive difference, a product or an exact quotient);
// trees that differ only in the order of the operands of + or * are one computation.
struct Reach {
    std::vector<std::int32_t> values; // ascending, distinct
    std::vector<std::uint64_t> counts; // computations per value, >= 1

    // Index of v in values, or -1.
    [[nodiscard]] std::ptrdiff_t find(std::int64_t v) const;
};

// Calls fn(a, b, same) once for every unordered split of s into two non-empty multisets;
// same is true when both halves are equal multisets, so fn is then called with a == b.
void forEachSplit(const Multiset& s, const std::function<void(const Multiset&, const Multiset&, bool)>& fn);
// Calls fn once for every distinct non-empty sub-multiset of s, s itself included when asked.
void forEachPart(const Multiset& s, bool withWhole, const std::function<void(const Multiset&)>& fn);

// Reach of every proper sub-multiset of a family of selections, each combined once from its
// splits, smallest first. Parts one short of a whole selection keep only values up to cap:
// they meet a single number at the top, where nothing above cap can land on a target.
class ReachTable {
public:
    ReachTable(int selectionSize, std::int64_t cap) : m_selectionSize(selectionSize), m_cap(cap) {}

    // Adds the parts of these selections (all of selectionSize numbers) not yet present.
    void addSelections(const std::vector<Multiset>& selections, int threads);

    // The reach of a part of a selection added before.
    [[nodiscard]] const Reach& at(const Multiset& part) const;
    [[nodiscard]] int selectionSize() const { return m_selectionSize; }
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }

private:
    int m_selectionSize;
    std::int64_t m_cap;
    std::unordered_map<Multiset, Reach, MultisetHash> m_entries;

    [[nodiscard]] Reach combine(const Multiset& s) const;
};

// The cap that keeps every top-level combination onto a target of at most targetMax exact
// when single numbers are at most maxNumber.
std::int64_t topCap(int targetMax, int maxNumber);

} // namespace levels
