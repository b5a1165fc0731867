#include "puzzle/DailyPuzzle.h"

#include "puzzle/FewestLines.h"
#include "puzzle/MachineNumbers.h"

#include <cstdlib>
#include <limits>

namespace puzzle {
namespace {

// Days from 1970-01-01 to a civil date, for any year an int holds: the calendar's 400-year
// era of 146097 days, with March as the first month so that the leap day ends a year.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400); // 0..399
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // 0..365
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy; // 0..146096
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, int m) {
    constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

const std::int64_t kFirstDayFromEpoch =
    daysFromCivil(DailyPuzzle::kFirstDay.year, DailyPuzzle::kFirstDay.month, DailyPuzzle::kFirstDay.day);

// splitmix64: every step is defined on 64-bit unsigned integers, so every platform draws
// the same sequence.
class DayStream {
public:
    explicit DayStream(std::int64_t day) : m_state(static_cast<std::uint64_t>(day) ^ 0x7A26'0101'D411'7E57ULL) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E37'79B9'7F4A'7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in 0..bound-1 (bound > 0), by rejection: no value is favoured.
    int below(int bound) {
        const auto b = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit =
            std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % b;
        std::uint64_t x = next();
        while (x >= limit)
            x = next();
        return static_cast<int>(x % b);
    }

private:
    std::uint64_t m_state;
};

DealtPuzzle deal(DayStream& rng) {
    std::vector<int> bigs{10, 25, 50, 75, 100};
    std::vector<int> smalls;
    for (int n = 1; n <= 9; ++n)
        smalls.insert(smalls.end(), {n, n});
    DealtPuzzle p;
    const int bigCount = 1 + rng.below(3);
    for (int i = 0; i < Params::N_NUMBERS; ++i) {
        std::vector<int>& pool = i < bigCount ? bigs : smalls;
        const auto at = static_cast<std::size_t>(rng.below(static_cast<int>(pool.size())));
        p.numbers[static_cast<std::size_t>(i)] = pool[at];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int i = Params::N_NUMBERS - 1; i >= 1; --i)
        std::swap(p.numbers[static_cast<std::size_t>(i)], p.numbers[static_cast<std::size_t>(rng.below(i + 1))]);
    p.target = 101 + rng.below(799);
    return p;
}

// The fewest lines of an exact solution when four or fewer do; otherwise 5, which holds
// only if the puzzle has an exact solution at all (the solver's to say). FewestLines
// answers up to "fewer than five".
int fewestLinesUpToFour(const DealtPuzzle& p) {
    FewestLines f(p.target, p.numbers);
    for (int lines = 1; lines <= 4; ++lines)
        if (f.existsWithFewerThan(lines + 1))
            return lines;
    return 5;
}

} // namespace

std::optional<std::int64_t> DailyPuzzle::dayNumber(const CivilDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        static_cast<unsigned>(date.day) > daysInMonth(date.year, date.month))
        return std::nullopt;
    return daysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) -
           kFirstDayFromEpoch + 1;
}

CivilDate DailyPuzzle::dateOf(std::int64_t day) { return civilFromDays(day - 1 + kFirstDayFromEpoch); }

int DailyPuzzle::weekday(std::int64_t day) {
    // 1970-01-01 was a Thursday, weekday 3.
    const std::int64_t w = (day - 1 + kFirstDayFromEpoch + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int DailyPuzzle::wantedLines(std::int64_t day) { return kWantedLines[static_cast<std::size_t>(weekday(day))]; }

DailyPuzzle::Daily DailyPuzzle::forDay(std::int64_t day) {
    const int wanted = wantedLines(day);
    DayStream rng(day);
    Daily best;
    best.day = day;
    int bestMiss = std::numeric_limits<int>::max();
    for (int n = 1; n <= kMaxDeals; ++n) {
        const DealtPuzzle p = deal(rng);
        const int fewest = fewestLinesUpToFour(p);
        const int miss = std::abs(fewest - wanted);
        if (miss >= bestMiss)
            continue;
        // The player buys the hint solver's lines: it must end on the target too, which
        // also proves that a puzzle of five lines has an exact solution.
        MachineNumbers solver(p.target, p.numbers);
        solver.findSolutions();
        if (solver.bestNumber != p.target)
            continue;
        best.puzzle = p;
        best.fewestLines = fewest;
        best.deals = n;
        best.solution = solver.getBestResult();
        bestMiss = miss;
        if (miss == 0)
            break;
    }
    return best;
}

std::string DailyPuzzle::problemLine(const Daily& daily) {
    std::string line = "daily " + std::to_string(daily.day) + " " + std::to_string(daily.puzzle.target) + ";";
    for (int n : daily.puzzle.numbers)
        line += std::to_string(n) + ";";
    return line;
}

} // namespace puzzle
