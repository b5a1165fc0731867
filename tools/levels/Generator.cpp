#include "levels/Generator.h"

#include "levels/Difficulty.h"
#include "levels/Parallel.h"

#include "core/Random.h"
#include "puzzle/NumberGame.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <set>

namespace levels {
namespace {

constexpr int kCalibrationDeals = 2000;
constexpr double kShareLow = 0.02;
constexpr double kShareHigh = 0.98;
constexpr double kWindow = 0.02; // half width of the accepted share around the wanted one
constexpr int kWidenAfter = 40; // deals without a fitting target before the window widens
constexpr int kBreatherEvery = 8; // one level in about this many is a breather...
constexpr int kBreatherFrom = 11; // ...once the first levels are past
constexpr std::size_t kTargetGap = 10; // levels before a target may come back
constexpr double kBreatherShare = 0.2; // ...aiming at this part of the wanted share

std::uint64_t mix(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring inputs give unrelated streams.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t streamSeed(std::uint64_t seed, int mode, int n, int attempt) {
    return mix(mix(mix(seed) ^ static_cast<std::uint64_t>(mode)) ^ static_cast<std::uint64_t>(n)) ^
           mix(static_cast<std::uint64_t>(attempt) + 0x51ed2701ULL);
}

struct Deal {
    Multiset selection;
    std::array<int, 6> dealt{};
};

Deal deal(core::RandomStream& rng) {
    puzzle::NumberGame game(rng); // draws a target too, which the pick below replaces
    game.randomNumbers(0);
    Deal d;
    std::copy(game.gameNumbers.begin(), game.gameNumbers.end(), d.dealt.begin());
    d.selection.assign(d.dealt.begin(), d.dealt.end());
    std::sort(d.selection.begin(), d.selection.end());
    return d;
}

// The share of a mode's puzzles rated below r, and of those rated r or below.
std::pair<double, double> shareOf(const std::vector<double>& sorted, double r) {
    const auto lo = std::lower_bound(sorted.begin(), sorted.end(), r) - sorted.begin();
    const auto hi = std::upper_bound(sorted.begin(), sorted.end(), r) - sorted.begin();
    const double n = static_cast<double>(sorted.size());
    return {static_cast<double>(lo) / n, static_cast<double>(hi) / n};
}

} // namespace

std::string Level::line() const {
    std::string text = std::to_string(number) + " " + tagText(measures) + " " + std::to_string(target);
    for (int v : numbers)
        text += ";" + std::to_string(v);
    return text + ";" + solution;
}

std::array<int, 7> Level::key() const {
    std::array<int, 7> k{};
    k[0] = target;
    std::copy(numbers.begin(), numbers.end(), k.begin() + 1);
    std::sort(k.begin() + 1, k.end());
    return k;
}

Generator::Generator(const ReachTable& table, const DealRules& rules, std::uint64_t seed)
    : m_table(table), m_rules(rules), m_seed(seed) {
    core::RandomStream rng(streamSeed(seed, 0, 0, 0));
    for (int i = 0; i < kCalibrationDeals; ++i) {
        const Deal d = deal(rng);
        const SelectionAnalysis analysis(m_table, d.selection, m_rules.targetMin, m_rules.targetMax);
        for (int t = m_rules.targetMin; t <= m_rules.targetMax; ++t) {
            const Measures& m = analysis.at(t);
            for (int mode = 1; mode <= kModes; ++mode)
                if (fitsMode(mode, m))
                    m_calibration[static_cast<std::size_t>(mode - 1)].push_back(rating(m));
        }
    }
    for (auto& ratings : m_calibration) {
        assert(!ratings.empty());
        std::sort(ratings.begin(), ratings.end());
    }
}

double Generator::wantedShare(int n) {
    const double rise = std::min(1.0, static_cast<double>(n - 1) / (kRampLevels - 1));
    return kShareLow + (kShareHigh - kShareLow) * rise;
}

Level Generator::makeLevel(int mode, int n, int attempt) const {
    core::RandomStream rng(streamSeed(m_seed, mode, n, attempt));
    Level level;
    level.number = n;
    level.easier = n >= kBreatherFrom && rng.Range(0, kBreatherEvery) == 0;
    const double wanted = wantedShare(n) * (level.easier ? kBreatherShare : 1.0);
    const auto& ratings = m_calibration[static_cast<std::size_t>(mode - 1)];
    std::vector<int> fitting;
    for (int tries = 0;; ++tries) {
        // The window widens in whole steps, one per kWidenAfter tries.
        const int widenings = tries / kWidenAfter;
        const double window = kWindow * (1 + widenings);
        const Deal d = deal(rng);
        const SelectionAnalysis analysis(m_table, d.selection, m_rules.targetMin, m_rules.targetMax);
        fitting.clear();
        for (int t = m_rules.targetMin; t <= m_rules.targetMax; ++t) {
            const Measures& m = analysis.at(t);
            if (!fitsMode(mode, m))
                continue;
            const auto [below, upTo] = shareOf(ratings, rating(m));
            if (upTo >= wanted - window && below <= wanted + window)
                fitting.push_back(t);
        }
        if (fitting.empty())
            continue;
        level.target = fitting[static_cast<std::size_t>(rng.Range(0, static_cast<int>(fitting.size())))];
        level.numbers = d.dealt;
        level.measures = analysis.at(level.target);
        level.solution = analysis.solution(level.target);
        return level;
    }
}

std::array<std::vector<Level>, 4> Generator::generate(int levels, int threads,
                                                      const std::function<void(int, int)>& progress) const {
    std::array<std::vector<Level>, 4> lists;
    for (auto& list : lists)
        list.resize(static_cast<std::size_t>(levels));
    const int total = kModes * levels;
    std::atomic<int> done{0};
    parallelFor(static_cast<std::size_t>(total), threads, [&](std::size_t i, int worker) {
        const int mode = 1 + static_cast<int>(i) / levels;
        const int n = 1 + static_cast<int>(i) % levels;
        lists[static_cast<std::size_t>(mode - 1)][static_cast<std::size_t>(n - 1)] = makeLevel(mode, n, 0);
        const int count = ++done;
        if (worker == 0 && progress)
            progress(count, total);
    });
    if (progress)
        progress(total, total);
    // A repeat is drawn again, in level order, so which level keeps a puzzle is fixed: a
    // puzzle of an earlier level, or the target of one of the few levels just before.
    for (int mode = 1; mode <= kModes; ++mode) {
        auto& list = lists[static_cast<std::size_t>(mode - 1)];
        std::set<std::array<int, 7>> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto repeats = [&](const Level& level) {
                if (seen.count(level.key()))
                    return true;
                for (std::size_t back = 1; back <= kTargetGap && back <= i; ++back)
                    if (list[i - back].target == level.target)
                        return true;
                return false;
            };
            for (int attempt = 1; repeats(list[i]); ++attempt)
                list[i] = makeLevel(mode, list[i].number, attempt);
            seen.insert(list[i].key());
        }
    }
    return lists;
}

} // namespace levels
