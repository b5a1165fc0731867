/*
 * Keeps the installed text lookup and number format in function-local statics, so they exist on
 * first use whatever the order in which files initialise. Each request tests its function first,
 * because calling an empty std::function throws.
 */
#include "platform/StandInTexts.h"

#include "core/TextLines.h"
#include "core/TextReplace.h"

namespace platform {
namespace {

StandInTextLookup& installed() {
    static StandInTextLookup lookup;
    return lookup;
}

StandInNumberFormat& installedFormat() {
    static StandInNumberFormat format;
    return format;
}

} // namespace

void setStandInTextLookup(StandInTextLookup lookup) { installed() = std::move(lookup); }

std::string standInText(std::string_view tag, std::string_view english) {
    if (const StandInTextLookup& lookup = installed()) {
        std::string found = lookup(tag);
        if (!found.empty() && found != tag)
            return found;
    }
    return std::string(english);
}

std::string standInText(std::string_view tag, std::string_view english, long long n) {
    // The number goes in after the lookup, so a translation can put "{n}" wherever its grammar
    // needs it; n itself is written without digit grouping.
    return core::replaceAll(standInText(tag, english), "{n}", std::to_string(n));
}

void setStandInNumberFormat(StandInNumberFormat format) { installedFormat() = std::move(format); }

std::string standInNumber(long long value) {
    if (const StandInNumberFormat& format = installedFormat())
        return format(value);
    return core::groupDigits(value, ',');
}

} // namespace platform
