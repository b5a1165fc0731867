#include "puzzle/FewestLines.h"

#include "puzzle/Arithmetic.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace puzzle {
namespace {

bool contains(std::span<const std::int32_t> sorted, std::int64_t v) {
    return v > 0 && v <= std::numeric_limits<std::int32_t>::max() &&
           std::binary_search(sorted.begin(), sorted.end(), static_cast<std::int32_t>(v));
}

// Calls split(a, b) for each way to cut mask into two non-empty parts, once each (a holds
// the lowest number), until it returns true; says whether one did.
template <typename Split>
bool anySplit(unsigned mask, Split split) {
    const unsigned low = mask & (~mask + 1);
    const unsigned rest = mask & ~low;
    for (unsigned sub = rest;; sub = (sub - 1) & rest) {
        const unsigned a = low | sub;
        if (a != mask && split(a, mask & ~a))
            return true;
        if (sub == 0)
            return false;
    }
}

} // namespace

bool FewestLines::applies(std::span<const int> numbers) {
    return numbers.size() <= kMaxNumbers && std::all_of(numbers.begin(), numbers.end(), [](int n) { return n >= 0; }) &&
           valueBound(numbers) <= std::numeric_limits<std::int32_t>::max();
}

FewestLines::FewestLines(int target, std::span<const int> numbers) : m_target(target) {
    for (const int n : numbers)
        if (n > 0)
            m_numbers[static_cast<std::size_t>(m_count++)] = n;
}

bool FewestLines::existsWithFewerThan(int lines) {
    assert(lines <= kMaxNumbers - 1);
    if (m_fewest >= 0)
        return m_fewest < lines;
    while (m_provenNone < lines) {
        if (levelReaches(m_provenNone)) {
            m_fewest = m_provenNone;
            return true;
        }
        ++m_provenNone;
    }
    return false;
}

bool FewestLines::levelReaches(int k) {
    const int size = k + 1;
    if (m_target < 1 || size > m_count)
        return false;
    const unsigned all = (1U << m_count) - 1;
    for (unsigned mask = 1; mask <= all; ++mask) {
        if (std::popcount(mask) != size)
            continue;
        if (size == 1) {
            if (m_numbers[static_cast<std::size_t>(std::countr_zero(mask))] == m_target)
                return true;
            continue;
        }
        if (anySplit(mask, [this](unsigned a, unsigned b) { return splitReaches(a, b); }))
            return true;
    }
    return false;
}

bool FewestLines::splitReaches(unsigned a, unsigned b) {
    // Walk the smaller side; for each x the one y that would make the target with it by
    // each operator is looked up on the other side.
    if (std::popcount(a) > std::popcount(b))
        std::swap(a, b);
    if (std::popcount(b) == 4)
        return singleAndFourReach(m_numbers[static_cast<std::size_t>(std::countr_zero(a))], b);
    const auto xs = values(a);
    const auto ys = values(b);
    const std::int64_t t = m_target;
    for (const std::int32_t xv : xs) {
        const std::int64_t x = xv;
        if (contains(ys, t - x) || contains(ys, x - t) || contains(ys, x + t) || contains(ys, x * t))
            return true;
        if (t % x == 0 && contains(ys, t / x))
            return true;
        if (x % t == 0 && contains(ys, x / t))
            return true;
    }
    return false;
}

bool FewestLines::singleAndFourReach(std::int32_t xv, unsigned four) {
    // The values of four numbers run to about a thousand, and a sorted set of them costs
    // more than the whole question: they are made one by one and compared with the few
    // that would make the target with x. Every value of the subset is below 2^31
    // (applies()), so 32 bits hold them; a wanted value outside 1 to 2^31 - 1 can never
    // be made and stays -1, which no value equals.
    const std::int64_t x = xv, t = m_target;
    std::array<std::int32_t, 6> wanted{-1, -1, -1, -1, -1, -1};
    const auto want = [&](std::size_t i, std::int64_t y) {
        if (y >= 1 && y <= std::numeric_limits<std::int32_t>::max())
            wanted[i] = static_cast<std::int32_t>(y);
    };
    want(0, t - x);
    want(1, x - t);
    want(2, x + t);
    want(3, x * t);
    if (t % x == 0)
        want(4, t / x);
    if (x % t == 0)
        want(5, x / t);
    const auto hit = [&](std::int32_t v) {
        bool any = false;
        for (const std::int32_t y : wanted)
            any |= y == v;
        return any;
    };
    // big / small = y exactly when small * y = big: no division in the inner loop.
    const auto quotientHit = [&](std::int32_t big, std::int32_t small) {
        bool any = false;
        for (const std::int32_t y : wanted)
            any |= std::int64_t{small} * y == big;
        return any;
    };
    return anySplit(four, [&](unsigned c, unsigned d) {
        for (const std::int32_t u : values(c))
            for (const std::int32_t w : values(d)) {
                const std::int32_t big = std::max(u, w), small = std::min(u, w);
                // Equal values subtract to 0, which no wanted value is.
                if (hit(u + w) || hit(u * w) || hit(big - small) || quotientHit(big, small))
                    return true;
            }
        return false;
    });
}

std::span<const std::int32_t> FewestLines::values(unsigned mask) {
    Span& span = m_spans[mask];
    if (!span.built) {
        assert(std::popcount(mask) <= 3);
        std::array<std::int32_t, kMaxSetValues> made{};
        std::size_t count = 0;
        if (std::popcount(mask) == 1) {
            made[count++] = m_numbers[static_cast<std::size_t>(std::countr_zero(mask))];
        } else {
            (void)anySplit(mask, [&](unsigned a, unsigned b) {
                for (const std::int32_t x : values(a))
                    for (const std::int32_t y : values(b)) {
                        // No wrap: applies() bounds every value below 2^31.
                        made[count++] = x + y;
                        if (x != y)
                            made[count++] = x > y ? x - y : y - x;
                        made[count++] = x * y;
                        if (x >= y ? x % y == 0 : y % x == 0)
                            made[count++] = x >= y ? x / y : y / x;
                    }
                return false; // every split
            });
            std::sort(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(count));
            count = static_cast<std::size_t>(
                std::unique(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(count)) - made.begin());
        }
        span.begin = m_used;
        std::copy_n(made.begin(), count, m_store.begin() + m_used);
        m_used += static_cast<std::uint32_t>(count);
        span.end = m_used;
        span.built = true;
    }
    return {m_store.data() + span.begin, m_store.data() + span.end};
}

} // namespace puzzle
