#include "applib/CaseMapping.h"

#include "applib/CaseMapTable.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstddef>

namespace applib {
namespace {

using casemaptable::CaseTable;

// The length of the well-formed UTF-8 sequence at the start of bytes (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF),
// or 0 when the first byte starts none.
std::size_t sequenceLength(std::string_view bytes, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    if (byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    return length;
}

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
        const std::size_t length = sequenceLength(text, c);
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
