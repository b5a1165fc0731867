#pragma once

#include <cstdint>
#include <span>

// The data of the case mapping without ICU (applib/CaseMapping.h), written into
// CaseMapTable.cpp by tools/casemap from ICU: within the covered ranges, every code point
// that ICU's upper- or lower-casing changes, as ICU maps it by the root rules. For these
// code points the game's ten languages map as the root does; the generator writes no
// table otherwise.
namespace applib::casemaptable {

struct CodeRange {
    char32_t first;
    char32_t last; // inclusive
};

// A code point that maps to one other.
struct SimpleCase {
    std::uint16_t from;
    std::uint16_t to;
};

// A code point that maps to several ("ß" to "SS"), as the UTF-8 of the result.
struct FullCase {
    std::uint16_t from;
    const char* utf8;
};

// Both sorted by from; a code point is in one of them at most.
struct CaseTable {
    std::span<const SimpleCase> simple;
    std::span<const FullCase> full;
};

extern const std::span<const CodeRange> kCoveredRanges; // sorted, disjoint, all below U+10000
extern const CaseTable kUpperCase;
extern const CaseTable kLowerCase;

} // namespace applib::casemaptable
