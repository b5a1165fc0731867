#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A cleaned name holds 1 to kMaxNameCodePoints code points; at four bytes at most each,
// it also fits kMaxNameBytes, the budget the store and the boards keep for a name.
inline constexpr std::size_t kMaxNameCodePoints = 24;
inline constexpr std::size_t kMaxNameBytes = 96;

// The name a player asked for, as the boards show it, or nothing with the reason in *why
// (a short English sentence for the client, starting with the reason's class: "not valid
// UTF-8", "control character", "bidirectional control", "invisible character",
// "private-use character", "noncharacter", "special character", "no visible character",
// "longer than"); why may be null and is left alone on success.
//
// Ill-formed UTF-8 is refused: overlong forms, surrogates, truncated sequences, stray
// bytes. Blanks (Unicode's space separators: U+0020, U+00A0, U+3000 ...) are trimmed at
// both ends, and each inner run of them becomes one U+0020.
// Refused anywhere in the name:
// - controls: C0, DEL, C1, and the line and paragraph separators (a name is one line);
// - bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069): they
//   reorder the text around them, the rest of a board row included;
// - every code point Unicode marks default-ignorable (U+00AD, U+180E, U+200B..U+200D,
//   U+2060..U+2064, U+FEFF, Hangul fillers, variation selectors, tags ...): they draw
//   nothing, so "Ana" and "Ana" with one of them inside would look alike on a board. The
//   zero-width joiner is one of them: the emoji it glues together are refused with it, and
//   so are emoji written with a variation selector; a single emoji code point passes. One
//   rule anyone can check beats a partial grammar of emoji sequences;
// - private-use code points and noncharacters: they mean nothing to other players' fonts;
// - U+FFF9..U+FFFD: interlinear annotation, the object mark, and the replacement
//   character, which means the client sent bytes it could not read.
// Other code points are taken as they come: there is no table of assigned code points and
// no normalisation, so "é" precomposed and "é" decomposed stay different names.
std::optional<std::string> cleanDisplayName(std::string_view raw, std::string* why);

} // namespace core
