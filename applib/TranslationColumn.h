#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace applib {

struct Translation {
    std::string tag; // the line's first field, ASCII white space trimmed
    std::string text; // the language's field as written ("<br>" still in it)
};

// The column of idioma in the table's header line of tab-separated language codes,
// compared without ASCII case; 1 when no cell after the first names it.
int getPosicioIdioma(std::string_view header, std::string_view idioma);

// One language's texts from the tab-separated table: a header line, then one tag per line.
// Lines ending at LF, CR or CR LF; a line without the column gives nothing. In line
// order, so applying them in turn lets a later line of the same tag win.
std::vector<Translation> readTranslationColumn(std::string_view table, std::string_view idioma);

} // namespace applib
