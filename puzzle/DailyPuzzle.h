#pragma once

#include "puzzle/Dealt.h"
#include "puzzle/Operation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace puzzle {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The puzzle of a calendar day, the same for every player on that date: the day's number
// alone chooses it, by integer arithmetic of our own (no shared generator, no standard
// library distribution, no locale), so the desktop, the phones and the page deal it alike.
//
// The rule: a generator of our own (splitmix64) seeded from the day number deals as the
// game deals (one to three different big numbers, small numbers 1 to 9 at most twice,
// shuffled, a target from 101 to 899) until a deal's fewest exact lines are those of its
// weekday (kWantedLines: two at the start of the week, five on Sunday) and the game's own
// hint solver ends on the target too. After kMaxDeals deals without one, the first exact
// deal whose fewest lines come nearest is taken, so every day has a puzzle.
class DailyPuzzle {
public:
    static constexpr CivilDate kFirstDay{2027, 1, 1}; // daily number 1
    static constexpr int kMaxDeals = 20000;
    // Fewest lines by weekday, Monday first.
    static constexpr std::array<int, 7> kWantedLines{2, 2, 3, 3, 4, 4, 5};

    struct Daily {
        std::int64_t day = 0; // the daily number
        DealtPuzzle puzzle;
        int fewestLines = 0;
        int deals = 0; // deals drawn, the last one taken
        std::vector<Operation> solution; // the hint solver's, the shortest it knows
    };

    // The daily number of a date (kFirstDay is 1, the day before 0); empty for no date.
    [[nodiscard]] static std::optional<std::int64_t> dayNumber(const CivilDate& date);
    [[nodiscard]] static CivilDate dateOf(std::int64_t day);
    // 0 Monday .. 6 Sunday.
    [[nodiscard]] static int weekday(std::int64_t day);
    [[nodiscard]] static int wantedLines(std::int64_t day);

    [[nodiscard]] static Daily forDay(std::int64_t day);
    // The puzzle as a line the game reads ("daily <day> target;n1;...;n6;").
    [[nodiscard]] static std::string problemLine(const Daily& daily);
};

} // namespace puzzle
