#pragma once

#include "puzzle/FewestLines.h"
#include "puzzle/Operation.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace puzzle {

// The exhaustive solver: the value nearest the target that six numbers can make, with a
// short list of operations for it. Depth-first over pairs of available values, in slot
// order, operators in the order + - * /; each state offers its own values before its
// children are searched. A memo of four-value states cuts the third level; the search
// stops entering new states after NUM_TO_FIND exact hits.
//
// The result is defined by that order of search, so any change here must keep the
// `targetsix-solve --bench` signature. Paths are kept as expression nodes rather than
// texts, and turned into records only when a candidate ties or beats the best. A
// three-value state whose children cannot come within the best distance is not entered:
// its offers are only counted, from a summary cached by its values.
//
// An exact answer is only ever replaced by one with fewer lines, so once the best is exact
// and FewestLines proves that no exact solution has fewer lines, nothing the rest of the
// search could offer would change it: every state returns at once. The answer is the one
// the whole search gives; only the counters that describe the search (nFindeds, offers,
// nCombinacionsGuardades) stop where it stops. stopWhenFinal = false searches to the end,
// as the reference transcription does, for tests that compare those counters.
//
// Threads: findSolutions() runs on the solver thread and writes only this object (and
// that thread's summary cache);
// isFinish is stored with release after the last write of the result, so a reader that
// loads it true (acquire) may read bestResult and bestNumber.
class MachineNumbers {
public:
    static constexpr int N_NUMBERS = 6;
    static constexpr char SEPARATION = '%';

    std::array<int, N_NUMBERS> numbers{};
    int objectiveNumber = 0;
    int MAX_NODE = 2400;
    std::vector<Operation> bestResult;
    int bestNumber = 0;
    std::atomic<bool> isFinish{false};
    int nCombinacionsGuardades = -1;
    int NUM_TO_FIND = 1000;
    int nFindeds = 0;
    bool stopWhenFinal = true;

    MachineNumbers(int o, const std::array<int, N_NUMBERS>& n);
    MachineNumbers(int o, const std::array<int, N_NUMBERS>& n, int numToFind);
    MachineNumbers(const MachineNumbers&) = delete;
    MachineNumbers& operator=(const MachineNumbers&) = delete;

    void findSolutions();
    [[nodiscard]] const std::vector<Operation>& getBestResult() const { return bestResult; }
    // Evaluates a postfix path such as "100%2%+%3%*" into its records.
    static std::vector<Operation> getOperacions(std::string_view path);
    static std::string listOperationsToString(const std::vector<Operation>& listOperations);

    // Every value offered as a candidate; with the answers it forms the bench signature.
    [[nodiscard]] std::uint64_t offers() const { return m_offers; }

private:
    static constexpr int ADDITION = 1;
    static constexpr int SUBSTACTION = 2;
    static constexpr int MULTIPLICATION = 3;
    static constexpr int DIVISION = 4;

    // A value in play and how it was made: a leaf (a dealt number) or a step on two
    // earlier nodes. Node storage is one slot per search depth, reused by siblings.
    struct Entry {
        std::int32_t value;
        std::int16_t node;
        std::int16_t ops; // operations in its path
    };
    struct Node {
        std::int32_t value;
        std::int16_t left; // -1 for a leaf
        std::int16_t right;
        std::int8_t sign;
    };
    static constexpr int kLeaves = N_NUMBERS;
    static constexpr int kNodes = kLeaves + N_NUMBERS; // leaves, then one per depth

    // What the children of a three-value state offer depends only on the three values,
    // not on their order, paths or the search so far: the nearest distance to the target
    // and how many offers there are. A subtree whose nearest offer
    // is farther than the best changes nothing but the offer counter, so it is skipped.
    struct TripleSummary {
        std::int64_t minDistance = INT64_MAX;
        std::uint64_t offers = 0;
    };
    // Per-thread tables reused across solvers: summaries by sorted value triple, and the
    // memo of four-value states. A generation number empties the summaries for each
    // search (they depend on the target) without clearing memory; the memo is small
    // enough to clear.
    struct SearchTables {
        // Sixteen bytes, so four slots share a cache line. The tag packs the generation
        // (8 bits), the offers (8 bits: a triple's children make at most 3 x 4 x 6 = 72)
        // and the nearest distance (16 bits, saturated: then it is less than the true
        // one, and at worst a subtree that could have been skipped is searched).
        struct Slot {
            std::uint64_t k0 = 0;
            std::uint32_t k1 = 0;
            std::uint32_t tag = 0;
        };
        static constexpr std::uint32_t kFarDistance = 0xFFFF;
        // Small enough to stay in the core's own cache; a search meets a few thousand
        // distinct triples, and a full one that overflows it is only slower.
        static constexpr int kSlotBits = 14;
        static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
        static constexpr int kMaxProbe = 8;
        std::vector<Slot> slots;
        std::uint32_t generation = 0; // 1 to 255 while searching

        // Open addressing with room to spare for the 2400 four-value states a search can meet.
        // Two words per slot; all zero marks a free slot, since no key has four zeros
        // (a state has at most two empty slots).
        static constexpr int kMemoBits = 12;
        static constexpr int kMemoSlots = 1 << kMemoBits;
        std::vector<std::uint64_t> memoKeys;

        SearchTables();
        static SearchTables& forThisThread();
        Slot* find(std::uint64_t k0, std::uint32_t k1); // its slot, a free one, or null
        static std::size_t home(std::uint64_t k0, std::uint32_t k1); // first slot to probe
    };
    // A triple's values sorted, largest first, and packed for the cache.
    struct TripleKey {
        std::int32_t sorted[3];
        std::uint64_t k0;
        std::uint32_t k1;
    };
    static TripleKey tripleKey(std::int32_t a, std::int32_t b, std::int32_t c);

    std::array<Node, kNodes> m_nodes{};
    SearchTables* m_tables = nullptr; // the searching thread's, set by findSolutions()
    std::int64_t m_bestDistance = 0;
    int m_bestOps = 0;
    std::uint64_t m_offers = 0;
    // Every state returns at once from nFindeds >= m_stopAt: NUM_TO_FIND, or INT_MIN once
    // the answer is proven final (one comparison on the hot path for both).
    int m_stopAt = 0;
    std::optional<FewestLines> m_fewest; // while searching, where it applies

    template <int Count>
    void find(const Entry* entries, int depth);
    template <int Count>
    void searchChildren(const Entry* entries, int depth);
    [[gnu::always_inline]] inline void childrenOfThree(const Entry* entries, int depth);
    [[nodiscard, gnu::noinline]] TripleSummary summarizeThree(const std::int32_t* values) const;
    void findInTwo(const Entry& f, const Entry& s);
    void addSolution(std::int32_t value, int node, int ops);
    void considerCandidate(std::int32_t value, std::int64_t d, int node, int ops);
    template <typename Step>
    void forEachStep(const Entry& eb, const Entry& ec, Step&& step);
    void recordBest(std::int32_t value, int node);
    void appendOperations(int node, std::vector<Operation>& out) const;
    bool isRepeatedCombinacio(const Entry* entries); // inserts when absent
    void insertCombinacio(const Entry* entries);
    [[nodiscard]] std::array<std::int32_t, 4> memoKey(const Entry* entries) const;
    [[nodiscard]] std::int64_t distanceObjective(std::int32_t value) const;
};

} // namespace puzzle
