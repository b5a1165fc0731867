/*
 * Tests the UTF-8 encoder and decoder against each other, then the decoder alone on malformed
 * bytes. decodeUtf8 returns the number of bytes the first sequence takes, or 0 when there is no
 * well-formed one. The round trip covers valid input and truncation; the table covers overlong
 * forms, surrogates and bad lead or continuation bytes.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Every scalar value read back from the bytes appendUtf8 writes, at the length the
// encoding takes; every proper prefix of those bytes is a truncated sequence.
TEST(Utf8Test, EveryScalarValueReadsBackFromItsEncoding) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string bytes;
        core::appendUtf8(bytes, c);
        const std::size_t expected = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ASSERT_EQ(bytes.size(), expected) << std::hex << static_cast<unsigned>(c);
        char32_t read = 0;
        // The extra "x" shows that decoding stops at the end of the sequence: U+20AC must give 3,
        // not 4.
        ASSERT_EQ(core::decodeUtf8(bytes + "x", read), expected) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(read, c);
        // One-byte encodings have no shorter non-empty prefix, so the loop does not run for them.
        for (std::size_t cut = 1; cut < bytes.size(); ++cut)
            ASSERT_EQ(core::decodeUtf8(std::string_view(bytes).substr(0, cut), read), 0U)
                << std::hex << static_cast<unsigned>(c) << " cut at " << cut;
    }
}

struct IllFormedCase {
    const char* why;
    std::string_view bytes;
};

// The letter A is written \x41 because a plain A after \xC3 would be read as another digit of that
// escape.
const IllFormedCase kIllFormed[] = {
    {"nothing", ""sv},
    {"a lone continuation byte", "\x80"sv},
    {"the last continuation byte", "\xBF"sv},
    {"C0, only ever overlong", "\xC0\x80"sv},
    {"C1, only ever overlong", "\xC1\xBF"sv},
    {"two-byte lead before an ASCII byte", "\xC3\x41"sv},
    {"three-byte overlong of U+07FF", "\xE0\x9F\xBF"sv},
    {"surrogate U+D800", "\xED\xA0\x80"sv},
    {"surrogate U+DFFF", "\xED\xBF\xBF"sv},
    {"three-byte sequence with a bad third byte", "\xE2\x82\x41"sv},
    {"four-byte overlong of U+FFFF", "\xF0\x8F\xBF\xBF"sv},
    {"above U+10FFFF", "\xF4\x90\x80\x80"sv},
    {"F5, only ever above U+10FFFF", "\xF5\x80\x80\x80"sv},
    {"FF", "\xFF"sv},
};

TEST(Utf8Test, IllFormedSequencesReadAsNothing) {
    for (const IllFormedCase& test : kIllFormed) {
        // A preset value shows that a failed read leaves the output untouched.
        char32_t read = U'?';
        EXPECT_EQ(core::decodeUtf8(test.bytes, read), 0U) << test.why;
        EXPECT_EQ(read, U'?') << test.why;
    }
}

} // namespace
