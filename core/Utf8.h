#pragma once

#include <string>

namespace core {

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF; the caller keeps
// surrogates out).
void appendUtf8(std::string& out, char32_t c);

} // namespace core
