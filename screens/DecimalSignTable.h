#pragma once

#include <string_view>

namespace screens {

// The decimal sign of each of the game's ten languages as ICU's symbols give it (CLDR's
// data), for a build without ICU: "." for "en", "," for the other nine, "." for any other
// code. Language codes match without ASCII letter case, as ICU reads them.
[[nodiscard]] std::string_view decimalSignByTable(std::string_view idioma);

} // namespace screens
