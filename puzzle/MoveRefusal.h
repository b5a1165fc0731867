#pragma once

namespace puzzle {

// Why a number press is refused, as the move engine judges it. NumberUsed is the press on
// an empty slot, which the engine itself never sees (the screen disables such slots); the
// others are the second operands that NumberGame::putNumber refuses.
enum class MoveRefusal {
    None,
    NumberUsed, // the slot is empty: its number went into a line
    NotPositive, // a subtraction whose second number is not smaller than the first
    NotExact, // a division whose first number is not a multiple of the second
    NoLineLeft, // all five lines are complete
};

} // namespace puzzle
