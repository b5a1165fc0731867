#include "puzzle/TripleLanes.h"

#include <algorithm>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
// (wasm takes the 128-bit layout below instead.)
[[gnu::always_inline, maybe_unused]] inline LaneTotals summarizeIn(const std::int32_t* values, std::int32_t target) {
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

// The same summary in 128-bit vectors, the width wasm SIMD has: there the 32-byte code
// above lowers to pairs of 128-bit operations, and the four spare lanes cost as much as
// the twelve used. Here the three pairings times the four operators fill three vectors
// exactly, one per pairing, lane i its operator i. Built everywhere, so the native tests
// check it too.
using Quad = std::int32_t __attribute__((vector_size(16)));
using FloatQuad = float __attribute__((vector_size(16)));
// Distances compared unsigned, so a lane ored with a negative value drops out of a minimum.
using Distances = std::uint32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Quad quadMin(Quad a, Quad b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Quad quadMax(Quad a, Quad b) { return a > b ? a : b; }
[[gnu::always_inline]] inline Quad quadAbs(Quad a) { return a < 0 ? -a : a; }
[[gnu::always_inline]] inline Distances nearer(Distances a, Distances b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Distances distances(Quad a, Quad target) {
    return reinterpret_cast<Distances>(quadAbs(a - target));
}

// Lanes I J K L of a then b (4 to 7 are b's). wasm takes its own shuffle: clang 14 fills
// the lanes it finds unused with byte 0, which the engine cannot match to a single
// instruction.
template <int I, int J, int K, int L>
[[gnu::always_inline]] inline Quad shuffleQuads(Quad a, Quad b) {
#if defined(__wasm_simd128__)
    return reinterpret_cast<Quad>(
        wasm_i32x4_shuffle(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b), I, J, K, L));
#else
    return __builtin_shufflevector(a, b, I, J, K, L);
#endif
}

// The integer nearest to big / small, for big >= small >= 1 below 2^23. Where small
// divides big that is the quotient itself (floats hold it and the operands exactly);
// elsewhere it times small is not big, which is all the callers ask. Rounded by adding
// 2^23, where floats step by one: in wasm a conversion costs several instructions, as it
// must saturate.
[[gnu::always_inline]] inline Quad nearestQuotient(Quad big, Quad small) {
    const FloatQuad shift = {8388608.0F, 8388608.0F, 8388608.0F, 8388608.0F};
    const FloatQuad q = __builtin_convertvector(big, FloatQuad) / __builtin_convertvector(small, FloatQuad) + shift;
    return reinterpret_cast<Quad>(q) - reinterpret_cast<Quad>(shift);
}

// 0 where q * small == big, negative elsewhere: it drops a distance it is ored into.
[[gnu::always_inline]] inline Quad inexactness(Quad big, Quad small, Quad q) {
    const Quad rem = big - q * small;
    return quadMin(rem, -rem);
}

// The two-value states {|row[i]|, rest} of one pairing, row[i] made by operator i. A
// negative lane is a stand-in for an operator that does not apply: its magnitude repeats
// another lane of the row, so it changes no distance, and it offers nothing. The rest's
// own distance is left to the caller.
[[gnu::always_inline]] inline void summarizeRow(Quad row, std::int32_t rest, Quad target, Distances& nearest,
                                                Quad& offers) {
    const Quad z = {rest, rest, rest, rest};
    const Quad v = quadAbs(row);
    const Quad ones = {1, 1, 1, 1};
    const Quad big = quadMax(v, z);
    const Quad small = quadMin(v, z);
    const Quad gap = big - small;
    const Quad q = nearestQuotient(big, small);
    const Quad inexact = inexactness(big, small, q);
    Distances d = nearer(distances(v + z, target), distances(v * z, target));
    // Equal values offer no difference, but their quotient 1, which stands in for it.
    d = nearer(d, distances(quadMax(gap, ones), target));
    d = nearer(d, distances(q, target) | reinterpret_cast<Distances>(inexact));
    d = nearer(d, distances(v, target));
    nearest = nearer(nearest, d);
    // Two values, their sum and product, the difference where they differ and the
    // quotient where it is exact. The masks shift by 24, not 31 (every lane stays below
    // 2^23 in magnitude): clang 14 turns a full sign mask into a select, which wasm
    // lowers to three instructions.
    const Quad five = {5, 5, 5, 5};
    offers += (five + quadMin(gap, ones) + (inexact >> 24)) & ~(row >> 24);
}

[[gnu::always_inline]] inline LaneTotals summarizeInQuads(const std::int32_t* values, std::int32_t target) {
    const std::int32_t a = values[0], b = values[1], c = values[2];
    // Lane p holds pairing p (a b, a c, b c, so x >= y >= 1) and the value it leaves
    // out; the last lane is a stand-in that no row takes.
    const Quad x = {a, a, b, 1};
    const Quad y = {b, c, c, 1};
    const Quad rests = {c, b, a, a};
    const Quad sum = x + y;
    // Stand-ins: -1 for the difference of equal values (their quotient is 1), and the
    // negated sum for an inexact quotient.
    const Quad gap = x - y;
    const Quad difference = gap + quadMin(gap - 1, Quad{0, 0, 0, 0});
    const Quad product = x * y;
    const Quad q = nearestQuotient(x, y);
    const Quad quotient = q - ((inexactness(x, y, q) >> 24) & (q + sum)); // 24: as in summarizeRow
    // Transposed: row p lists pairing p's values by operator.
    const Quad sd01 = shuffleQuads<0, 4, 1, 5>(sum, difference);
    const Quad pq01 = shuffleQuads<0, 4, 1, 5>(product, quotient);
    const Quad sd23 = shuffleQuads<2, 6, 3, 7>(sum, difference);
    const Quad pq23 = shuffleQuads<2, 6, 3, 7>(product, quotient);
    const Quad t = {target, target, target, target};
    // Every pairing offers its sum, so each value left out is offered.
    Distances nearest = distances(rests, t);
    Quad offers = {0, 0, 0, 0};
    summarizeRow(shuffleQuads<0, 1, 4, 5>(sd01, pq01), c, t, nearest, offers);
    summarizeRow(shuffleQuads<2, 3, 6, 7>(sd01, pq01), b, t, nearest, offers);
    summarizeRow(shuffleQuads<0, 1, 4, 5>(sd23, pq23), a, t, nearest, offers);
    const auto asQuad = [](Distances d) { return reinterpret_cast<Quad>(d); };
    nearest = nearer(nearest, reinterpret_cast<Distances>(shuffleQuads<2, 3, 0, 1>(asQuad(nearest), asQuad(nearest))));
    nearest = nearer(nearest, reinterpret_cast<Distances>(shuffleQuads<1, 0, 3, 2>(asQuad(nearest), asQuad(nearest))));
    offers += shuffleQuads<2, 3, 0, 1>(offers, offers);
    offers += shuffleQuads<1, 0, 3, 2>(offers, offers);
    return {nearest[0], static_cast<std::uint32_t>(offers[0])};
}

} // namespace

// Picked once where the processor has AVX2. (Not by ifunc: sanitizer runtimes are not
// ready when resolvers run.) Elsewhere on x86 the solver takes its general walk, which
// measured faster than these lanes lowered to SSE2. wasm SIMD has the lanes' integer
// multiply, float conversions and division, and its build always has SIMD; it takes the
// 128-bit layout, which measured slower than the 32-byte one under AVX2.
#if defined(__x86_64__) || defined(__i386__)
bool hasVectorLanes() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2")]] LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) {
    return summarizeIn(values, target);
}
#elif defined(__wasm_simd128__)
bool hasVectorLanes() { return true; }

LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) {
    return summarizeInQuads(values, target);
}
#else
bool hasVectorLanes() { return false; }

LaneTotals summarizeSmallTriple(const std::int32_t* values, std::int32_t target) { return summarizeIn(values, target); }
#endif

// Natively only the tests call it: kept out of the way of the solver's own code.
[[gnu::cold]] LaneTotals summarizeSmallTripleInQuads(const std::int32_t* values, std::int32_t target) {
    return summarizeInQuads(values, target);
}

} // namespace puzzle
