/*
 * Turns the stored text into results sorted by day and back, decides which play counts, and works
 * out streaks and figures by walking the results. parse() drops repeated days and sorts, begin()
 * inserts in place and solve() keeps the day it changes, so the streak walks can rely on days that
 * rise and never repeat.
 */
#include "screens/DailyHistory.h"

#include <algorithm>
#include <charconv>

namespace screens {
namespace {

template <typename T>
std::optional<T> number(std::string_view text) {
    T value{};
    // from_chars skips no blanks and stops at the first character it cannot use, so " 12" fails at
    // once and "12x" is refused because the end is not reached.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A line's text holds none of the separators of the stored form.
bool storable(std::string_view text) { return !text.empty() && text.find_first_of(",:;") == std::string_view::npos; }

std::optional<DailyResult> parseEntry(std::string_view entry) {
    std::array<std::string_view, 4> fields;
    // Each of the four fields must be closed by a colon, the last included: "5:1:2:900:" reads as
    // a result without texts, while "5:1:2:900" is refused.
    for (std::string_view& field : fields) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        field = entry.substr(0, colon);
        entry.remove_prefix(colon + 1);
    }
    const auto day = number<std::int64_t>(fields[0]);
    const auto solved = number<int>(fields[1]);
    const auto lines = number<int>(fields[2]);
    const auto millis = number<int>(fields[3]);
    if (!day || !solved || !lines || !millis || (*solved != 0 && *solved != 1) || *millis < 0)
        return std::nullopt;
    // An unsolved entry must carry the zeros begin() gives it: "7:0:0:0:" reads, "7:0:2:0:" does
    // not. The upper bound on a solved day's lines also keeps linesUsed() inside its array.
    if (*solved == 1 ? (*lines < 1 || *lines > DailyHistory::kMostLines) : (*lines != 0 || *millis != 0))
        return std::nullopt;
    DailyResult r{*day, *solved == 1, *lines, *millis, {}};
    while (!entry.empty()) {
        const std::size_t semicolon = entry.find(';');
        const std::string_view text = entry.substr(0, semicolon);
        if (!storable(text))
            return std::nullopt;
        r.texts.emplace_back(text);
        if (semicolon == std::string_view::npos)
            break;
        entry.remove_prefix(semicolon + 1);
    }
    // Texts may be missing altogether, but a partial set is refused. An unsolved entry has 0
    // lines, so a single text is enough to refuse it.
    if (!r.texts.empty() && static_cast<int>(r.texts.size()) != r.lines)
        return std::nullopt;
    return r;
}

} // namespace

DailyHistory DailyHistory::parse(std::string_view text, std::vector<std::string>* skipped) {
    DailyHistory h;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        const std::optional<DailyResult> r = parseEntry(entry);
        // A day kept twice keeps its first result: a later one could only be a replay.
        if (r && !h.resultOf(r->day))
            h.m_results.push_back(*r);
        else if (skipped)
            skipped->emplace_back(entry);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // The stored text may hold the days in a different order. Sorting comes after the loop, so
    // which of two equal days is kept depends on their order in the text.
    std::sort(h.m_results.begin(), h.m_results.end(),
              [](const DailyResult& a, const DailyResult& b) { return a.day < b.day; });
    return h;
}

std::string DailyHistory::text() const {
    std::string out;
    for (const DailyResult& r : m_results) {
        if (!out.empty())
            out += ',';
        // The colon after the time is written even when no texts follow, because parseEntry()
        // requires it: an unsolved day 7 gives "7:0:0:0:".
        out += std::to_string(r.day) + ':' + (r.solved ? '1' : '0') + ':' + std::to_string(r.lines) + ':' +
               std::to_string(r.millis) + ':';
        for (std::size_t i = 0; i < r.texts.size(); ++i)
            out += (i > 0 ? ";" : "") + r.texts[i];
    }
    return out;
}

std::optional<DailyResult> DailyHistory::resultOf(std::int64_t day) const {
    const auto it =
        std::find_if(m_results.begin(), m_results.end(), [day](const DailyResult& r) { return r.day == day; });
    if (it == m_results.end())
        return std::nullopt;
    return *it;
}

// With today at 100, a result on any day from 100 to 107 refuses the attempt; one on day 108 is
// taken for a wrong clock and does not.
bool DailyHistory::counts(std::int64_t today) const {
    // Days are far from the ends of 64 bits: no sum here overflows.
    return std::none_of(m_results.begin(), m_results.end(),
                        [today](const DailyResult& r) { return r.day >= today && r.day <= today + kWrongClockDays; });
}

bool DailyHistory::begin(std::int64_t today) {
    if (!counts(today))
        return false;
    const auto at =
        std::find_if(m_results.begin(), m_results.end(), [today](const DailyResult& r) { return r.day > today; });
    // Later days can exist here when they lie beyond the wrong-clock window, so the new result
    // goes before the first of them to keep the order. With none, the position is the end.
    m_results.insert(at, DailyResult{today, false, 0, 0, {}});
    return true;
}

bool DailyHistory::solve(std::int64_t day, const std::vector<std::string>& texts, int millis) {
    if (texts.empty() || texts.size() > static_cast<std::size_t>(kMostLines))
        return false;
    for (DailyResult& r : m_results)
        if (r.day == day && !r.solved) {
            // A negative time becomes 0, since parseEntry() would refuse the entry on the next
            // read. The line count is kept even when the texts are left out.
            r = {day, true, static_cast<int>(texts.size()), std::max(millis, 0), {}};
            // A text the stored form could not keep is left out, and the others with it.
            if (std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return storable(t); }))
                r.texts = texts;
            return true;
        }
    return false;
}

int DailyHistory::currentStreak(std::int64_t today) const {
    // The latest result the clock can vouch for.
    auto last = m_results.rend();
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it)
        if (it->day <= today + kWrongClockDays) {
            last = it;
            break;
        }
    // A day not yet played does not break the streak: with the last result on day 99, today 100
    // still shows the run, and today 101 gives 0.
    if (last == m_results.rend() || today > last->day + 1)
        return 0; // nothing yet, or a day missed since
    int run = 0;
    std::int64_t expected = last->day;
    // Walks back one day at a time and stops at a gap or an unsolved day. Today's attempt, once
    // begun, is itself the latest result, so the streak reads 0 until it is solved.
    for (auto it = last; it != m_results.rend() && it->day == expected && it->solved; ++it, --expected)
        ++run;
    return run;
}

int DailyHistory::bestStreak() const {
    int best = 0;
    int run = 0;
    // Solved days 3, 4, 6, 7 and 8 give runs of 1, 2, 1, 2 and 3, so the best is 3.
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const DailyResult& r = m_results[i];
        if (!r.solved)
            run = 0;
        else if (i > 0 && m_results[i - 1].solved && m_results[i - 1].day + 1 == r.day)
            ++run;
        else
            run = 1;
        best = std::max(best, run);
    }
    return best;
}

int DailyHistory::solved() const {
    return static_cast<int>(
        std::count_if(m_results.begin(), m_results.end(), [](const DailyResult& r) { return r.solved; }));
}

std::optional<int> DailyHistory::averageMillis() const {
    // Summed in 64 bits because the times together can exceed an int; their average cannot. The
    // division drops the fraction of a millisecond.
    std::int64_t sum = 0;
    const int n = solved();
    if (n == 0)
        return std::nullopt;
    for (const DailyResult& r : m_results)
        if (r.solved)
            sum += r.millis;
    return static_cast<int>(sum / n);
}

std::optional<int> DailyHistory::bestMillis() const {
    std::optional<int> best;
    for (const DailyResult& r : m_results)
        if (r.solved && (!best || r.millis < *best))
            best = r.millis;
    return best;
}

std::array<int, DailyHistory::kMostLines> DailyHistory::linesUsed() const {
    std::array<int, kMostLines> counts{};
    // Both parseEntry() and solve() hold a solved result to 1 to 5 lines, so the index stays
    // within 0 to 4.
    for (const DailyResult& r : m_results)
        if (r.solved)
            ++counts[static_cast<std::size_t>(r.lines - 1)];
    return counts;
}

} // namespace screens
