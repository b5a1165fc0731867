#pragma once

#include <cstdint>
#include <random>

namespace core {

// The one shared random generator of the game. Range is computed here rather than with
// std::uniform_int_distribution so a seed deals the same puzzles with every standard
// library. Main thread only.
class Random final {
public:
    // Uniform integer from min (inclusive) to max (exclusive); min when max <= min.
    static int Range(int min, int max);
    static void seed(std::uint64_t seed);
    static std::mt19937_64& generator();
};

// A generator of one's own with the same Range, for tools that deal on several threads.
class RandomStream final {
public:
    explicit RandomStream(std::uint64_t seed) : m_engine(seed) {}
    int Range(int min, int max);
    std::mt19937_64& engine() { return m_engine; }

private:
    std::mt19937_64 m_engine;
};

// Unbiased draw of 0..bound-1 by rejection; bound > 0.
std::uint64_t drawBelow(std::mt19937_64& engine, std::uint64_t bound);

} // namespace core
