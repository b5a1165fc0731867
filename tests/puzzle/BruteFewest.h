#pragma once

// The fewest lines of an exact solution by walking every state of the game's moves: the
// oracle of the tests that count lines.
#include <array>
#include <utility>
#include <vector>

namespace oracle {

// Every way to combine two values into one, again and again, each value's lines counted;
// the fewest lines at which the target appears, or -1.
inline void walk(std::vector<std::pair<long long, int>>& values, long long target, int& fewest) {
    for (const auto& [v, lines] : values)
        if (v == target && (fewest < 0 || lines < fewest))
            fewest = lines;
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto [a, la] = values[i];
            const auto [b, lb] = values[j];
            std::vector<long long> made{a + b, a * b};
            if (a != b)
                made.push_back(a > b ? a - b : b - a);
            if (a % b == 0)
                made.push_back(a / b);
            else if (b % a == 0)
                made.push_back(b / a);
            std::vector<std::pair<long long, int>> next;
            for (std::size_t k = 0; k < n; ++k)
                if (k != i && k != j)
                    next.push_back(values[k]);
            next.emplace_back(0, la + lb + 1);
            for (const long long m : made) {
                next.back().first = m;
                walk(next, target, fewest);
            }
        }
}

inline int bruteFewest(int target, const std::array<int, 6>& numbers) {
    std::vector<std::pair<long long, int>> values;
    for (int n : numbers)
        if (n > 0)
            values.emplace_back(n, 0);
    int fewest = -1;
    walk(values, target, fewest);
    return fewest;
}

} // namespace oracle
