/*
 * Checks both directions of a recovery code: reading what a person typed, and making a new one. A
 * table feeds typed strings to canonicalRecoveryCode, which gives the bare symbols or nothing.
 * Then 200 generated codes are matched against the printed shape and passed through that same
 * reader, so the two functions must agree on the alphabet.
 */
#include "online/RecoveryCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>

namespace {

struct ReadCase {
    const char* why;
    const char* typed;
    std::optional<std::string> read;
};

// Accepted rows share one expected value, so only the typed form varies. A refused row gives
// nothing rather than a repaired code: VW1 leaves 15 symbols, VW1BA makes 17.
const ReadCase kReads[] = {
    {"as shown", "7K2M-9QXZ-04HT-VW1B", "7K2M9QXZ04HTVW1B"},
    {"lower case", "7k2m-9qxz-04ht-vw1b", "7K2M9QXZ04HTVW1B"},
    {"blanks for dashes, and around", "  7K2M 9QXZ 04HT VW1B ", "7K2M9QXZ04HTVW1B"},
    {"no separators", "7K2M9QXZ04HTVW1B", "7K2M9QXZ04HTVW1B"},
    {"separators anywhere, doubled", "7K-2M--9QXZ04\tHTVW 1B", "7K2M9QXZ04HTVW1B"},
    {"O read as 0", "7K2M-9QXZ-O4HT-VW1B", "7K2M9QXZ04HTVW1B"},
    {"I and L read as 1", "7K2M-9QXZ-04HT-VWIB", "7K2M9QXZ04HTVW1B"},
    {"l read as 1", "7K2M-9QXZ-04HT-VWlB", "7K2M9QXZ04HTVW1B"},
    {"o read as 0", "7K2M-9QXZ-o4HT-VW1B", "7K2M9QXZ04HTVW1B"},
    {"U is no symbol", "7K2M-9QXZ-04HT-VWUB", std::nullopt},
    {"a symbol too few", "7K2M-9QXZ-04HT-VW1", std::nullopt},
    {"a symbol too many", "7K2M-9QXZ-04HT-VW1BA", std::nullopt},
    {"punctuation", "7K2M.9QXZ.04HT.VW1B", std::nullopt},
    {"a non-ASCII letter", "7K2M-9QXZ-04HT-VW1\xc3\x89", std::nullopt},
    {"empty", "", std::nullopt},
    {"only separators", " - - ", std::nullopt},
};

TEST(RecoveryCode, ATypedCodeIsReadLenientlyButNeverGuessed) {
    for (const ReadCase& c : kReads)
        EXPECT_EQ(online::canonicalRecoveryCode(c.typed), c.read) << c.why << ": \"" << c.typed << "\"";
}

TEST(RecoveryCode, ANewCodeIsFourGroupsOfFourThatReadBackAsThemselves) {
    // The class holds 10 digits and 22 letters, without I, L, O and U: 32 symbols, 5 bits each, so
    // 16 of them carry 80 bits.
    const std::regex shape("([0-9A-HJKMNP-TV-Z]{4}-){3}[0-9A-HJKMNP-TV-Z]{4}");
    std::set<std::string> seen;
    std::set<char> symbols;
    for (int i = 0; i < 200; ++i) {
        const std::string code = online::makeRecoveryCode();
        ASSERT_TRUE(std::regex_match(code, shape)) << code;
        std::string plain;
        for (const char c : code)
            if (c != '-')
                plain += c;
        EXPECT_EQ(online::canonicalRecoveryCode(code), plain);
        symbols.insert(plain.begin(), plain.end());
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 200U) << "80 random bits do not repeat";
    // 3200 symbols drawn: each of the 32 is missing with a chance of about 1e-43.
    EXPECT_EQ(symbols.size(), 32U) << "every symbol of the alphabet is drawn";
}

} // namespace
