#pragma once

#include <cstdint>

namespace levels {

// The legal lines on two values x and y taken from the two halves of a split, with the
// number of distinct computations each gives. cx and cy count the computations of x and y.
// twin is true when x and y are the same value of the same half (a split into two equal
// halves): a + or * then pairs computations without order, cx (cx + 1) / 2 of them, and the
// quotient 1 pairs them in order, cx * cx; otherwise x / x and y / x are two computations.
// emit(value, count) receives each result; subtraction gives only positive differences.
template <class Emit>
inline void combinePair(std::int64_t x, std::uint64_t cx, std::int64_t y, std::uint64_t cy, bool twin, Emit&& emit) {
    const std::uint64_t unordered = twin ? cx * (cx + 1) / 2 : cx * cy;
    emit(x + y, unordered);
    emit(x * y, unordered);
    if (x == y) {
        emit(std::int64_t{1}, twin ? cx * cx : 2 * cx * cy);
        return;
    }
    const std::int64_t big = x > y ? x : y;
    const std::int64_t small = x > y ? y : x;
    emit(big - small, cx * cy);
    if (big % small == 0)
        emit(big / small, cx * cy);
}

} // namespace levels
