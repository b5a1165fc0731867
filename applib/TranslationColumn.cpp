/*
 * Extracts one language from a tab-separated translation table. The header line gives the column
 * number, and each later line then yields its tag and the field in that column.
 */
#include "applib/TranslationColumn.h"

#include "core/TextLines.h"

namespace applib {
namespace {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

int getPosicioIdioma(std::string_view header, std::string_view idioma) {
    const auto fields = core::splitFields(header, '\t');
    const std::string wanted = lowerAscii(idioma);
    // Starts at 1 because field 0 holds the tags: in a header "tag, es, fr" split at tabs, "FR"
    // gives 2.
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (lowerAscii(fields[i]) == wanted)
            return static_cast<int>(i);
    return 1;
}

std::vector<Translation> readTranslationColumn(std::string_view table, std::string_view idioma) {
    std::vector<Translation> column;
    const std::vector<std::string> lines = core::splitLines(table);
    if (lines.empty())
        return column;
    const auto col = static_cast<std::size_t>(getPosicioIdioma(lines.front(), idioma));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = core::splitFields(lines[i], '\t');
        // A line too short for the column is skipped, not added as an empty text. As col is at
        // least 1, fields[0] exists whenever this test passes.
        if (col < fields.size())
            column.push_back({std::string(core::trim(fields[0])), std::string(fields[col])});
    }
    return column;
}

} // namespace applib
