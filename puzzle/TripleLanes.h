#pragma once

#include <cstdint>

namespace puzzle {

// The solver's summary of a three-value state, in vector lanes: the nearest distance to
// the target among every value its children offer, and how many offers they make. For
// the common triples only (fitsSmallLanes) and where the vector unit does them fast (AVX2,
// wasm SIMD); the solver walks the others itself.
struct LaneTotals {
    std::int64_t minDistance;
    std::uint64_t offers;
};

// In both functions below, values holds the triple sorted, largest first.
//
// Whether every value a triple's children can make stays below 2^23 (and the target
// below 2^30, so distances fit): for positive values x op y <= (x + 1)(y + 1) - 1, so a
// product over the triple bounds them all. Nearly every triple of a dealt puzzle does.
inline bool fitsSmallLanes(const std::int32_t* values, std::int32_t target) {
    constexpr std::int64_t limit = std::int64_t{1} << 23;
    if (values[2] < 1 || target < 0 || target >= (1 << 30))
        return false;
    const std::int64_t two = (std::int64_t{values[0]} + 1) * (std::int64_t{values[1]} + 1);
    return two < limit && two * (std::int64_t{values[2]} + 1) <= limit;
}

// Built for AVX2 on x86: to be called only where hasVectorLanes() says so.
LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target);
bool hasVectorLanes();
// The same summary in 128-bit vectors, the layout the wasm build takes; it runs anywhere,
// so the native tests check it too.
LaneTotals summarizeSmallTripleInQuads(const std::int32_t* values, std::int32_t target);

} // namespace puzzle
