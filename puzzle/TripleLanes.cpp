#include "puzzle/TripleLanes.h"

#include <algorithm>

namespace puzzle {
namespace {

using Lanes = std::int32_t __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(32)));

// Written as conditionals so the compiler picks min, max and abs instructions.
[[gnu::always_inline]] inline Lanes select(Lanes mask, Lanes a, Lanes b) { return mask ? a : b; }
[[gnu::always_inline]] inline Lanes lanesMin(Lanes a, Lanes b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Lanes lanesMax(Lanes a, Lanes b) { return a > b ? a : b; }
[[gnu::always_inline]] inline Lanes lanesAbs(Lanes a) { return a < 0 ? -a : a; }

// Truncating quotient of positive lanes below 2^23; there is no integer division across
// lanes. Floats hold such values exactly, and their correctly rounded quotient lies
// closer to the true one than to the next integer up (the gap is at least 1 / small,
// more than half a float step there), so truncating it gives the integer quotient.
[[gnu::always_inline]] inline Lanes lanesQuotient(Lanes big, Lanes small) {
    return __builtin_convertvector(__builtin_convertvector(big, Floats) / __builtin_convertvector(small, Floats),
                                   Lanes);
}

struct LaneSummary {
    Lanes minDistance;
    Lanes offers;
};

// The two-value states of one half of a triple's children: lane i holds the state
// {v[i], z[i]}, valid[i] (-1 or 0) whether that state exists. Each valid lane offers its
// two values, then their sum, product, difference when they differ and quotient when
// one divides the other.
[[gnu::always_inline]] inline LaneSummary summarizeLanes(Lanes v, Lanes z, Lanes valid, Lanes target) {
    const Lanes big = lanesMax(v, z);
    const Lanes small = lanesMin(v, z);
    const Lanes q = lanesQuotient(big, small);
    const Lanes differ = big != small;
    const Lanes divides = q * small == big;
    const Lanes far = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    Lanes d = lanesMin(lanesAbs(v + z - target), lanesAbs(v * z - target));
    d = lanesMin(d, select(differ, lanesAbs(big - small - target), far));
    d = lanesMin(d, select(divides, lanesAbs(q - target), far));
    d = lanesMin(d, lanesMin(lanesAbs(v - target), lanesAbs(z - target)));
    const Lanes four = {4, 4, 4, 4, 4, 4, 4, 4};
    return {select(valid, d, far), valid & (four - differ - divides)};
}

// Lanes 4p + i combine x and y by operator i (+ - * /), x >= y >= 1; valid (-1 or 0)
// tells where that operator applies. A missing operator keeps a harmless stand-in value
// (1 for x - y when x = y, so no lane divides by 0).
struct PairLanes {
    Lanes values;
    Lanes valid;
};
[[gnu::always_inline]] inline PairLanes pairValues(Lanes x, Lanes y) {
    const Lanes op = {0, 1, 2, 3, 0, 1, 2, 3};
    const Lanes q = lanesQuotient(x, y);
    const Lanes differ = x != y;
    const Lanes divides = q * y == x;
    const Lanes ones = {1, 1, 1, 1, 1, 1, 1, 1};
    return {op == 0   ? x + y
            : op == 1 ? (differ ? x - y : ones)
            : op == 2 ? x * y
                      : q,
            (op == 0) | (op == 2) | ((op == 1) & differ) | ((op == 3) & divides)};
}

// Children of a triple a >= b >= c >= 1 whose every value stays below 2^23, with a
// target in [0, 2^30): all arithmetic is exact in 32-bit lanes. The three pairings
// times the four operators fill twelve lanes of two vectors; the last four are empty.
[[gnu::always_inline]] inline LaneTotals summarizeIn(const std::int32_t* values, std::int32_t target) {
    // Lane 4p + i combines pairing p's two values by operator i (+ - * /); the rest
    // lanes hold the third value. Built in registers: storing scalars and loading a
    // vector would stall on the store.
    const std::int32_t a = values[0], b = values[1], c = values[2];
    const Lanes x0 = {a, a, a, a, a, a, a, a};
    const Lanes y0 = {b, b, b, b, c, c, c, c};
    const Lanes z0 = {c, c, c, c, b, b, b, b};
    const Lanes x1 = {b, b, b, b, 1, 1, 1, 1};
    const Lanes y1 = {c, c, c, c, 1, 1, 1, 1};
    const Lanes z1 = {a, a, a, a, 1, 1, 1, 1};
    const Lanes used1 = {-1, -1, -1, -1, 0, 0, 0, 0};
    const PairLanes madeFirst = pairValues(x0, y0);
    const PairLanes madeSecond = pairValues(x1, y1);
    const Lanes t = {target, target, target, target, target, target, target, target};
    const LaneSummary first = summarizeLanes(madeFirst.values, z0, madeFirst.valid, t);
    const LaneSummary second = summarizeLanes(madeSecond.values, z1, madeSecond.valid & used1, t);
    const Lanes d = lanesMin(first.minDistance, second.minDistance);
    const Lanes n = first.offers + second.offers;
    std::int32_t best = INT32_MAX;
    std::uint32_t total = 0;
    for (int i = 0; i < 8; ++i) {
        best = std::min(best, d[i]);
        total += static_cast<std::uint32_t>(n[i]);
    }
    return {best, total};
}

} // namespace

// Picked once where the processor has AVX2. (Not by ifunc: sanitizer runtimes are not
// ready when resolvers run.) Elsewhere on x86 the solver takes its general walk, which
// measured faster than these lanes lowered to SSE2. wasm SIMD has the lanes' integer
// multiply, float conversions and division, and its build always has SIMD.
#if defined(__x86_64__) || defined(__i386__)
bool hasVectorLanes() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2")]] LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) {
    return summarizeIn(values, target);
}
#elif defined(__wasm_simd128__)
bool hasVectorLanes() { return true; }

LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) { return summarizeIn(values, target); }
#else
bool hasVectorLanes() { return false; }

LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) { return summarizeIn(values, target); }
#endif

} // namespace puzzle
