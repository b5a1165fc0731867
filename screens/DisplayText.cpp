/*
 * Turns operation codes, operation lines and times into the text put before the player. The
 * decimal sign comes from ICU or from decimalSignByTable, as TARGETSIX_ICU selects at build time.
 * The seconds method does no language lookup of its own: its caller passes the sign in.
 */
#include "screens/DisplayText.h"

#include "applib/Idioma.h"
#include "core/TextReplace.h"
#include "puzzle/Params.h"
#include "screens/DecimalSignTable.h"

#ifndef TARGETSIX_ICU
#error "TARGETSIX_ICU must be 1 or 0 (applib/CMakeLists.txt)"
#endif
#if TARGETSIX_ICU
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#endif

#include <cmath>

namespace screens {

std::string_view DisplayText::sign(int code) {
    switch (code) {
    case puzzle::Params::ADDITION: return "+";
    case puzzle::Params::SUBSTACTION: return "-";
    case puzzle::Params::MULTIPLICATION: return "\u00D7";
    case puzzle::Params::DIVISION: return "\u00F7";
    default: return {};
    }
}

std::string DisplayText::lines(std::string_view text) {
    return core::replaceAll(core::replaceAll(text, " * ", " \u00D7 "), " / ", " \u00F7 ");
}

std::string DisplayText::decimalSign(const std::string& idioma) {
#if TARGETSIX_ICU
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(idioma.c_str());
    // A code with no language part ends here, before any symbols are loaded.
    if (locale.isBogus() || std::string_view(locale.getLanguage()).empty())
        return ".";
    const icu::DecimalFormatSymbols symbols(locale, status);
    // ICU's warnings, such as a fallback to default data, do not count as failures, so their
    // symbols are still used.
    if (U_FAILURE(status))
        return ".";
    std::string separator;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
    return separator.empty() ? "." : separator;
#else
    return std::string(decimalSignByTable(idioma));
#endif
}

std::string DisplayText::decimalSign() { return decimalSign(applib::Idioma::getIdioma()); }

std::string DisplayText::seconds(double seconds, std::string_view decimalSign) {
    // Rounding to whole hundredths before the split lets a carry reach the seconds: 59.996 becomes
    // 6000 and reads 60.00, not 59.100.
    const long long hundredths = seconds > 0 ? std::llround(seconds * 100) : 0;
    const long long fraction = hundredths % 100;
    // The fraction is padded to two digits: 5.07 gives 507, so 5 and 7, and would read 5.7 without
    // the zero.
    return std::to_string(hundredths / 100) + std::string(decimalSign) + (fraction < 10 ? "0" : "") +
           std::to_string(fraction) + "\"";
}

} // namespace screens
