#pragma once

#include <string>
#include <string_view>

namespace applib {

// Full case mapping of UTF-8 text without ICU, from the table that tools/casemap generates
// from ICU (applib/CaseMapTable.h): the same result as ICU's for any text in one of the
// game's ten languages, whose rules equal the root rules for every covered code point, so
// the language is not asked for. A mapping may lengthen the text ("straße" -> "STRASSE").
// Code points outside the table's ranges (Basic Latin to Cyrillic Supplement, Latin
// Extended Additional, Alphabetic Presentation Forms) are left as they are, and so are
// bytes that are not well-formed UTF-8, as ICU leaves them.
// Known debt: a capital sigma lowers to "σ" at the end of a word too (ICU gives "ς"); no
// language of the game is written in Greek.
[[nodiscard]] std::string toUpperByTable(std::string_view text);
[[nodiscard]] std::string toLowerByTable(std::string_view text);

} // namespace applib
