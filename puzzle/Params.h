#pragma once

namespace puzzle {

// Game-wide constants: numbers per puzzle, operation codes, entry-cursor states.
struct Params final {
    static constexpr int N_NUMBERS = 6;

    static constexpr int ADDITION = 1;
    static constexpr int SUBSTACTION = 2;
    static constexpr int MULTIPLICATION = 3;
    static constexpr int DIVISION = 4;

    // What the current line expects next.
    static constexpr int CURSOR_FIRSTVALUE = 1; // a number, which becomes value1
    static constexpr int CURSOR_SIGN = 2; // a sign; a number replaces value1
    static constexpr int CURSOR_SECONDVALUE = 3; // a number completing the line; a sign replaces the sign
    static constexpr int CURSOR_FINISH = 4; // complete
};

} // namespace puzzle
