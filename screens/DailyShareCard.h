#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

// What a daily's result shares: its number, solved or not, the lines used, the time, and
// a symbol per line that says what the line did, never its numbers, signs or results, so
// the card spoils nothing for a player yet to play the day.
class DailyShareCard final {
public:
    // What one of the player's lines did.
    enum class Mark {
        Reached, // its result is the target
        Used, // a later line took its result
        Unused, // nothing took it
    };

    // The player's lines as the game shows them ("25 * 8 = 200"); a result counts as taken
    // by the first later line with an operand of that value. A line that does not read as
    // one is Unused.
    [[nodiscard]] static std::vector<Mark> marks(const std::vector<std::string>& lines, int target);
    [[nodiscard]] static std::string symbols(const std::vector<Mark>& marks);
    // "m:ss", or "h:mm:ss" from an hour.
    [[nodiscard]] static std::string clock(int millis);

    // The words of the card, in the player's language.
    struct Words {
        std::string product; // "Target Six"
        std::string title; // "Daily puzzle"
        std::string solved;
        std::string notSolved;
        std::string linesUsed;
        std::string time;
    };
    // Three lines: "<product> · <title> #<day>", "<solved or not> · <lines used>: n ·
    // <time>: m:ss" (lines and time only when solved), and the symbols.
    [[nodiscard]] static std::string text(const Words& words, std::int64_t day, bool solved,
                                          const std::vector<Mark>& marks, int millis);
};

} // namespace screens
