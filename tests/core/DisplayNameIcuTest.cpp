/*
 * Sweeps the whole Unicode range, checking how core::cleanDisplayName treats a name of one code
 * point against ICU's character data. expectedClass turns the properties of a code point into the
 * refusal to expect, and the test encodes that code point, cleans it and compares the two
 * outcomes. Disagreements are counted to the end of the range, so one run shows how far they
 * spread.
 */
#include "core/DisplayName.h"
#include "core/Utf8.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The reason class a name of c alone is refused with, from ICU's character properties;
// empty when the name passes unchanged.
std::string expectedClass(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    const auto type = static_cast<UCharCategory>(u_charType(u));
    if (type == U_SPACE_SEPARATOR)
        return "no visible character";
    if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR)
        return "control character";
    // Has to come before the ignorable check: U+202E, for one, has both properties and is expected
    // under the bidirectional reason.
    if (u_hasBinaryProperty(u, UCHAR_BIDI_CONTROL))
        return "bidirectional control";
    if (u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return "invisible character";
    if (type == U_PRIVATE_USE_CHAR)
        return "private-use character";
    if (u_hasBinaryProperty(u, UCHAR_NONCHARACTER_CODE_POINT))
        return "noncharacter";
    if (c >= 0xFFF9 && c <= 0xFFFD)
        return "special character";
    return {};
}

TEST(DisplayNameIcuTest, EveryCodePointAloneAsItsPropertiesSay) {
    std::size_t differing = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string raw;
        core::appendUtf8(raw, c);
        std::string why;
        const std::optional<std::string> name = core::cleanDisplayName(raw, &why);
        const std::string expected = expectedClass(c);
        // Compared as a prefix, because a reason such as "control character U+0009" ends with the
        // code point.
        const bool agrees = expected.empty() ? name == raw : !name && why.rfind(expected, 0) == 0;
        // Mismatches after the twentieth still count but print nothing.
        if (!agrees && ++differing <= 20) {
            std::array<char, 16> hex{};
            std::snprintf(hex.data(), hex.size(), "U+%04X", static_cast<unsigned>(c));
            ADD_FAILURE() << hex.data() << ": expected " << (expected.empty() ? "accepted" : expected) << ", got "
                          << (name ? "accepted" : why);
        }
    }
    EXPECT_EQ(differing, 0U);
}

} // namespace
