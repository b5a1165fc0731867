// The solver (puzzle::MachineNumbers) on any puzzle the solver tool accepts: numbers 1 to
// 1000, a target 1 to 1000000, and the game's cut-off of 1000 exact hits. Two fresh solvers
// on one thread must give the same answer, whatever the first left in the thread's
// caches; the answer's lines must be moves the game allows on the numbers; no single
// number may be nearer the target than the answer.
//
// Two things the solver does on purpose are kept as properties, not flagged: results
// wrap like 32-bit ints (puzzle/Arithmetic.h; the player's moves do the same), and the
// search starts from a best of 0, as the game's best result does, so 0 with no lines is
// the answer when nothing is nearer than 0.
#include "FuzzCheck.h"

#include "puzzle/Arithmetic.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/Params.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

struct Answer {
    int bestNumber = 0;
    std::vector<puzzle::Operation> lines;
    int nFindeds = 0;
    int nCombinacionsGuardades = 0;
    std::uint64_t offers = 0;
    bool finished = false;
};

Answer solve(int target, const std::array<int, 6>& numbers) {
    puzzle::MachineNumbers mn(target, numbers);
    FUZZ_REQUIRE(mn.NUM_TO_FIND == 1000, "the game's cut-off");
    mn.findSolutions();
    return {mn.bestNumber, mn.getBestResult(),
            mn.nFindeds,   mn.nCombinacionsGuardades,
            mn.offers(),   mn.isFinish.load(std::memory_order_acquire)};
}

bool sameLines(const std::vector<puzzle::Operation>& a, const std::vector<puzzle::Operation>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].value1 != b[i].value1 || a[i].value2 != b[i].value2 || a[i].sign != b[i].sign)
            return false;
    return true;
}

// Plays the lines on the numbers as the game allows: each operand is in play and is used
// up; a difference needs the larger value first, a quotient an exact division; the
// result, wrapped to 32 bits, comes into play unless it is 0, which is an empty slot.
// Returns the last result, or nothing when a line is not allowed.
std::optional<int> replay(const std::array<int, 6>& numbers, const std::vector<puzzle::Operation>& lines) {
    std::vector<std::int32_t> inPlay(numbers.begin(), numbers.end());
    auto take = [&inPlay](std::int32_t v) {
        const auto at = std::find(inPlay.begin(), inPlay.end(), v);
        if (v == 0 || at == inPlay.end())
            return false;
        inPlay.erase(at);
        return true;
    };
    std::int32_t last = 0;
    for (const puzzle::Operation& op : lines) {
        if (!take(op.value1) || !take(op.value2))
            return std::nullopt;
        const std::int64_t a = op.value1, b = op.value2;
        std::int64_t exact = 0;
        switch (op.sign) {
        case puzzle::Params::ADDITION: exact = a + b; break;
        case puzzle::Params::SUBSTACTION:
            if (a <= b)
                return std::nullopt;
            exact = a - b;
            break;
        case puzzle::Params::MULTIPLICATION: exact = a * b; break;
        case puzzle::Params::DIVISION:
            if (b == 0 || a % b != 0)
                return std::nullopt;
            exact = a / b;
            break;
        default: return std::nullopt;
        }
        last = static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
        if (last == 0 || op.getResult() != last)
            return std::nullopt;
        inPlay.push_back(last);
    }
    return last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 15)
        return 0;
    auto word = [data](std::size_t at) { return unsigned{data[at]} | (unsigned{data[at + 1]} << 8); };
    const int target = 1 + static_cast<int>((word(0) | (unsigned{data[2]} << 16)) % 1000000u);
    std::array<int, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = 1 + static_cast<int>(word(3 + 2 * i) % 1000u);

    const Answer first = solve(target, numbers);
    const Answer second = solve(target, numbers);
    FUZZ_REQUIRE(first.finished && second.finished, "a search ends and says so");
    FUZZ_REQUIRE(first.bestNumber == second.bestNumber, "the same best result every time");
    FUZZ_REQUIRE(sameLines(first.lines, second.lines), "the same lines every time");
    FUZZ_REQUIRE(first.nFindeds == second.nFindeds && first.nCombinacionsGuardades == second.nCombinacionsGuardades &&
                     first.offers == second.offers,
                 "the same search every time");

    FUZZ_REQUIRE(first.lines.size() <= 5, "at most five lines for six numbers");
    if (first.lines.empty()) {
        const bool dealt = std::find(numbers.begin(), numbers.end(), first.bestNumber) != numbers.end();
        FUZZ_REQUIRE(dealt || first.bestNumber == 0, "an answer without lines is one of the numbers, or 0");
        if (!dealt)
            for (int n : numbers)
                FUZZ_REQUIRE(puzzle::distance64(n, target) >= target, "0 only when no number is nearer");
    } else {
        const auto made = replay(numbers, first.lines);
        FUZZ_REQUIRE(made.has_value(), "the lines are a calculation on the numbers");
        FUZZ_REQUIRE(*made == first.bestNumber, "the lines make the best result");
    }
    const std::int64_t best = puzzle::distance64(first.bestNumber, target);
    for (int n : numbers)
        FUZZ_REQUIRE(best <= puzzle::distance64(n, target), "no single number is nearer than the answer");
    FUZZ_REQUIRE((best == 0) == (first.nFindeds > 0), "exact hits are counted exactly when there is one");
    return 0;
}
