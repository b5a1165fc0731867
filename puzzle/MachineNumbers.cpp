#include "puzzle/MachineNumbers.h"

#include "puzzle/Arithmetic.h"

#include <algorithm>

namespace puzzle {
namespace {

// Descending insertion sort of six values; equal values keep their order, and 0 sorts
// like any other value (so negatives from wrapped products land after empty slots).
void orderArray(std::int32_t* a, int n) {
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

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ULL;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dULL;
    x ^= x >> 33;
    return x;
}

} // namespace

MachineNumbers::MachineNumbers(int o, const std::array<int, N_NUMBERS>& n) : numbers(n), objectiveNumber(o) {
    m_memoKeys.assign(static_cast<std::size_t>(kMemoSlots) * 2, 0);
    m_memoUsed.assign(static_cast<std::size_t>(kMemoSlots), 0);
    bestResult.reserve(N_NUMBERS);
}

MachineNumbers::MachineNumbers(int o, const std::array<int, N_NUMBERS>& n, int numToFind)
    : MachineNumbers(o, n) {
    NUM_TO_FIND = numToFind;
}

std::int64_t MachineNumbers::distanceObjective(std::int32_t value) const {
    return distance64(value, objectiveNumber);
}

void MachineNumbers::findSolutions() {
    std::int32_t sorted[N_NUMBERS];
    for (int i = 0; i < N_NUMBERS; ++i)
        sorted[i] = numbers[static_cast<std::size_t>(i)];
    orderArray(sorted, N_NUMBERS);

    bestNumber = 0;
    bestResult.clear();
    m_bestDistance = distanceObjective(0);
    m_bestOps = 0;
    nCombinacionsGuardades = -1;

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
    isFinish.store(true, std::memory_order_release);
}

void MachineNumbers::addSolution(std::int32_t value, int node, int ops) {
    ++m_offers;
    if (value == objectiveNumber)
        ++nFindeds;
    const std::int64_t d = distanceObjective(value);
    if (d < m_bestDistance || (d == m_bestDistance && ops < m_bestOps)) {
        m_bestDistance = d;
        m_bestOps = ops;
        recordBest(value, node);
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
    op.sign = n.sign;
    op.value1 = m_nodes[static_cast<std::size_t>(n.left)].value;
    op.value2 = m_nodes[static_cast<std::size_t>(n.right)].value;
    out.push_back(op);
}

std::array<std::int32_t, 4> MachineNumbers::memoKey(const Entry* entries) const {
    // The key is the first four of the six slots sorted, empty slots included as 0.
    std::int32_t six[N_NUMBERS] = {entries[0].value, entries[1].value, entries[2].value, entries[3].value, 0, 0};
    orderArray(six, N_NUMBERS);
    return {six[0], six[1], six[2], six[3]};
}

bool MachineNumbers::isRepeatedCombinacio(const Entry* entries) {
    const auto key = memoKey(entries);
    const std::uint64_t k0 = (std::uint64_t{static_cast<std::uint32_t>(key[0])} << 32) | static_cast<std::uint32_t>(key[1]);
    const std::uint64_t k1 = (std::uint64_t{static_cast<std::uint32_t>(key[2])} << 32) | static_cast<std::uint32_t>(key[3]);
    std::size_t slot = mix(k0 ^ mix(k1)) & (kMemoSlots - 1);
    for (;;) {
        if (!m_memoUsed[slot]) {
            // Absent: record it now. Only states with fewer values are searched below
            // this one, and they never ask the memo, so this is the same as recording it
            // after its children.
            m_memoUsed[slot] = 1;
            m_memoKeys[slot * 2] = k0;
            m_memoKeys[slot * 2 + 1] = k1;
            ++nCombinacionsGuardades;
            return false;
        }
        if (m_memoKeys[slot * 2] == k0 && m_memoKeys[slot * 2 + 1] == k1)
            return true;
        slot = (slot + 1) & (kMemoSlots - 1);
    }
}

void MachineNumbers::findInTwo(const Entry& f, const Entry& s) {
    // Candidates of the last pair only need a node when they become the best; the node
    // of this depth is free here, since no child state follows.
    const std::int32_t b = f.value;
    const std::int32_t c = s.value;
    const int ops = f.ops + s.ops + 1;
    const std::int16_t nodeIndex = kLeaves + N_NUMBERS - 1;
    auto offer = [&](std::int32_t v, std::int16_t left, std::int16_t right, std::int8_t sign) {
        m_nodes[static_cast<std::size_t>(nodeIndex)] = {v, left, right, sign};
        addSolution(v, nodeIndex, ops);
    };
    offer(addWrap(b, c), f.node, s.node, ADDITION);
    if (b > c)
        offer(subWrap(b, c), f.node, s.node, SUBSTACTION);
    else if (c > b)
        offer(subWrap(c, b), s.node, f.node, SUBSTACTION);
    offer(mulWrap(b, c), f.node, s.node, MULTIPLICATION);
    if (remTrunc(b, c) == 0)
        offer(divTrunc(b, c), f.node, s.node, DIVISION);
    else if (remTrunc(c, b) == 0)
        offer(divTrunc(c, b), s.node, f.node, DIVISION);
}

template <int Count>
void MachineNumbers::find(const Entry* entries, int depth) {
    if (nFindeds >= NUM_TO_FIND)
        return;
    for (int i = 0; i < Count; ++i)
        addSolution(entries[i].value, entries[i].node, entries[i].ops);
    if constexpr (Count == 2) {
        findInTwo(entries[0], entries[1]);
    } else if constexpr (Count >= 3) {
        if constexpr (Count == 4) {
            if (isRepeatedCombinacio(entries))
                return;
        }
        const std::int16_t nodeIndex = static_cast<std::int16_t>(kLeaves + depth);
        Entry child[Count - 1];
        for (int j = 0; j < Count - 1; ++j) {
            for (int k = j + 1; k < Count; ++k) {
                // The child keeps every entry but k, in order; entry j takes the result.
                int w = 0;
                for (int i = 0; i < Count; ++i)
                    if (i != k)
                        child[w++] = entries[i];
                const Entry& eb = entries[j];
                const Entry& ec = entries[k];
                const std::int32_t b = eb.value;
                const std::int32_t c = ec.value;
                const std::int16_t ops = static_cast<std::int16_t>(eb.ops + ec.ops + 1);
                auto descend = [&](std::int32_t v, std::int16_t left, std::int16_t right, std::int8_t sign) {
                    m_nodes[static_cast<std::size_t>(nodeIndex)] = {v, left, right, sign};
                    if (v != 0) {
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
                    find<Count - 2>(fewer, depth + 1);
                };
                descend(addWrap(b, c), eb.node, ec.node, ADDITION);
                if (b > c)
                    descend(subWrap(b, c), eb.node, ec.node, SUBSTACTION);
                else if (c > b)
                    descend(subWrap(c, b), ec.node, eb.node, SUBSTACTION);
                descend(mulWrap(b, c), eb.node, ec.node, MULTIPLICATION);
                if (remTrunc(b, c) == 0)
                    descend(divTrunc(b, c), eb.node, ec.node, DIVISION);
                else if (remTrunc(c, b) == 0)
                    descend(divTrunc(c, b), ec.node, eb.node, DIVISION);
            }
        }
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
