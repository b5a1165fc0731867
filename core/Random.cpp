/*
 * Draws integers from a 64-bit Mersenne Twister. The shared generator and the separate streams use
 * the same rangeOn and drawBelow, so equal seeds and equal calls give equal numbers from either.
 */
#include "core/Random.h"

namespace core {

std::uint64_t drawBelow(std::mt19937_64& engine, std::uint64_t bound) {
    // Reject the top sliver of the 64-bit range that would make low values likelier.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t x;
    do {
        x = engine();
    } while (x >= limit);
    // The limit is a multiple of bound, so each remainder is equally likely. In a range ending at
    // 7 with bound 3, the limit would be 6 and only 0 to 5 would count.
    return x % bound;
}

namespace {
int rangeOn(std::mt19937_64& engine, int min, int max) {
    if (max <= min)
        return min;
    // Widened before subtracting, because the distance from INT_MIN to INT_MAX does not fit an
    // int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(drawBelow(engine, span)));
}
} // namespace

std::mt19937_64& Random::generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

int Random::Range(int min, int max) { return rangeOn(generator(), min, max); }

int RandomStream::Range(int min, int max) { return rangeOn(m_engine, min, max); }

} // namespace core
