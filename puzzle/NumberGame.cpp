/*
 * Deals or loads a six-number puzzle, plays moves on it with undo, and scores the answer. A number
 * sits either in a slot of gameNumbers or in a line that took it, and 0 marks a taken slot. Each
 * line moves its cursor from first value to sign, second value and finish; finishing it hands the
 * result to the next line as first value. goBack walks these states in reverse, using the
 * positions each line stored, so slots, lines, actualLine and bestResult have to change together.
 */
#include "puzzle/NumberGame.h"

#include "core/Logs.h"
#include "core/Random.h"
#include "core/TextLines.h"
#include "puzzle/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace puzzle {

NumberGame::NumberGame() { construct(); }

// Only the address of rng is kept, so the stream must outlive the draws made through this game.
NumberGame::NumberGame(core::RandomStream& rng) : m_rng(&rng) { construct(); }

// The upper bound is exclusive, which is why callers can pass a pool's size to get an index:
// range(0, 3) gives 0, 1 or 2.
int NumberGame::range(int min, int max) { return m_rng ? m_rng->Range(min, max) : core::Random::Range(min, max); }

void NumberGame::construct() {
    nNumbers = Params::N_NUMBERS;
    gameNumbers.fill(0);
    gameNumbersOriginal.fill(0);
    // The target, 101 to 899, is drawn before any number; moving this draw would change the
    // puzzles a given stream yields.
    winNumber = range(101, 900);
    addValues();
    // Six entries for at most five operations: the last one only holds the fifth result as its
    // first value.
    arrayOperations.assign(Params::N_NUMBERS, Operation());
    actualLine = 0;
    bestResult = 0;
}

// Small numbers go in twice and big ones once. Draws erase what they take, so a deal holds a small
// number at most twice and a big one at most once.
void NumberGame::addValues() {
    for (int v = 1; v <= 9; ++v) {
        possibleSmallNumbers.push_back(v);
        possibleSmallNumbers.push_back(v);
    }
    for (int v : {10, 25, 50, 75, 100})
        possibleBigNumbers.push_back(v);
}

// Fills slots n and up, big numbers first. With n = 0 and last = 2, slots 0 to 2 are big and 3 to
// 5 small, so a full deal has one to three big numbers.
void NumberGame::randomNumbers(int n) {
    const int last = range(0, 3);
    for (int pos = n; pos < nNumbers; ++pos) {
        if (pos <= last)
            (void)putBig(pos);
        else
            putSmall(pos);
    }
    // The shuffle moves all six slots, so it runs only on a full deal; with n > 0 the slots before
    // n stay where they are.
    if (n == 0)
        shuffleArray();
    std::string written = std::to_string(winNumber) + ";";
    for (int v : gameNumbers)
        written += std::to_string(v) + ";";
    core::Logs::info(written);
}

bool NumberGame::putBig(int pos) {
    if (possibleBigNumbers.empty())
        return false;
    const int index = range(0, static_cast<int>(possibleBigNumbers.size()));
    gameNumbers[static_cast<std::size_t>(pos)] = possibleBigNumbers[static_cast<std::size_t>(index)];
    possibleBigNumbers.erase(possibleBigNumbers.begin() + index);
    return true;
}

// The pool must not be empty here. One deal takes at most five of its eighteen numbers.
void NumberGame::putSmall(int pos) {
    const int index = range(0, static_cast<int>(possibleSmallNumbers.size()));
    gameNumbers[static_cast<std::size_t>(pos)] = possibleSmallNumbers[static_cast<std::size_t>(index)];
    possibleSmallNumbers.erase(possibleSmallNumbers.begin() + index);
}

void NumberGame::shuffleArray() {
    // Fisher-Yates from the top: later swaps touch only lower indexes, so slot i is final after
    // its swap and can be copied at once. Slot 0 settles only when the loop ends.
    for (int i = 5; i >= 1; --i) {
        const int j = range(0, i + 1);
        std::swap(gameNumbers[static_cast<std::size_t>(i)], gameNumbers[static_cast<std::size_t>(j)]);
        gameNumbersOriginal[static_cast<std::size_t>(i)] = gameNumbers[static_cast<std::size_t>(i)];
    }
    gameNumbersOriginal[0] = gameNumbers[0];
}

// Expects two blank-separated fields, then the target and six numbers split by ';', as in "a b
// 532;1;2;3;4;5;6;text". On failure it returns nullopt and fills why if given.
std::optional<ProblemLine> NumberGame::parseProblem(std::string_view problem, std::string* why) {
    auto fail = [why](std::string message) -> std::optional<ProblemLine> {
        if (why)
            *why = std::move(message);
        return std::nullopt;
    };
    const auto blankFields = core::splitFields(problem, ' ');
    if (blankFields.size() < 3)
        return fail("fewer than two blanks before the numbers");
    const auto numberFields = core::splitFields(blankFields[2], ';');
    if (numberFields.size() < 1 + static_cast<std::size_t>(Params::N_NUMBERS))
        return fail("fewer than seven ';'-fields in the numbers");
    ProblemLine line;
    for (int pos = 0; pos <= Params::N_NUMBERS; ++pos) {
        const auto value = core::parseInt32(numberFields[static_cast<std::size_t>(pos)]);
        if (!value)
            return fail("field " + std::to_string(pos + 1) + " is not a decimal integer: '" +
                        std::string(numberFields[static_cast<std::size_t>(pos)]) + "'");
        if (pos == 0)
            line.winNumber = *value;
        else
            line.numbers[static_cast<std::size_t>(pos - 1)] = *value;
    }
    // The solution is cut from the whole line, not from the third blank field, so blanks inside it
    // survive.
    const auto allFields = core::splitFields(problem, ';');
    if (allFields.size() >= 8)
        line.solution = std::string(allFields[7]);
    return line;
}

bool NumberGame::setProblem(std::string_view problem) {
    core::Logs::info(problem);
    std::string why;
    const auto line = parseProblem(problem, &why);
    if (!line) {
        core::Logs::error("Unreadable problem line (" + why + "): " + std::string(problem));
        return false;
    }
    // Nothing is assigned until the whole line has parsed, so a bad line leaves the game as it
    // was. Lines already played are not reset here.
    winNumber = line->winNumber;
    gameNumbers = line->numbers;
    gameNumbersOriginal = line->numbers;
    if (line->solution)
        solution = line->solution;
    return true;
}

// Writes the slots as they stand now, so a number already taken appears as 0.
std::string NumberGame::getProblem() const {
    std::string text = std::to_string(winNumber) + ";";
    for (int v : gameNumbers)
        text += std::to_string(v) + ";";
    return text;
}

std::string NumberGame::getGameNumber(int i) const { return std::to_string(gameNumbers[static_cast<std::size_t>(i)]); }

std::string NumberGame::getGameNumbersstring() const {
    std::string text;
    for (int v : gameNumbersOriginal)
        text += std::to_string(v) + " ";
    return text;
}

bool NumberGame::putNumber(int nBoto) {
    Operation& line = currentLine();
    // A reference, so when the same slot is pressed again in the sign state, the value just put
    // back is what gets read.
    auto& slot = gameNumbers[static_cast<std::size_t>(nBoto)];
    switch (line.positionCursor) {
    case Params::CURSOR_FIRSTVALUE:
        line.value1 = slot;
        line.positionValue1 = nBoto;
        slot = 0;
        line.positionCursor = Params::CURSOR_SIGN;
        return true;
    case Params::CURSOR_SIGN:
        // The old first operand goes back first, so pressing its own slot takes it again.
        gameNumbers[static_cast<std::size_t>(line.positionValue1)] = line.value1;
        line.value1 = slot;
        line.positionValue1 = nBoto;
        slot = 0;
        return true;
    case Params::CURSOR_SECONDVALUE: {
        if (!isOperationPossible(line, slot))
            return false;
        line.value2 = slot;
        line.positionValue2 = nBoto;
        line.positionCursor = Params::CURSOR_FINISH;
        slot = 0;
        const int r = line.getResult();
        // The result goes straight into the next line's first value, with the second operand's
        // slot as its home. For 8 in slot 0 plus 3 in slot 1, both slots are 0 and 11 belongs to
        // slot 1.
        actualLine += 1;
        Operation& next = currentLine();
        next.value1 = r;
        next.positionValue1 = nBoto;
        next.positionCursor = Params::CURSOR_SIGN;
        ifIsBestResultUpdate(r);
        return true;
    }
    default: return true;
    }
}

// A second operator press replaces the first; before a first number is chosen the press is
// ignored.
void NumberGame::putOperation(int typeOperation) {
    Operation& line = currentLine();
    if (line.positionCursor == Params::CURSOR_SIGN || line.positionCursor == Params::CURSOR_SECONDVALUE) {
        line.sign = typeOperation;
        line.positionCursor = Params::CURSOR_SECONDVALUE;
    }
}

void NumberGame::goBack() {
    Operation& line = currentLine();
    switch (line.positionCursor) {
    case Params::CURSOR_SECONDVALUE: line.positionCursor = Params::CURSOR_SIGN; break;
    case Params::CURSOR_SIGN:
        gameNumbers[static_cast<std::size_t>(line.positionValue1)] = line.value1;
        line.positionCursor = Params::CURSOR_FIRSTVALUE;
        break;
    // By now the result has been put back in its home slot. Restoring the second operand
    // overwrites it there: 3 replaces 11 in slot 1, while 8 stays held as value1.
    case Params::CURSOR_FIRSTVALUE: {
        if (actualLine == 0)
            break;
        actualLine -= 1;
        Operation& previous = currentLine();
        previous.positionCursor = Params::CURSOR_SECONDVALUE;
        gameNumbers[static_cast<std::size_t>(previous.positionValue2)] = previous.value2;
        // Runs after the cursor has left the finished state, so the undone line no longer counts.
        updateBestResult();
        break;
    }
    default: break;
    }
}

bool NumberGame::isOperationPossible(const Operation& operation, int v2) const {
    return secondValueRefusal(operation, v2) == MoveRefusal::None;
}

MoveRefusal NumberGame::secondValueRefusal(const Operation& operation, int v2) const {
    // Checked first, because a sixth operation would move actualLine past the end of
    // arrayOperations.
    if (actualLine >= Params::N_NUMBERS - 1)
        return MoveRefusal::NoLineLeft;
    // Equal values are refused too, so a subtraction always leaves at least 1.
    if (operation.sign == Params::SUBSTACTION && v2 >= operation.value1)
        return MoveRefusal::NotPositive;
    // A zero divisor is no multiple's divisor: the same refusal as an inexact division.
    if (operation.sign == Params::DIVISION && (v2 == 0 || remTrunc(operation.value1, v2) != 0))
        return MoveRefusal::NotExact;
    return MoveRefusal::None;
}

MoveRefusal NumberGame::whyRefused(int nBoto) const {
    const int v = gameNumbers[static_cast<std::size_t>(nBoto)];
    if (v == 0)
        return MoveRefusal::NumberUsed;
    const Operation& line = arrayOperations[static_cast<std::size_t>(actualLine)];
    if (line.positionCursor != Params::CURSOR_SECONDVALUE)
        return MoveRefusal::None; // a first operand is always taken
    return secondValueRefusal(line, v);
}

// The comparison is strict, so a tie keeps the earlier result. The starting 0 competes as well:
// with target 200, a result of 450 is 250 away and does not replace it.
void NumberGame::ifIsBestResultUpdate(int actualResult) {
    if (distance64(actualResult, winNumber) < distance64(bestResult, winNumber))
        bestResult = actualResult;
}

void NumberGame::updateBestResult() {
    bestResult = 0;
    for (const Operation& op : arrayOperations)
        if (op.positionCursor == Params::CURSOR_FINISH)
            ifIsBestResultUpdate(op.getResult());
}

int NumberGame::differenceToWin(const NumberGame& dataGame, int bestResult) {
    // Saturates only for values no puzzle can produce, instead of overflowing.
    const std::int64_t d = distance64(dataGame.winNumber, bestResult);
    return d > INT32_MAX ? INT32_MAX : static_cast<int>(d);
}

bool NumberGame::isNumberExact(const NumberGame& dataGame, int bestResult) {
    return differenceToWin(dataGame, bestResult) == 0;
}

int NumberGame::getPoints(int userTime, const std::vector<Operation>& arrayOperations, int bestResult,
                          const NumberGame& dataGame) {
    // The operation penalty depends on the length of the list cleanAnswer returns, not on the
    // lines passed in; lengths other than one to three cost nothing.
    const auto cleaned = Operation::cleanAnswer(arrayOperations, bestResult, &dataGame);
    double factor = 0.0;
    switch (cleaned.size()) {
    case 1: factor = POINTS_PENALIZATION_ONE_OPERATION; break;
    case 2: factor = POINTS_PENALIZATION_TWO_OPERATION; break;
    case 3: factor = POINTS_PENALIZATION_THREE_OPERATION; break;
    default: break;
    }
    const int d = differenceToWin(dataGame, bestResult);
    const bool exact = isNumberExact(dataGame, bestResult);
    int base = 0;
    if (d == 0)
        base = 15000;
    else if (d <= 25)
        base = 12500;
    else if (d <= 50)
        base = 10000;
    else if (d <= 75)
        base = 7500;
    else if (d <= 99)
        base = 5000;
    else
        return 0;
    const int operationPenalty = static_cast<int>(factor * base);
    // d is at most 99 here, since larger distances have already returned 0.
    const int differencePenalty = d * POINTS_PENALIZATION_DIFFERENCE;
    // Clamped so a nonsensical elapsed time cannot overflow the conversion.
    const double timeRaw = std::trunc(POINTS_PENALIZATION_TIME * userTime);
    const int timePenalty = static_cast<int>(std::clamp(timeRaw, double{INT32_MIN}, double{INT32_MAX}));
    core::Logs::info("Positive points: " + std::to_string(base) + "  - operation: " + std::to_string(operationPenalty) +
                     "  - difference: " + std::to_string(differencePenalty) +
                     "  - time: " + std::to_string(timePenalty));
    // Summed in 64 bits, because subtracting a time penalty near either int limit could overflow
    // an int.
    const std::int64_t p = std::int64_t{base} - differencePenalty - operationPenalty - timePenalty;
    if (p >= 5000)
        return static_cast<int>(std::min<std::int64_t>(p, INT32_MAX));
    // An exact answer never scores below 5000, however slow; others can fall to 0. A sum of 4200
    // gives 5000 if exact and 4200 if not.
    if (exact)
        return 5000;
    return static_cast<int>(std::max<std::int64_t>(p, 0));
}

} // namespace puzzle
