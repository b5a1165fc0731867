/*
 * Finds a language code by scanning a small fixed table and returns a view of the sign stored
 * there; the views point into string literals, so they stay valid for the whole run.
 */
#include "screens/DecimalSignTable.h"

#include <algorithm>
#include <cctype>

namespace screens {
namespace {

struct LanguageSign {
    std::string_view idioma;
    std::string_view sign;
};

const LanguageSign kSigns[] = {
    {"ca", ","}, {"de", ","}, {"en", "."}, {"es", ","}, {"fr", ","},
    {"hu", ","}, {"it", ","}, {"nl", ","}, {"pt", ","}, {"ru", ","},
};

bool sameCode(std::string_view a, std::string_view b) {
    // Given both end iterators, std::equal also compares lengths, so "es" does not match "esp".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for a negative char, hence the casts to unsigned char.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view decimalSignByTable(std::string_view idioma) {
    for (const LanguageSign& entry : kSigns)
        if (sameCode(entry.idioma, idioma))
            return entry.sign;
    return ".";
}

} // namespace screens
