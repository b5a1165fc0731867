#pragma once

#include "puzzle/DailyPuzzle.h"
#include "screens/DailyHistory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screens {

// The daily on the game screen and its store. The daily screen starts a play; the game
// screen plays the day's puzzle while `current` is set, and ends it here: a win, or
// leaving unsolved. Today's first play is the day's counted attempt: its result is
// stored unsolved the moment it begins (so quitting, or a crash, uses it up) and turns
// solved in the same transaction as nothing else, when the target is reached. Other plays
// (a replay, a past day) store nothing. Main thread only.
class DailyGame final {
public:
    static constexpr const char* kHistoryKey = "dailyHistory";

    struct Play {
        std::int64_t day = 0;
        bool counted = false;
    };
    // How a play ended, for the daily screen to show.
    struct Outcome {
        std::int64_t day = 0;
        bool solved = false;
        bool counted = false;
        std::vector<std::string> lines; // the player's complete lines, as the game shows them
        int millis = 0; // time used
    };

    static inline std::optional<Play> current; // set while the game scene plays a daily
    static inline std::optional<Outcome> last; // the last play's end; cleared when another begins

    // The daily number of the wall clock's local date; empty for a clock with no real date.
    [[nodiscard]] static std::optional<std::int64_t> today();
    [[nodiscard]] static DailyHistory history();

    // Sets up a play of day, begins today's counted attempt when it is one, and opens the game
    // scene. A day after today is refused (nothing opens).
    static bool play(std::int64_t day);
    // The game screen's ends of a play; each clears current.
    static void won(const std::vector<std::string>& lines, int millis);
    static void left(const std::vector<std::string>& lines, int millis);

    // The day's puzzle, worked out once per day number and kept.
    [[nodiscard]] static const puzzle::DailyPuzzle::Daily& puzzleOf(std::int64_t day);

private:
    static void store(const DailyHistory& history);
};

} // namespace screens
