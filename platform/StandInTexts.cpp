#include "platform/StandInTexts.h"

#include "core/TextReplace.h"

namespace platform {
namespace {

StandInTextLookup& installed() {
    static StandInTextLookup lookup;
    return lookup;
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
    return core::replaceAll(standInText(tag, english), "{n}", std::to_string(n));
}

} // namespace platform
