#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace puzzle {

// The fewest lines an exact solution of a puzzle can have, worked out from below: level k
// asks whether some k + 1 of the numbers make the target. A level is worked out only when
// asked, so a puzzle with a one-line solution never pays for the larger subsets.
//
// Every value counted is made by + - * and exact / over a subset, each number once, as the
// player and the solver make them; the solver's memo only skips states, so whatever it can
// reach is counted here too. An answer of "no fewer" is therefore a proof for the solver.
// Only for numbers that cannot make a value beyond 32 bits (applies()): there the game's
// arithmetic never wraps, every value is positive and none reads as an empty slot.
class FewestLines {
public:
    static constexpr int kMaxNumbers = 6;

    // Zeros are empty slots and take no part, as in the solver.
    [[nodiscard]] static bool applies(std::span<const int> numbers);
    FewestLines(int target, std::span<const int> numbers);

    // Whether an exact solution with fewer than `lines` lines exists. False proves that
    // one of `lines` lines has the fewest. Up to five lines, the most a solution has: the
    // question for six would need what all six numbers make, the search's own work.
    [[nodiscard]] bool existsWithFewerThan(int lines);

private:
    // The values a subset of up to three numbers makes using every number in it, sorted,
    // each once; by bit mask.
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        bool built = false;
    };
    [[nodiscard]] bool levelReaches(int k);
    [[nodiscard]] bool splitReaches(unsigned a, unsigned b);
    [[nodiscard]] bool singleAndFourReach(std::int32_t x, unsigned four);
    [[nodiscard]] std::span<const std::int32_t> values(unsigned mask);

    std::int32_t m_target;
    std::array<std::int32_t, kMaxNumbers> m_numbers{};
    int m_count = 0;
    int m_provenNone = 0; // no exact solution has fewer lines than this
    int m_fewest = -1; // the fewest lines, once a level reached the target
    // A pair makes at most 4 values; three numbers, 3 splits of one against a pair's 4, by
    // 4 operators. Every set of up to three of six numbers fits the store at once.
    static constexpr std::size_t kMaxSetValues = 48;
    static constexpr std::size_t kStoreValues = 6 + 15 * 4 + 20 * kMaxSetValues;
    std::array<Span, 1 << kMaxNumbers> m_spans{};
    std::array<std::int32_t, kStoreValues> m_store{};
    std::uint32_t m_used = 0;
};

} // namespace puzzle
