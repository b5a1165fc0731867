#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF; the caller keeps
// surrogates out).
void appendUtf8(std::string& out, char32_t c);

// The length of the well-formed UTF-8 sequence at the start of bytes, its code point in
// codePoint; 0 when bytes is empty or starts no well-formed sequence (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequence). codePoint is left alone on 0.
std::size_t decodeUtf8(std::string_view bytes, char32_t& codePoint);

} // namespace core
