#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// The rules a puzzle is dealt under: six numbers, of which bigsMin..bigsMax come from the
// big set (each at most once) and the rest from smallMin..smallMax (each at most
// smallCount times), and a target from targetMin to targetMax. The game's own rules are
// game(); the analysis takes any others.
struct DealRules {
    int smallMin = 1;
    int smallMax = 9;
    int smallCount = 2;
    std::vector<int> bigs{10, 25, 50, 75, 100};
    int bigsMin = 1;
    int bigsMax = 3;
    int targetMin = 101;
    int targetMax = 899;

    static DealRules game() { return {}; }

    // Why these rules cannot be analysed, or nothing when they can.
    [[nodiscard]] std::optional<std::string> problem() const;
    // Why target and numbers could not have been dealt under these rules, or nothing.
    [[nodiscard]] std::optional<std::string> dealProblem(int target, const std::vector<int>& numbers) const;

    [[nodiscard]] bool isBig(int v) const;
    [[nodiscard]] bool isSmall(int v) const { return v >= smallMin && v <= smallMax; }
    [[nodiscard]] int maxNumber() const;
    // No value of a legal computation exceeds this (see problem()); it fits 32 bits.
    [[nodiscard]] std::int64_t valueBound() const;
};

// A selection is the sorted multiset of the six numbers; its big count is kept for reports.
struct Selection {
    std::vector<int> numbers; // ascending
    int bigCount = 0;
};

// Every distinct selection the rules allow, ordered by big count, then lexicographically.
std::vector<Selection> allSelections(const DealRules& rules);

// The chance that a deal as the game deals gives this selection: a big count drawn evenly
// from the range, then big and small numbers drawn without putting back from pools that
// hold each big number once and each small number smallCount times.
double dealProbability(const DealRules& rules, const Selection& selection);

// Command-line forms: "1-9x2" (range and count), "10,25,50" (set), "1-3" (range).
bool parseSmall(std::string_view text, DealRules& rules);
bool parseBigs(std::string_view text, DealRules& rules);
std::optional<std::pair<int, int>> parseRange(std::string_view text);

} // namespace levels
