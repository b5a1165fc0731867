/*
 * Turns the measures of a puzzle into a rating, a mode and a tag. fitsMode decides whether a
 * puzzle may join a list, and rating places it between whole line counts. tagText and parseTag
 * carry the fewest lines and the solution count to text and back, but not shortest, which comes
 * back as 0.
 */
#include "levels/Difficulty.h"

#include "core/TextLines.h"

#include <algorithm>
#include <cmath>

namespace levels {

namespace {

constexpr int kEasyMaxOps = 2;
constexpr std::uint64_t kEasyMinSolutions = 50;
constexpr std::uint64_t kInsaneMaxSolutions = 3; // a 4-line puzzle this narrow is insane
constexpr double kRatingDecades = 4.0; // solutions beyond 10^4 all feel the same

} // namespace

const char* modeName(int mode) {
    switch (mode) {
    case 1: return "easy";
    case 2: return "medium";
    case 3: return "hard";
    case 4: return "insane";
    default: return "unknown";
    }
}

double rating(const Measures& m) {
    if (m.minOps < 0 || m.solutions == 0)
        return 0.0;
    // 100 solutions give 2 decades, so 3 lines rate 3 + 1 - 2/4 = 3.5; from 10000 on the fraction
    // is 0.
    const double decades = std::min(std::log10(static_cast<double>(m.solutions)), kRatingDecades);
    // A single solution would reach the next whole number; keep it just below.
    return m.minOps + std::min(1.0 - decades / kRatingDecades, 0.999);
}

bool fitsMode(int mode, const Measures& m) {
    // Shuts out unsolvable targets (-1) and targets already among the numbers (0).
    if (m.minOps < 1)
        return false;
    switch (mode) {
    case 1: return m.minOps <= kEasyMaxOps && m.solutions >= kEasyMinSolutions;
    case 2: return m.minOps == 3;
    case 3: return m.minOps == 4 && m.solutions > kInsaneMaxSolutions;
    case 4: return m.minOps == 5 || (m.minOps == 4 && m.solutions <= kInsaneMaxSolutions);
    default: return false;
    }
}

std::string tagText(const Measures& m) {
    return std::to_string(m.minOps) + "ops/" + std::to_string(m.solutions) + "sols";
}

std::optional<Measures> parseTag(std::string_view tag) {
    const auto ops = tag.find("ops/");
    // The length test ensures that the "sols" tail starts behind the slash: "3ops/128sols" leaves
    // 3 and 128.
    if (ops == std::string_view::npos || tag.size() < ops + 4 + 4 || tag.substr(tag.size() - 4) != "sols")
        return std::nullopt;
    const auto minOps = core::parseInt32(tag.substr(0, ops));
    const std::string_view count = tag.substr(ops + 4, tag.size() - ops - 8);
    // 18 digits fit 64 bits, so stoull cannot go out of range.
    if (!minOps || count.empty() || count.size() > 18 ||
        !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Measures m;
    m.minOps = *minOps;
    m.solutions = std::stoull(std::string(count));
    return m;
}

} // namespace levels
