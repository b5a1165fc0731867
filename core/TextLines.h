#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Splits text as a standard line reader does: a line ends at LF, CR or CR LF, and a line
// ending at the very end of the text adds no empty line. Empty lines in between count.
std::vector<std::string> splitLines(std::string_view text);

// Every occurrence of sep separates, so adjacent separators enclose an empty field.
std::vector<std::string_view> splitFields(std::string_view text, char sep);

// text without the ASCII white space (space, tab, CR, LF, VT, FF) at either end.
std::string_view trim(std::string_view text);

// A decimal 32-bit integer: optional surrounding blanks, an optional sign, digits.
// Empty when the text is anything else or out of range.
std::optional<int> parseInt32(std::string_view text);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hexDigit(char c);

// The decimal digits of value in groups of three from the right, separator between the
// groups, after a minus sign for a negative value (the most negative one included).
std::string groupDigits(long long value, char separator);

} // namespace core
