#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace core {

// std::from_chars for every arithmetic type. The browser build's libc++ parses no
// floating point with from_chars, so there the C library's strtod reads the number, held
// to from_chars's grammar: no leading blanks or '+', no hexadecimal prefix ("0x1" reads
// as 0, stopping at 'x'), out of range is result_out_of_range. Its only locale is "C".
template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if constexpr (std::is_floating_point_v<T>) {
        if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' || *first == '\f' ||
            *first == '\v' || *first == '+')
            return {first, std::errc::invalid_argument};
        const std::string text(first, last);
        const char* at = text.c_str();
        const bool negative = *at == '-';
        const char* digits = at + (negative ? 1 : 0);
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            value = negative ? -T(0) : T(0);
            return {first + (digits - at) + 1, std::errc()};
        }
        if (*digits == ' ' || *digits == '+' || *digits == '-' || *digits == '\0')
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        errno = 0;
        const long double parsed = std::strtold(at, &end);
        if (end == at)
            return {first, std::errc::invalid_argument};
        const char* stop = first + (end - at);
        const T narrowed = static_cast<T>(parsed);
        if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(parsed)))
            return {stop, std::errc::result_out_of_range};
        value = narrowed;
        return {stop, std::errc()};
    } else
#endif
    {
        return std::from_chars(first, last, value);
    }
}

} // namespace core
