/*
 * Searches exhaustively for the number nearest the objective by combining two values at a time
 * until two are left. A state is a list of six slots in which 0 marks an empty one, with a
 * parallel list of texts telling how each value was made. Each value met goes through addSolution,
 * which keeps the nearest and, at equal distance, the one with fewer operations. States of four
 * values are remembered so that their combinations are tried once.
 */
#include "ReferenceSolver.h"

#include "puzzle/Arithmetic.h"
#include "puzzle/MachineNumbers.h"

namespace reference {

using puzzle::addWrap;
using puzzle::divTrunc;
using puzzle::mulWrap;
using puzzle::remTrunc;
using puzzle::subWrap;

// The table gets its full size of MAX_NODE rows here; inserting a row beyond it throws, because
// insertCombinacio uses at().
ReferenceSolver::ReferenceSolver(int objective, const std::array<int, 6>& numbers, int numToFind)
    : m_numbers(numbers), m_objective(objective), m_numToFind(numToFind),
      m_combinacionsGuardades(MAX_NODE, std::array<int, 4>{}) {}

void ReferenceSolver::findSolutions() {
    // The paths are built from the sorted list, so slot i of both lists speaks of the same number.
    std::vector<int> sorted = orderArray(std::vector<int>(m_numbers.begin(), m_numbers.end()));
    std::vector<std::string> paths;
    for (int v : sorted)
        paths.push_back(std::to_string(v));
    // This is the index of the last row in use, so -1 means an empty table.
    nCombinacionsGuardades = -1;
    find(sorted, paths);
}

// Insertion sort, largest first, on a copy. With positive values the empty slots fall to the end:
// {100, 0, 3, 5, 0, 2} becomes {100, 5, 3, 2, 0, 0}, and the first four entries can serve as a
// key.
std::vector<int> ReferenceSolver::orderArray(std::vector<int> v) {
    for (int i = 1; i < N_NUMBERS; ++i) {
        int key = v[i];
        int j = i - 1;
        while (j >= 0 && v[j] < key) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = key;
    }
    return v;
}

// Writes the operation after its operands: 100 + 2 becomes 100%2%+, and that times 3 becomes
// 100%2%+%3%*.
std::string ReferenceSolver::concatenatePath(const std::string& first, const std::string& operation,
                                             const std::string& second) {
    return first + SEPARATION + second + SEPARATION + operation;
}

// Both comparisons are strict, so among equally good answers the first one offered stays. The
// order in which the callers offer values is therefore part of the result.
void ReferenceSolver::addSolution(int newNumber, const std::string& newPath) {
    ++offers;
    if (newNumber == m_objective)
        ++nFindeds;
    const auto dNew = puzzle::distance64(newNumber, m_objective);
    const auto dBest = puzzle::distance64(bestNumber, m_objective);
    bool better = dNew < dBest;
    if (!better && dNew == dBest)
        better = puzzle::MachineNumbers::getOperacions(newPath).size() < bestResult.size();
    if (better) {
        bestNumber = newNumber;
        bestResult = puzzle::MachineNumbers::getOperacions(newPath);
    }
}

bool ReferenceSolver::isRepeatedCombinacio(const std::vector<int>& key) const {
    for (int row = 0; row <= nCombinacionsGuardades; ++row) {
        const auto& r = m_combinacionsGuardades[static_cast<std::size_t>(row)];
        if (r[0] == key[0] && r[1] == key[1] && r[2] == key[2] && r[3] == key[3])
            return true;
    }
    return false;
}

void ReferenceSolver::insertCombinacio(const std::vector<int>& key) {
    ++nCombinacionsGuardades;
    auto& r = m_combinacionsGuardades.at(static_cast<std::size_t>(nCombinacionsGuardades));
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(i)] = key[static_cast<std::size_t>(i)];
}

// Needs two filled slots, otherwise an index stays at -1. No recursion follows, because one value
// would be left and it has just been offered. For equal values the difference is skipped and the
// quotient 1 is offered once.
void ReferenceSolver::findInTwo(const std::vector<int>& numbersList, const std::vector<std::string>& pathList) {
    int f = -1, s = -1;
    for (int i = 0; i < N_NUMBERS; ++i) {
        if (numbersList[i] != 0) {
            if (f < 0)
                f = i;
            else if (s < 0)
                s = i;
        }
    }
    const int b = numbersList[f], c = numbersList[s];
    const std::string& pb = pathList[f];
    const std::string& pc = pathList[s];
    addSolution(addWrap(b, c), concatenatePath(pb, "+", pc));
    if (b > c)
        addSolution(subWrap(b, c), concatenatePath(pb, "-", pc));
    else if (c > b)
        addSolution(subWrap(c, b), concatenatePath(pc, "-", pb));
    addSolution(mulWrap(b, c), concatenatePath(pb, "*", pc));
    if (remTrunc(b, c) == 0)
        addSolution(divTrunc(b, c), concatenatePath(pb, "/", pc));
    else if (remTrunc(c, b) == 0)
        addSolution(divTrunc(c, b), concatenatePath(pc, "/", pb));
}

void ReferenceSolver::find(const std::vector<int>& numbersList, const std::vector<std::string>& pathList) {
    // The limit is tested on entry, so a call already under way may still count a few more exact
    // hits.
    if (nFindeds >= m_numToFind)
        return;
    int count = 0;
    for (int i = 0; i < N_NUMBERS; ++i) {
        if (numbersList[i] != 0) {
            addSolution(numbersList[i], pathList[i]);
            ++count;
        }
    }
    if (count == 2)
        findInTwo(numbersList, pathList);
    std::vector<int> key;
    bool repeated = false;
    // Sorting makes the key independent of the slots, so the same four values reached by another
    // route are recognised. Their own values have been offered again by then; just the
    // combinations below are skipped.
    if (count == N_NUMBERS - 2) {
        key = orderArray(numbersList);
        repeated = isRepeatedCombinacio(key);
    }
    if (count >= 3 && !repeated) {
        for (int j = 0; j < N_NUMBERS - 1; ++j) {
            if (numbersList[j] == 0)
                continue;
            for (int k = j + 1; k < N_NUMBERS; ++k) {
                if (numbersList[k] == 0)
                    continue;
                // The copies serve all the operations on this pair: slot k stays empty and slot j
                // is overwritten each time. The operands are read from the unchanged originals.
                std::vector<int> nums = numbersList;
                std::vector<std::string> paths = pathList;
                nums[k] = 0;
                paths[k] = "";
                const int b = numbersList[j], c = numbersList[k];
                const std::string& pb = pathList[j];
                const std::string& pc = pathList[k];
                nums[j] = addWrap(b, c);
                paths[j] = concatenatePath(pb, "+", pc);
                find(nums, paths);
                if (b > c) {
                    nums[j] = subWrap(b, c);
                    paths[j] = concatenatePath(pb, "-", pc);
                    find(nums, paths);
                } else if (c > b) {
                    nums[j] = subWrap(c, b);
                    paths[j] = concatenatePath(pc, "-", pb);
                    find(nums, paths);
                }
                nums[j] = mulWrap(b, c);
                paths[j] = concatenatePath(pb, "*", pc);
                find(nums, paths);
                if (remTrunc(b, c) == 0) {
                    nums[j] = divTrunc(b, c);
                    paths[j] = concatenatePath(pb, "/", pc);
                    find(nums, paths);
                } else if (remTrunc(c, b) == 0) {
                    nums[j] = divTrunc(c, b);
                    paths[j] = concatenatePath(pc, "/", pb);
                    find(nums, paths);
                }
            }
        }
    }
    // Stored after its combinations are done. The state cannot turn up below itself, since each
    // step leaves fewer values.
    if (count == N_NUMBERS - 2 && !repeated)
        insertCombinacio(key);
}

} // namespace reference
