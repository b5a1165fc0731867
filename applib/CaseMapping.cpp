#include "applib/CaseMapping.h"

#include "applib/CaseMapTable.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstddef>

namespace applib {
namespace {

using casemaptable::CaseTable;

// Appends what the table maps c to; false when c is not in it.
bool appendMapped(std::string& out, char32_t c, const CaseTable& table) {
    if (c > 0xFFFF)
        return false;
    const auto from = static_cast<std::uint16_t>(c);
    const auto full = std::lower_bound(table.full.begin(), table.full.end(), from,
                                       [](const auto& entry, std::uint16_t key) { return entry.from < key; });
    if (full != table.full.end() && full->from == from) {
        out += full->utf8;
        return true;
    }
    const auto simple = std::lower_bound(table.simple.begin(), table.simple.end(), from,
                                         [](const auto& entry, std::uint16_t key) { return entry.from < key; });
    if (simple != table.simple.end() && simple->from == from) {
        core::appendUtf8(out, simple->to);
        return true;
    }
    return false;
}

std::string mapByTable(std::string_view text, const CaseTable& table) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = core::decodeUtf8(text, c);
        // An ill-formed byte goes out as it came; the next byte starts afresh, which keeps
        // every ill-formed run unchanged whatever ICU counts as one.
        const std::size_t taken = length == 0 ? 1 : length;
        if (length == 0 || !appendMapped(out, c, table))
            out.append(text.substr(0, taken));
        text.remove_prefix(taken);
    }
    return out;
}

} // namespace

std::string toUpperByTable(std::string_view text) { return mapByTable(text, casemaptable::kUpperCase); }

std::string toLowerByTable(std::string_view text) { return mapByTable(text, casemaptable::kLowerCase); }

} // namespace applib
