#pragma once

#include "puzzle/MoveRefusal.h"
#include "puzzle/Operation.h"
#include "puzzle/Params.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class RandomStream;
}

namespace puzzle {

// A problem line read into values, before anything of a puzzle is changed.
struct ProblemLine {
    int winNumber = 0;
    std::array<int, Params::N_NUMBERS> numbers{};
    std::optional<std::string> solution;
};

// One puzzle: target, dealt and available numbers, the player's lines and best result.
// Dealing draws from the shared random generator unless a stream of one's own is given.
class NumberGame {
public:
    std::array<int, Params::N_NUMBERS> gameNumbers{}; // available now; 0 = empty slot
    std::array<int, Params::N_NUMBERS> gameNumbersOriginal{}; // as dealt
    int winNumber = 0;
    std::vector<int> possibleSmallNumbers;
    std::vector<int> possibleBigNumbers;
    int nNumbers = Params::N_NUMBERS;
    std::optional<std::string> solution; // eighth ";"-field of the line
    std::vector<Operation> arrayOperations; // N_NUMBERS records
    int actualLine = 0;
    int bestResult = 0;

    static constexpr double POINTS_PENALIZATION_TIME = 0.05;
    static constexpr int POINTS_PENALIZATION_DIFFERENCE = 50;
    static constexpr double POINTS_PENALIZATION_ONE_OPERATION = 0.3;
    static constexpr double POINTS_PENALIZATION_TWO_OPERATION = 0.2;
    static constexpr double POINTS_PENALIZATION_THREE_OPERATION = 0.1;

    NumberGame();
    explicit NumberGame(core::RandomStream& rng);

    void addValues();
    void randomNumbers(int n);
    bool putBig(int pos);
    void putSmall(int pos);
    void shuffleArray();
    // Sets the puzzle from a problem line. A line that cannot be parsed changes nothing,
    // is logged, and returns false, so the caller can deal a puzzle instead.
    bool setProblem(std::string_view problem);
    // The values of a problem line; why (when given) says what is wrong with a bad line.
    static std::optional<ProblemLine> parseProblem(std::string_view problem, std::string* why = nullptr);

    [[nodiscard]] std::string getProblem() const;
    [[nodiscard]] const std::optional<std::string>& getSolution() const { return solution; }
    [[nodiscard]] int getWinNumber() const { return winNumber; }
    void setWinNumber(int w) { winNumber = w; }
    std::array<int, Params::N_NUMBERS>& getGameNumbers() { return gameNumbers; }
    [[nodiscard]] std::string getGameNumber(int i) const;
    std::array<int, Params::N_NUMBERS>& getGameNumbersOriginal() { return gameNumbersOriginal; }
    [[nodiscard]] int getGameNumbersOriginal(int i) const { return gameNumbersOriginal[static_cast<std::size_t>(i)]; }
    [[nodiscard]] std::string getGameNumbersstring() const;

    // Moves. Callers pass slots that hold a number.
    bool putNumber(int nBoto);
    // What putNumber(nBoto) would refuse, without pressing: None exactly when it would
    // return true, NumberUsed for an empty slot.
    [[nodiscard]] MoveRefusal whyRefused(int nBoto) const;
    void putOperation(int typeOperation);
    void goBack();
    static int differenceToWin(const NumberGame& dataGame, int bestResult);
    static bool isNumberExact(const NumberGame& dataGame, int bestResult);

    // Points of a finished puzzle; arrayOperations are the player's complete lines.
    static int getPoints(int userTime, const std::vector<Operation>& arrayOperations, int bestResult,
                         const NumberGame& dataGame);

private:
    core::RandomStream* m_rng = nullptr;

    int range(int min, int max);
    void construct();
    [[nodiscard]] bool isOperationPossible(const Operation& operation, int v2) const;
    [[nodiscard]] MoveRefusal secondValueRefusal(const Operation& operation, int v2) const;
    void ifIsBestResultUpdate(int actualResult);
    void updateBestResult();
    Operation& currentLine() { return arrayOperations[static_cast<std::size_t>(actualLine)]; }
};

} // namespace puzzle
