#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Plain readings of the game's text formats, written from their documentation with
// nothing shared with the readers under test, as oracles for the fuzz targets.
namespace fuzz {

inline bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A decimal 32-bit integer: ASCII white space around it, one optional sign, one digit or more.
inline std::optional<std::int32_t> plainDecimal(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{1} << 32)
            magnitude = std::int64_t{1} << 32; // already out of range; stays so
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The ';'-field number index (0-based) of text, or nothing when it has fewer fields.
inline std::optional<std::string_view> nthField(std::string_view text, char sep, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos)
            return std::nullopt;
        start = at + 1;
    }
    const std::size_t end = text.find(sep, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A problem line: "LEVEL TAG T;n1;n2;n3;n4;n5;n6;SOLUTION". The numbers are the third
// blank-separated field; the solution is the eighth ';'-field of the whole line.
struct PlainProblem {
    std::array<std::int32_t, 7> values{}; // target, then the six numbers
    std::optional<std::string> solution;
};

inline std::optional<PlainProblem> plainProblem(std::string_view line) {
    const auto numbers = nthField(line, ' ', 2);
    if (!numbers)
        return std::nullopt;
    PlainProblem p;
    for (int i = 0; i < 7; ++i) {
        const auto field = nthField(*numbers, ';', i);
        if (!field)
            return std::nullopt;
        const auto value = plainDecimal(*field);
        if (!value)
            return std::nullopt;
        p.values[static_cast<std::size_t>(i)] = *value;
    }
    if (const auto solution = nthField(line, ';', 7))
        p.solution = std::string(*solution);
    return p;
}

} // namespace fuzz
