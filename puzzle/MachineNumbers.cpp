#include "puzzle/MachineNumbers.h"

#include "puzzle/Arithmetic.h"
#include "puzzle/TripleLanes.h"

#include <algorithm>
#include <limits>

namespace puzzle {
namespace {

// Descending insertion sort of six values; equal values keep their order, and 0 sorts
// like any other value (so negatives from wrapped products land after empty slots).
void orderArray(std::int32_t* a, int n) { // n <= 6
    for (int i = 1; i < n; ++i) {
        const std::int32_t v = a[i];
        int j = i - 1;
        while (j >= 0 && a[j] < v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

} // namespace

MachineNumbers::TripleKey MachineNumbers::tripleKey(std::int32_t a, std::int32_t b, std::int32_t c) {
    // Sorted by a three-element network: no data-dependent branches.
    TripleKey key;
    const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
    key.sorted[0] = std::max(hi, c);
    key.sorted[1] = std::max(lo, std::min(hi, c));
    key.sorted[2] = std::min(lo, c);
    key.k0 =
        (std::uint64_t{static_cast<std::uint32_t>(key.sorted[0])} << 32) | static_cast<std::uint32_t>(key.sorted[1]);
    key.k1 = static_cast<std::uint32_t>(key.sorted[2]);
    return key;
}

MachineNumbers::MachineNumbers(int o, const std::array<int, N_NUMBERS>& n) : numbers(n), objectiveNumber(o) {
    bestResult.reserve(N_NUMBERS);
}

MachineNumbers::MachineNumbers(int o, const std::array<int, N_NUMBERS>& n, int numToFind) : MachineNumbers(o, n) {
    NUM_TO_FIND = numToFind;
}

std::int64_t MachineNumbers::distanceObjective(std::int32_t value) const { return distance64(value, objectiveNumber); }

MachineNumbers::SearchTables& MachineNumbers::SearchTables::forThisThread() {
    thread_local SearchTables cache;
    return cache;
}

MachineNumbers::SearchTables::SearchTables() : slots(kSlots), memoKeys(static_cast<std::size_t>(kMemoSlots) * 2) {}

std::size_t MachineNumbers::SearchTables::home(std::uint64_t k0, std::uint32_t k1) {
    return ((k0 * 0x9e3779b97f4a7c15ULL) ^ (std::uint64_t{k1} * 0xc2b2ae3d27d4eb4fULL)) >> (64 - kSlotBits);
}

MachineNumbers::SearchTables::Slot* MachineNumbers::SearchTables::find(std::uint64_t k0, std::uint32_t k1) {
    std::size_t i = home(k0, k1);
    for (int probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & (kSlots - 1)) {
        Slot& s = slots[i];
        if ((s.tag >> 24) != generation || (s.k0 == k0 && s.k1 == k1))
            return &s;
    }
    return nullptr; // crowded: this triple goes uncached, which is only slower
}

void MachineNumbers::findSolutions() {
    // The cache belongs to the thread that searches, not the one that made this object,
    // so solvers on different threads never share one.
    m_tables = &SearchTables::forThisThread();
    if (++m_tables->generation == 256) {
        // The counter wrapped: stale slots could carry the new number, so drop them all.
        std::fill(m_tables->slots.begin(), m_tables->slots.end(), SearchTables::Slot{});
        m_tables->generation = 1;
    }
    std::fill(m_tables->memoKeys.begin(), m_tables->memoKeys.end(), 0);
    std::int32_t sorted[N_NUMBERS];
    for (int i = 0; i < N_NUMBERS; ++i)
        sorted[i] = numbers[static_cast<std::size_t>(i)];
    orderArray(sorted, N_NUMBERS);

    bestNumber = 0;
    bestResult.clear();
    m_bestDistance = distanceObjective(0);
    m_bestOps = 0;
    nCombinacionsGuardades = -1;
    m_stopAt = NUM_TO_FIND;
    m_fewest.reset();
    if (stopWhenFinal && FewestLines::applies(numbers))
        m_fewest.emplace(objectiveNumber, numbers);

    Entry entries[N_NUMBERS];
    int count = 0;
    for (int i = 0; i < N_NUMBERS; ++i) {
        m_nodes[static_cast<std::size_t>(i)] = {sorted[i], -1, -1, 0};
        if (sorted[i] != 0)
            entries[count++] = {sorted[i], static_cast<std::int16_t>(i), 0};
    }
    switch (count) {
    case 6: find<6>(entries, 0); break;
    case 5: find<5>(entries, 0); break;
    case 4: find<4>(entries, 0); break;
    case 3: find<3>(entries, 0); break;
    case 2: find<2>(entries, 0); break;
    case 1: find<1>(entries, 0); break;
    default: break;
    }
    m_fewest.reset();
    isFinish.store(true, std::memory_order_release);
}

void MachineNumbers::addSolution(std::int32_t value, int node, int ops) {
    // Hot path: almost every candidate is farther than the best and changes nothing. An
    // exact hit has distance 0, never above the best, so it always takes the slow path.
    const std::int64_t d = distanceObjective(value);
    if (d <= m_bestDistance) [[unlikely]]
        considerCandidate(value, d, node, ops);
}

void MachineNumbers::considerCandidate(std::int32_t value, std::int64_t d, int node, int ops) {
    if (d == 0)
        ++nFindeds;
    if (d < m_bestDistance || ops < m_bestOps) {
        m_bestDistance = d;
        m_bestOps = ops;
        recordBest(value, node);
        if (d == 0 && m_fewest && !m_fewest->existsWithFewerThan(ops))
            m_stopAt = std::numeric_limits<int>::min();
    }
}

void MachineNumbers::recordBest(std::int32_t value, int node) {
    bestNumber = value;
    bestResult.clear();
    appendOperations(node, bestResult);
}

void MachineNumbers::appendOperations(int node, std::vector<Operation>& out) const {
    const Node& n = m_nodes[static_cast<std::size_t>(node)];
    if (n.left < 0)
        return;
    appendOperations(n.left, out);
    appendOperations(n.right, out);
    Operation op;
    op.sign = n.sign; // NOLINT(bugprone-signed-char-misuse): an operation code 1..4, never negative
    op.value1 = m_nodes[static_cast<std::size_t>(n.left)].value;
    op.value2 = m_nodes[static_cast<std::size_t>(n.right)].value;
    out.push_back(op);
}

std::array<std::int32_t, 4> MachineNumbers::memoKey(const Entry* entries) const {
    // The key is the first four of the six slots sorted, empty slots included as 0.
    // A sorting network orders the four values; when all are positive the two zeros sort
    // after them and the key is those four.
    auto order = [](std::int32_t& hi, std::int32_t& lo) {
        const std::int32_t a = std::max(hi, lo);
        lo = std::min(hi, lo);
        hi = a;
    };
    std::int32_t s0 = entries[0].value, s1 = entries[1].value, s2 = entries[2].value, s3 = entries[3].value;
    order(s0, s1);
    order(s2, s3);
    order(s0, s2);
    order(s1, s3);
    order(s1, s2);
    if (s3 > 0) [[likely]]
        return {s0, s1, s2, s3};
    std::int32_t six[N_NUMBERS] = {s0, s1, s2, s3, 0, 0};
    orderArray(six, N_NUMBERS);
    return {six[0], six[1], six[2], six[3]};
}

bool MachineNumbers::isRepeatedCombinacio(const Entry* entries) {
    const auto key = memoKey(entries);
    const std::uint64_t k0 =
        (std::uint64_t{static_cast<std::uint32_t>(key[0])} << 32) | static_cast<std::uint32_t>(key[1]);
    const std::uint64_t k1 =
        (std::uint64_t{static_cast<std::uint32_t>(key[2])} << 32) | static_cast<std::uint32_t>(key[3]);
    constexpr int kMemoSlots = SearchTables::kMemoSlots;
    std::uint64_t* keys = m_tables->memoKeys.data();
    std::size_t slot = ((k0 * 0x9e3779b97f4a7c15ULL) ^ (k1 * 0xc2b2ae3d27d4eb4fULL)) >> (64 - SearchTables::kMemoBits);
    for (;;) {
        if ((keys[slot * 2] | keys[slot * 2 + 1]) == 0) {
            // Absent: record it now. Only states with fewer values are searched below
            // this one, and they never ask the memo, so this is the same as recording it
            // after its children.
            keys[slot * 2] = k0;
            keys[slot * 2 + 1] = k1;
            ++nCombinacionsGuardades;
            return false;
        }
        if (keys[slot * 2] == k0 && keys[slot * 2 + 1] == k1)
            return true;
        slot = (slot + 1) & (kMemoSlots - 1);
    }
}

namespace {

// Calls step(value, swapped, sign) for each operator the pair (b, c) allows, in the order
// + - * /; swapped means the path takes c first (larger for -, dividend for /).
template <typename Step>
inline void forEachValue(std::int32_t b, std::int32_t c, Step&& step) {
    step(addWrap(b, c), false, 1);
    if (b > c)
        step(subWrap(b, c), false, 2);
    else if (c > b)
        step(subWrap(c, b), true, 2);
    step(mulWrap(b, c), false, 3);
    if (b > 0 && c > 0) {
        // For positive values only the larger can be a multiple of the smaller (equal
        // values are caught by the first test), so one remainder decides.
        if (b >= c) {
            if (b % c == 0)
                step(b / c, false, 4);
        } else if (c % b == 0) {
            step(c / b, true, 4);
        }
    } else if (remTrunc(b, c) == 0) {
        step(divTrunc(b, c), false, 4);
    } else if (remTrunc(c, b) == 0) {
        step(divTrunc(c, b), true, 4);
    }
}

} // namespace

// The steps are inlined into forEachValue's branches, and searchChildren's into these:
// left to itself the wasm compiler called each step, and a wasm call spills every live
// value around it.
template <typename Step>
inline void MachineNumbers::forEachStep(const Entry& eb, const Entry& ec, Step&& step) {
    static_assert(ADDITION == 1 && SUBSTACTION == 2 && MULTIPLICATION == 3 && DIVISION == 4);
    forEachValue(
        eb.value, ec.value, [&](std::int32_t v, bool swapped, int sign) __attribute__((always_inline)) {
            if (swapped)
                step(v, ec.node, eb.node, static_cast<std::int8_t>(sign));
            else
                step(v, eb.node, ec.node, static_cast<std::int8_t>(sign));
        });
}

void MachineNumbers::findInTwo(const Entry& f, const Entry& s) {
    // Candidates of the last pair only need a node when they become the best; the
    // scratch node is free here, since no child state follows.
    const int ops = f.ops + s.ops + 1;
    constexpr std::int16_t scratch = kNodes - 1;
    forEachStep(f, s, [&](std::int32_t v, std::int16_t left, std::int16_t right, std::int8_t sign) {
        ++m_offers;
        const std::int64_t d = distanceObjective(v);
        if (d <= m_bestDistance) [[unlikely]] {
            m_nodes[scratch] = {v, left, right, sign};
            considerCandidate(v, d, scratch, ops);
        }
    });
}

template <int Count>
void MachineNumbers::searchChildren(const Entry* entries, int depth) {
    const std::int16_t nodeIndex = static_cast<std::int16_t>(kLeaves + depth);
    if constexpr (Count == 4) {
        // Each child asks the summary cache for its triple; fetching those slots first
        // lets the lookups overlap instead of waiting on memory one after another.
        constexpr int others[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};
        int pair = 0;
        for (int j = 0; j < 3; ++j)
            for (int k = j + 1; k < 4; ++k, ++pair) {
                const std::int32_t o1 = entries[others[pair][0]].value, o2 = entries[others[pair][1]].value;
                forEachValue(entries[j].value, entries[k].value, [&](std::int32_t v, bool, int) {
                    const TripleKey key = tripleKey(v, o1, o2);
                    __builtin_prefetch(&m_tables->slots[SearchTables::home(key.k0, key.k1)]);
                });
            }
    }
    Entry child[Count - 1];
    for (int j = 0; j < Count - 1; ++j) {
        for (int k = j + 1; k < Count; ++k) {
            // The child keeps every entry but k, in order; entry j takes the result.
            int w = 0;
            for (int i = 0; i < Count; ++i)
                if (i != k)
                    child[w++] = entries[i];
            const std::int16_t ops = static_cast<std::int16_t>(entries[j].ops + entries[k].ops + 1);
            forEachStep(
                entries[j], entries[k],
                [&](std::int32_t v, std::int16_t left, std::int16_t right, std::int8_t sign)
                    __attribute__((always_inline)) {
                        m_nodes[static_cast<std::size_t>(nodeIndex)] = {v, left, right, sign};
                        if (v != 0) [[likely]] {
                            child[j] = {v, nodeIndex, ops};
                            find<Count - 1>(child, depth + 1);
                            return;
                        }
                        // A wrapped product of 0 reads as an empty slot: the state loses both values.
                        Entry fewer[Count - 1];
                        int m = 0;
                        for (int i = 0; i < Count - 1; ++i)
                            if (i != j)
                                fewer[m++] = child[i];
                        if constexpr (Count > 2)
                            find<Count - 2>(fewer, depth + 1);
                    });
        }
    }
}

MachineNumbers::TripleSummary MachineNumbers::summarizeThree(const std::int32_t* values) const {
    // values are sorted, largest first. Dealt puzzles almost always take the lanes;
    // zeros, negatives and wraps from large inputs, and processors without fast lanes, take the
    // general walk below.
    static const bool lanes = hasVectorLanes();
    if (lanes && fitsSmallLanes(values, objectiveNumber)) [[likely]] {
        const LaneTotals totals = summarizeSmallTriple(values, objectiveNumber);
        return {totals.minDistance, totals.offers};
    }
    // The same offers as searchChildren<3>, in another order and without paths.
    const std::int64_t target = objectiveNumber;
    auto dist = [target](std::int32_t v) {
        const std::int64_t d = std::int64_t{v} - target;
        return d < 0 ? -d : d;
    };
    std::int64_t minD = INT64_MAX;
    std::uint64_t offers = 0;
    auto lastStep = [&](std::int32_t v, std::int32_t z) {
        if (v > 0 && z > 0) [[likely]] {
            const std::int32_t big = std::max(v, z);
            const std::int32_t small = std::min(v, z);
            const std::int32_t q = big / small;
            const bool divides = big - q * small == 0;
            const bool differ = big != small;
            offers += 2u + differ + divides;
            std::int64_t d = std::min(dist(addWrap(v, z)), dist(mulWrap(v, z)));
            d = std::min(d, differ ? dist(big - small) : INT64_MAX);
            d = std::min(d, divides ? dist(q) : INT64_MAX);
            minD = std::min(minD, d);
            return;
        }
        forEachValue(v, z, [&](std::int32_t w, bool, int) {
            offers += 1;
            minD = std::min(minD, dist(w));
        });
    };
    constexpr int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    for (const auto& p : pairs) {
        const std::int32_t rest = values[p[2]];
        const std::int64_t restD = dist(rest);
        std::int32_t made[4];
        int count = 0;
        forEachValue(values[p[0]], values[p[1]], [&](std::int32_t v, bool, int) { made[count++] = v; });
        for (int i = 0; i < count; ++i) {
            const std::int32_t v = made[i];
            if (v == 0) [[unlikely]] { // the pair vanishes: a one-value state
                offers += 1;
                minD = std::min(minD, restD);
                continue;
            }
            offers += 2;
            minD = std::min(minD, std::min(dist(v), restD));
            lastStep(v, rest);
        }
    }
    return {minD, offers};
}

inline void MachineNumbers::childrenOfThree(const Entry* entries, int depth) {
    // Past the cut-off every child returns at once and offers nothing.
    if (nFindeds >= m_stopAt)
        return;
    const TripleKey key = tripleKey(entries[0].value, entries[1].value, entries[2].value);
    SearchTables::Slot* slot = m_tables->find(key.k0, key.k1);
    const std::uint32_t generation = m_tables->generation;
    TripleSummary summary;
    if (slot && (slot->tag >> 24) == generation) {
        summary = {slot->tag & 0xFFFF, (slot->tag >> 16) & 0xFF};
    } else {
        summary = summarizeThree(key.sorted);
        if (slot)
            *slot = {key.k0, key.k1,
                     generation << 24 | static_cast<std::uint32_t>(summary.offers) << 16 |
                         static_cast<std::uint32_t>(
                             std::min<std::int64_t>(summary.minDistance, SearchTables::kFarDistance))};
    }
    // Nothing within the best distance means no exact hit either, so the cut-off count
    // and the best stay as they are.
    if (summary.minDistance > m_bestDistance) {
        m_offers += summary.offers;
        return;
    }
    searchChildren<3>(entries, depth);
}

template <int Count>
void MachineNumbers::find(const Entry* entries, int depth) {
    if (nFindeds >= m_stopAt)
        return;
    m_offers += Count;
    for (int i = 0; i < Count; ++i)
        addSolution(entries[i].value, entries[i].node, entries[i].ops);
    if constexpr (Count == 2) {
        findInTwo(entries[0], entries[1]);
    } else if constexpr (Count == 3) {
        childrenOfThree(entries, depth);
    } else if constexpr (Count >= 4) {
        if constexpr (Count == 4) {
            if (isRepeatedCombinacio(entries))
                return;
        }
        searchChildren<Count>(entries, depth);
    }
}

std::vector<Operation> MachineNumbers::getOperacions(std::string_view path) {
    // A postfix evaluator over a six-entry stack, entry 0 the top. A number is pushed only
    // when a separator follows it, so a bare number gives no records.
    std::int32_t stack[N_NUMBERS] = {};
    std::vector<Operation> operations;
    std::size_t start = 0;
    bool afterOperator = false;
    auto getSign = [](char c) {
        switch (c) {
        case '*': return MULTIPLICATION;
        case '+': return ADDITION;
        case '-': return SUBSTACTION;
        case '/': return DIVISION;
        default: return 0;
        }
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char ch = path[i];
        if (ch == '+' || ch == '-' || ch == '*' || ch == '/') {
            const std::int32_t right = stack[0];
            const std::int32_t left = stack[1];
            Operation op;
            op.sign = getSign(ch);
            op.value1 = left;
            op.value2 = right;
            operations.push_back(op);
            stack[0] = op.getResult();
            for (int e = 1; e < N_NUMBERS - 1; ++e)
                stack[e] = stack[e + 1];
            start = i + 1;
            afterOperator = true;
        } else if (ch == SEPARATION) {
            if (!afterOperator) {
                // Digits only reach here from paths the search writes; anything else
                // parses as far as it can, like the decimal text it stands for.
                std::int64_t n = 0;
                for (std::size_t d = start; d < i; ++d)
                    if (path[d] >= '0' && path[d] <= '9')
                        n = std::min<std::int64_t>(n * 10 + (path[d] - '0'), INT32_MAX);
                for (int e = N_NUMBERS - 1; e > 0; --e)
                    stack[e] = stack[e - 1];
                stack[0] = static_cast<std::int32_t>(n);
            }
            start = i + 1;
        } else {
            afterOperator = false;
        }
    }
    return operations;
}

std::string MachineNumbers::listOperationsToString(const std::vector<Operation>& listOperations) {
    std::string text;
    for (const Operation& op : listOperations)
        text += op.ToString() + "\n";
    return text;
}

} // namespace puzzle
