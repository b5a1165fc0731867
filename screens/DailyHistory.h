#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

// One counted daily: the day's number, whether it was solved, and for a solved day the
// lines used, the time in milliseconds and the lines as the game shows them.
struct DailyResult {
    std::int64_t day = 0;
    bool solved = false;
    int lines = 0; // 1..5 when solved
    int millis = 0;
    std::vector<std::string> texts; // "25 * 8 = 200"; empty or one per line
    friend bool operator==(const DailyResult&, const DailyResult&) = default;
};

// The counted dailies of a player, oldest first, one per day, and what is worked out from
// them: which play counts, the streaks, the figures of the statistics screen. The results
// are the whole truth; nothing derived is kept, so no clock change can leave a stored
// streak out of step with the days.
//
// The clock: a day counts only while it has no result and no later day has one (a clock
// set back, or moved to and fro, never gives a second counted attempt). A result more
// than kWrongClockDays beyond today is taken for a clock that was once set wrong: it
// bounds nothing and the streak is read from the days up to it, so neither setting the
// clock forward nor putting it right again breaks a streak.
class DailyHistory {
public:
    static constexpr std::int64_t kWrongClockDays = 7;
    static constexpr int kMostLines = 5;

    DailyHistory() = default;
    // The stored form, "day:solved:lines:millis:texts" per result (texts joined by ";"),
    // the results joined by ","; an entry that
    // does not read as one is skipped (and named in *skipped when given).
    [[nodiscard]] static DailyHistory parse(std::string_view text, std::vector<std::string>* skipped = nullptr);
    [[nodiscard]] std::string text() const;

    [[nodiscard]] const std::vector<DailyResult>& results() const { return m_results; }
    [[nodiscard]] std::optional<DailyResult> resultOf(std::int64_t day) const;

    // Whether today's daily, started now, is the counted attempt of the day.
    [[nodiscard]] bool counts(std::int64_t today) const;
    // The counted attempt begins: the day is played, not solved, from now on. Refused
    // (false) when it would not count.
    bool begin(std::int64_t today);
    // The counted attempt of day ends solved in the lines given (1 to 5). Only an unsolved
    // result of that day turns.
    bool solve(std::int64_t day, const std::vector<std::string>& texts, int millis);

    [[nodiscard]] int currentStreak(std::int64_t today) const;
    [[nodiscard]] int bestStreak() const;
    [[nodiscard]] int played() const { return static_cast<int>(m_results.size()); }
    [[nodiscard]] int solved() const;
    [[nodiscard]] std::optional<int> averageMillis() const; // of the solved days
    [[nodiscard]] std::optional<int> bestMillis() const;
    // Solved days by lines used, [0] one line .. [4] five.
    [[nodiscard]] std::array<int, kMostLines> linesUsed() const;

private:
    std::vector<DailyResult> m_results; // by day, each day once
};

} // namespace screens
