#pragma once

#include "puzzle/Operation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// A plain, deliberately literal transcription of the solver's algorithm: text paths,
// array copies at every step, a linearly scanned table of four-value states. It is the
// oracle the fast solver must match operation for operation, and the baseline of the
// solver benchmark. Never optimise it.
class ReferenceSolver {
public:
    ReferenceSolver(int objective, const std::array<int, 6>& numbers, int numToFind = 1000);

    void findSolutions();

    std::vector<puzzle::Operation> bestResult;
    int bestNumber = 0;
    int nFindeds = 0;
    int nCombinacionsGuardades = -1;
    std::uint64_t offers = 0;

private:
    static constexpr int N_NUMBERS = 6;
    static constexpr int MAX_NODE = 2400;
    static constexpr char SEPARATION = '%';

    std::array<int, 6> m_numbers;
    int m_objective;
    int m_numToFind;
    std::vector<std::array<int, 4>> m_combinacionsGuardades;

    void find(const std::vector<int>& numbersList, const std::vector<std::string>& pathList);
    void findInTwo(const std::vector<int>& numbersList, const std::vector<std::string>& pathList);
    void addSolution(int newNumber, const std::string& newPath);
    static std::vector<int> orderArray(std::vector<int> v);
    bool isRepeatedCombinacio(const std::vector<int>& key) const;
    void insertCombinacio(const std::vector<int>& key);
    static std::string concatenatePath(const std::string& first, const std::string& operation,
                                       const std::string& second);
};

} // namespace reference
