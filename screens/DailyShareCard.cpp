/*
 * Turns the player's lines into marks, and marks into the text to share. marks() reads each line
 * as two operands and a result and looks for each result among the operands of later lines; text()
 * joins the words and the day with clock() and symbols(). No state is kept between calls, and
 * text() receives only marks, not the lines themselves.
 */
#include "screens/DailyShareCard.h"

#include <charconv>
#include <optional>

namespace screens {
namespace {

struct Line {
    int value1 = 0;
    int value2 = 0;
    int result = 0;
};

std::optional<int> number(std::string_view t) {
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc{} || end != t.data() + t.size() || t.empty())
        return std::nullopt;
    return v;
}

// "a s b = r", blank-separated as Operation::ToString writes it.
std::optional<Line> read(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        // A blank at position 0 is a leading or repeated one; it is dropped without adding an
        // empty word, which would upset the count of five.
        if (blank != 0)
            words.push_back(text.substr(0, blank));
        if (blank == std::string_view::npos)
            break;
        text.remove_prefix(blank + 1);
    }
    // The sign in words[1] is not examined, as the marks depend only on the values.
    if (words.size() != 5 || words[3] != "=")
        return std::nullopt;
    const auto a = number(words[0]);
    const auto b = number(words[2]);
    const auto r = number(words[4]);
    if (!a || !b || !r)
        return std::nullopt;
    return Line{*a, *b, *r};
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

} // namespace

std::vector<DailyShareCard::Mark> DailyShareCard::marks(const std::vector<std::string>& lines, int target) {
    std::vector<std::optional<Line>> readLines;
    readLines.reserve(lines.size());
    for (const std::string& l : lines)
        readLines.push_back(read(l));
    std::vector<Mark> out(lines.size(), Mark::Unused);
    // Two flags per line, at 2j for the first operand and 2j + 1 for the second, so that one
    // operand serves only one result. If two lines both give 8, a later "8 * 8 = 64" makes both
    // Used, but "8 + 5 = 13" only the earlier.
    std::vector<char> operandTaken(lines.size() * 2, 0);
    for (std::size_t i = 0; i < readLines.size(); ++i) {
        if (!readLines[i])
            continue;
        // Checked before the search, so a line that reaches the target claims no operand, even if
        // a later line has one of that value.
        if (readLines[i]->result == target) {
            out[i] = Mark::Reached;
            continue;
        }
        for (std::size_t j = i + 1; j < readLines.size() && out[i] == Mark::Unused; ++j) {
            if (!readLines[j])
                continue;
            for (int side = 0; side < 2; ++side) {
                const int operand = side == 0 ? readLines[j]->value1 : readLines[j]->value2;
                char& taken = operandTaken[j * 2 + static_cast<std::size_t>(side)];
                if (!taken && operand == readLines[i]->result) {
                    taken = 1;
                    out[i] = Mark::Used;
                    // Leaves only the loop over the two sides; the loop over later lines ends
                    // through its own test of out[i].
                    break;
                }
            }
        }
    }
    return out;
}

std::string DailyShareCard::symbols(const std::vector<Mark>& marks) {
    std::string out;
    for (Mark m : marks) {
        switch (m) {
        case Mark::Reached: out += "\U0001F7E9"; break; // green square
        case Mark::Used: out += "\U0001F7E8"; break; // yellow square
        case Mark::Unused: out += "\u2B1C"; break; // white square
        }
    }
    return out;
}

std::string DailyShareCard::clock(int millis) {
    // Negative times read 0:00 and part seconds are cut, not rounded: 59999 gives 0:59 and 3725000
    // gives 1:02:05.
    const int seconds = millis > 0 ? millis / 1000 : 0;
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    if (h > 0)
        return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
    return std::to_string(m) + ":" + twoDigits(s);
}

std::string DailyShareCard::text(const Words& words, std::int64_t day, bool solved, const std::vector<Mark>& marks,
                                 int millis) {
    std::string out = words.product + " \u00B7 " + words.title + " #" + std::to_string(day) + "\n";
    // The number of lines is the number of marks, so a line that could not be read is counted too.
    if (solved)
        out += words.solved + " \u00B7 " + words.linesUsed + ": " + std::to_string(marks.size()) + " \u00B7 " +
               words.time + ": " + clock(millis);
    else
        out += words.notSolved;
    const std::string row = symbols(marks);
    // Without marks the card ends after the second line, with no trailing line break.
    if (!row.empty())
        out += "\n" + row;
    return out;
}

} // namespace screens
