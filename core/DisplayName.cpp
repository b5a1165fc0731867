/*
 * Turns raw player text into a storable name in one left-to-right pass, or gives the reason for
 * refusing it. Each decoded code point is sorted into a kind by a range table, and the kind
 * decides whether it is copied, folded into a pending blank or ends the pass with a refusal.
 * Nothing is kept between calls, and a refusal returns no partial name.
 */
#include "core/DisplayName.h"

#include "core/Utf8.h"

#include <array>
#include <cstdio>
#include <utility>

namespace core {
namespace {

// 24 code points at 4 bytes use all 96 bytes, so raising the first limit alone stops the build.
static_assert(kMaxNameCodePoints * 4 <= kMaxNameBytes, "the longest name in code points must fit the byte budget");

enum class Kind { Visible, Blank, Control, Bidi, Invisible, PrivateUse, Noncharacter, Special };

struct Range {
    char32_t first;
    char32_t last;
    Kind kind;
};

// Searched in order, the first range holding a code point gives its kind; the bidi controls
// come before the default-ignorable ranges that hold them too.
constexpr std::array kRanges{
    // Unicode's space separators (general category Zs).
    Range{0x0020, 0x0020, Kind::Blank},
    Range{0x00A0, 0x00A0, Kind::Blank},
    Range{0x1680, 0x1680, Kind::Blank},
    Range{0x2000, 0x200A, Kind::Blank},
    Range{0x202F, 0x202F, Kind::Blank},
    Range{0x205F, 0x205F, Kind::Blank},
    Range{0x3000, 0x3000, Kind::Blank},

    Range{0x0000, 0x001F, Kind::Control},
    Range{0x007F, 0x009F, Kind::Control},
    Range{0x2028, 0x2029, Kind::Control},

    Range{0x061C, 0x061C, Kind::Bidi},
    Range{0x200E, 0x200F, Kind::Bidi},
    Range{0x202A, 0x202E, Kind::Bidi},
    Range{0x2066, 0x2069, Kind::Bidi},

    // Default_Ignorable_Code_Point, Unicode 15.
    Range{0x00AD, 0x00AD, Kind::Invisible},
    Range{0x034F, 0x034F, Kind::Invisible},
    Range{0x115F, 0x1160, Kind::Invisible},
    Range{0x17B4, 0x17B5, Kind::Invisible},
    Range{0x180B, 0x180F, Kind::Invisible},
    Range{0x200B, 0x200D, Kind::Invisible},
    Range{0x2060, 0x206F, Kind::Invisible},
    Range{0x3164, 0x3164, Kind::Invisible},
    Range{0xFE00, 0xFE0F, Kind::Invisible},
    Range{0xFEFF, 0xFEFF, Kind::Invisible},
    Range{0xFFA0, 0xFFA0, Kind::Invisible},
    Range{0xFFF0, 0xFFF8, Kind::Invisible},
    Range{0x1BCA0, 0x1BCA3, Kind::Invisible},
    Range{0x1D173, 0x1D17A, Kind::Invisible},
    Range{0xE0000, 0xE0FFF, Kind::Invisible},

    Range{0xE000, 0xF8FF, Kind::PrivateUse},
    Range{0xF0000, 0xFFFFD, Kind::PrivateUse},
    Range{0x100000, 0x10FFFD, Kind::PrivateUse},

    Range{0xFDD0, 0xFDEF, Kind::Noncharacter},

    Range{0xFFF9, 0xFFFD, Kind::Special},
};

// U+2066 lies in both a Bidi and an Invisible range and comes out as Bidi, because the earlier row
// wins. A code point in no row, such as U+0041, counts as Visible.
Kind kindOf(char32_t c) {
    // The last two code points of every plane.
    if ((c & 0xFFFE) == 0xFFFE)
        return Kind::Noncharacter;
    for (const Range& range : kRanges)
        if (c >= range.first && c <= range.last)
            return range.kind;
    return Kind::Visible;
}

// Null means the kind is acceptable. The switch has no default, so compilers that check enum
// switches can warn when a new kind is not handled.
const char* refusal(Kind kind) {
    switch (kind) {
    case Kind::Control: return "control character";
    case Kind::Bidi: return "bidirectional control";
    case Kind::Invisible: return "invisible character";
    case Kind::PrivateUse: return "private-use character";
    case Kind::Noncharacter: return "noncharacter";
    case Kind::Special: return "special character";
    case Kind::Visible:
    case Kind::Blank: break;
    }
    return nullptr;
}

std::optional<std::string> refuse(std::string* why, std::string reason) {
    if (why)
        *why = std::move(reason);
    return std::nullopt;
}

} // namespace

std::optional<std::string> cleanDisplayName(std::string_view raw, std::string* why) {
    std::string name;
    std::size_t codePoints = 0;
    bool blankPending = false;
    for (std::size_t at = 0; at < raw.size();) {
        char32_t c = 0;
        const std::size_t length = core::decodeUtf8(raw.substr(at), c);
        if (length == 0)
            return refuse(why, "not valid UTF-8 at byte " + std::to_string(at));
        // The loop header has no increment, so this must come before the continue below or a blank
        // would be decoded forever.
        at += length;
        const Kind kind = kindOf(c);
        if (kind == Kind::Blank) {
            // Leading blanks never start a run, and a trailing run is never written.
            blankPending = !name.empty();
            continue;
        }
        if (const char* reason = refusal(kind)) {
            // The longest text, " U+10FFFF", takes 10 bytes with its terminator, so 16 are enough.
            std::array<char, 16> hex{};
            std::snprintf(hex.data(), hex.size(), " U+%04X", static_cast<unsigned>(c));
            return refuse(why, reason + std::string(hex.data()));
        }
        // A pending blank is counted with the character that follows it. After 23 code points, a
        // blank and a letter make 25 and are refused, while 24 letters followed only by blanks
        // pass.
        codePoints += blankPending ? 2 : 1;
        // Stops reading at once: a long raw text costs no more than a name does.
        if (codePoints > kMaxNameCodePoints)
            return refuse(why, "longer than " + std::to_string(kMaxNameCodePoints) + " characters");
        if (blankPending)
            name += ' ';
        blankPending = false;
        core::appendUtf8(name, c);
    }
    // Reached with an empty name when the input was empty or held only blanks.
    if (name.empty())
        return refuse(why, "no visible character");
    return name;
}

} // namespace core
