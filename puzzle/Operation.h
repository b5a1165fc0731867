#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace puzzle {

class NumberGame;

// One line of a solution: two operands, the slots they came from, a sign and the entry
// cursor saying what the line expects next. The same record serves the player's lines,
// the solver's solution and the scoring, so its fields keep their plain public names.
class Operation {
public:
    int value1 = 0;
    int value2 = 0;
    int positionValue1 = 0; // slot value1 came from, and returns to on undo
    int positionValue2 = 0;
    int sign = 0; // operation code, 0 while none is chosen
    int positionCursor = 0;
    int CURSOR_FIRSTVALUE = 1;

    // Every field 0, then the cursor at CURSOR_FIRSTVALUE.
    Operation();
    // Operands parsed as decimal 32-bit integers; "+", "-", "*", "/" give the sign, any
    // other text or nullptr leaves it 0. The cursor stays 0. Throws std::invalid_argument
    // when an operand is not a decimal integer; tryParse is the non-throwing form.
    Operation(std::string_view n1, std::string_view n2, const char* signe);
    static std::optional<Operation> tryParse(std::string_view n1, std::string_view n2, const char* signe);

    // Sign text; nullptr for no sign or an unknown code (it concatenates as empty text).
    [[nodiscard]] const char* getSignString() const;
    // Computed from the fields each time; wraps like 32-bit ints, 0 for /0 or no sign.
    [[nodiscard]] int getResult() const;
    // "value1 sign value2 = result", e.g. "100 + 2 = 102".
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] int getValue1() const { return value1; }
    void setValue1(int v) { value1 = v; }
    [[nodiscard]] int getValue2() const { return value2; }
    void setValue2(int v) { value2 = v; }
    [[nodiscard]] int getPositionValue1() const { return positionValue1; }
    void setPositionValue1(int v) { positionValue1 = v; }
    [[nodiscard]] int getPositionValue2() const { return positionValue2; }
    void setPositionValue2(int v) { positionValue2 = v; }
    [[nodiscard]] int getSign() const { return sign; }
    void setSign(int v) { sign = v; }
    [[nodiscard]] int getPositionCursor() const { return positionCursor; }
    void setPositionCursor(int v) { positionCursor = v; }

    // The lines of arrayOp that bestResult depends on, traced back by value, in input
    // order. arrayOp itself when bestResult is 0 or dg is null. Records are copies: no
    // caller relies on their identity, only on the lines and their count.
    static std::vector<Operation> cleanAnswer(const std::vector<Operation>& arrayOp, int bestResult,
                                              const NumberGame* dg);

private:
    static constexpr int ADDITION = 1;
    static constexpr int SUBSTACTION = 2;
    static constexpr int MULTIPLICATION = 3;
    static constexpr int DIVISION = 4;

    static void buscarFactors(int searchNumber, std::vector<int>& numeros, std::vector<int>& valors1,
                              std::vector<int>& valors2, std::vector<int>& resultats,
                              std::vector<int>& operacionsNecessaries);
};

} // namespace puzzle
