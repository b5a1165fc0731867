/*
 * Parses, evaluates and prints single lines of arithmetic, and finds which lines of an answer a
 * value depends on. Results are computed from the fields on request, so changing an operand or
 * sign changes them. For the tracing, cleanAnswer copies operands and results into work lists that
 * buscarFactors uses up; matching goes by value, not by slot.
 */
#include "puzzle/Operation.h"

#include "core/TextLines.h"
#include "puzzle/Arithmetic.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace puzzle {
namespace {

// These literals must stay equal to Operation's sign constants, which are private to the class.
// The whole text has to match, so "+ " gives 0.
int signFromText(const char* signe) {
    if (signe == nullptr)
        return 0;
    if (std::strcmp(signe, "+") == 0)
        return 1;
    if (std::strcmp(signe, "-") == 0)
        return 2;
    if (std::strcmp(signe, "*") == 0)
        return 3;
    if (std::strcmp(signe, "/") == 0)
        return 4;
    return 0;
}

} // namespace

Operation::Operation() { positionCursor = CURSOR_FIRSTVALUE; }

// The cursor's 0 is none of the Params states, so NumberGame::updateBestResult skips such a line
// until the cursor is set.
Operation::Operation(std::string_view n1, std::string_view n2, const char* signe) {
    const auto v1 = core::parseInt32(n1);
    const auto v2 = core::parseInt32(n2);
    if (!v1 || !v2)
        throw std::invalid_argument("operand is not a decimal 32-bit integer");
    value1 = *v1;
    value2 = *v2;
    sign = signFromText(signe);
}

// Both operands are checked first, so the constructor's own parsing does not throw.
std::optional<Operation> Operation::tryParse(std::string_view n1, std::string_view n2, const char* signe) {
    if (!core::parseInt32(n1) || !core::parseInt32(n2))
        return std::nullopt;
    return Operation(n1, n2, signe);
}

const char* Operation::getSignString() const {
    switch (sign) {
    case ADDITION: return "+";
    case SUBSTACTION: return "-";
    case MULTIPLICATION: return "*";
    case DIVISION: return "/";
    default: return nullptr;
    }
}

int Operation::getResult() const {
    switch (sign) {
    case ADDITION: return addWrap(value1, value2);
    case SUBSTACTION: return subWrap(value1, value2);
    case MULTIPLICATION: return mulWrap(value1, value2);
    case DIVISION: return divTrunc(value1, value2);
    default: return 0;
    }
}

std::string Operation::ToString() const {
    const char* s = getSignString();
    return std::to_string(value1) + " " + (s ? s : "") + " " + std::to_string(value2) + " = " +
           std::to_string(getResult());
}

std::vector<Operation> Operation::cleanAnswer(const std::vector<Operation>& arrayOp, int bestResult,
                                              const NumberGame* dg) {
    if (bestResult == 0 || dg == nullptr)
        return arrayOp;
    // The numbers are read from the slots as they stand at the call.
    std::vector<int> numeros(dg->gameNumbers.begin(), dg->gameNumbers.begin() + MachineNumbers::N_NUMBERS);
    std::vector<int> valors1, valors2, resultats, operacionsNecessaries;
    for (const Operation& op : arrayOp) {
        valors1.push_back(op.value1);
        valors2.push_back(op.value2);
        resultats.push_back(op.getResult());
    }
    buscarFactors(bestResult, numeros, valors1, valors2, resultats, operacionsNecessaries);
    std::vector<Operation> kept;
    for (std::size_t i = 0; i < arrayOp.size(); ++i)
        if (std::find(operacionsNecessaries.begin(), operacionsNecessaries.end(), static_cast<int>(i)) !=
            operacionsNecessaries.end())
            kept.push_back(arrayOp[i]);
    return kept;
}

void Operation::buscarFactors(int searchNumber, std::vector<int>& numeros, std::vector<int>& valors1,
                              std::vector<int>& valors2, std::vector<int>& resultats,
                              std::vector<int>& operacionsNecessaries) {
    auto takeLeaf = [&numeros](int v) {
        auto it = std::find(numeros.begin(), numeros.end(), v);
        if (it == numeros.end())
            return false;
        // Only one match is removed, so two equal operands need two equal numbers.
        numeros.erase(it);
        return true;
    };
    // Each pass zeroes one line, so this ends after at most one pass per line.
    for (;;) {
        auto it = std::find(resultats.begin(), resultats.end(), searchNumber);
        if (it == resultats.end())
            return;
        const auto idx = static_cast<std::size_t>(it - resultats.begin());
        operacionsNecessaries.push_back(static_cast<int>(idx));
        const int x = valors1[idx];
        const int y = valors2[idx];
        // The operands are copied out before this wipes them. A zeroed result keeps the line from
        // matching a nonzero value again.
        valors1[idx] = valors2[idx] = resultats[idx] = 0;
        if (!takeLeaf(x))
            buscarFactors(x, numeros, valors1, valors2, resultats, operacionsNecessaries);
        if (takeLeaf(y))
            return;
        searchNumber = y;
    }
}

} // namespace puzzle
