#pragma once

#include <cstdint>

namespace puzzle {

// The solver's summary of a three-value state, in vector lanes: the nearest distance to
// the target among every value its children offer, and how many offers they make. For
// the common triples only (fitsSmallLanes); the solver walks the others itself.
struct LaneTotals {
    std::int64_t minDistance;
    std::uint64_t offers;
};

// values sorted, largest first.
bool fitsSmallLanes(const std::int32_t* values, std::int32_t target);
LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target);

// The two builds behind summarizeSmallTriple, for tests; the AVX2 one only where
// hasAvx2Lanes() says the processor has it.
bool hasAvx2Lanes();
LaneTotals summarizeSmallTripleAvx2(const std::int32_t* values, std::int32_t target);
LaneTotals summarizeSmallTriplePlain(const std::int32_t* values, std::int32_t target);

} // namespace puzzle
