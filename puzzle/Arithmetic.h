#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

namespace puzzle {

// 32-bit two's-complement arithmetic without undefined behaviour: results wrap, division
// by zero gives 0, and INT32_MIN / -1 wraps to INT32_MIN. The player's moves, the solver
// and its reference all compute through these, so they agree on every input.
inline std::int32_t wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
inline std::int32_t addWrap(std::int32_t a, std::int32_t b) { return wrap32(std::int64_t{a} + b); }
inline std::int32_t subWrap(std::int32_t a, std::int32_t b) { return wrap32(std::int64_t{a} - b); }
inline std::int32_t mulWrap(std::int32_t a, std::int32_t b) { return wrap32(std::int64_t{a} * b); }
inline std::int32_t divTrunc(std::int32_t a, std::int32_t b) {
    if (b == 0)
        return 0;
    return wrap32(std::int64_t{a} / b);
}
// Remainder of the truncating division; 0 for a zero divisor is never asked for.
inline std::int32_t remTrunc(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(std::int64_t{a} % b); }
// Exact distance between two 32-bit values (it can exceed INT32_MAX).
inline std::int64_t distance64(std::int32_t a, std::int32_t b) { return std::llabs(std::int64_t{a} - b); }

// An upper bound of every value that + - * and exact / make from these numbers (each at
// least 1): v + 1 <= the product of (n + 1) over the numbers v uses, since (a+b)+1 and
// ab+1 are both <= (a+1)(b+1), and - and / only shrink. Saturates just above 2^40, so a
// caller compares it with a 32-bit limit without overflow.
inline std::int64_t valueBound(std::span<const int> numbers) {
    std::int64_t product = 1;
    for (const int n : numbers) {
        product *= std::int64_t{n} + 1;
        if (product > std::int64_t{1} << 40)
            return product;
    }
    return product - 1;
}

} // namespace puzzle
