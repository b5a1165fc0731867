/*
 * Pins down what core::cleanDisplayName accepts, how it rewrites blanks, and the exact reason it
 * gives for a refusal. Accepted names go through expectAccepted, which checks the cleaned text,
 * the byte limit and that no reason was written. Refused names come from tables whose entries
 * carry the reason text, so rewording a message in the cleaner means changing it here too. The
 * cases share no state and can run in any order.
 */
#include "core/DisplayName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Owns its strings because many cases are built at run time from repeat(); a view would be left
// pointing at a destroyed temporary.
struct AcceptedCase {
    const char* why;
    std::string raw;
    std::string name;
};

void expectAccepted(const AcceptedCase& test) {
    // A marker rather than an empty string, so that the check below notices even a success that
    // clears the reason.
    std::string why = "left alone";
    const std::optional<std::string> name = core::cleanDisplayName(test.raw, &why);
    // Leaves only this helper when it fails, before the empty optional is dereferenced; the
    // caller's loop goes on to its next case.
    ASSERT_TRUE(name) << test.why << ": " << why;
    EXPECT_EQ(*name, test.name) << test.why;
    EXPECT_EQ(why, "left alone") << test.why;
    EXPECT_LE(name->size(), core::kMaxNameBytes) << test.why;
}

// Words of the game's own translation table, one or two from each of its ten languages,
// and names in scripts players write the world over.
TEST(DisplayNameTest, NamesInEveryLanguagePassUnchanged) {
    struct Name {
        const char* language;
        const char* name;
    };
    const Name kNames[] = {
        {"en", "Best result"},
        {"es", "Puntuación"},
        {"es", "Aún sin clasificar"},
        {"fr", "Meilleur résultat"},
        {"pt", "Classificação geral"},
        {"it", "Miglior risultato"},
        {"de", "Rückgängig"},
        {"de", "Alles löschen"},
        {"hu", "Összegyűjtött pontok"},
        {"ca", "Esborra-ho tot"},
        {"ca", "Inicia la sessió"},
        {"ru", "Лучший результат"},
        {"nl", "Ongedaan maken"},
        {"zh", "王小明"},
        {"ja", "さくら 桜"},
        {"ko", "김민준"},
        {"ar", "محمد علي"},
        {"he", "דוד כהן"},
        {"el", "Ελένη"},
        {"hi, with combining vowel signs", "देवनागरी"},
        {"th", "สมชาย"},
        {"an emoji", "Ana 🎯"},
        {"an emoji with its skin-tone modifier", "👍🏽"},
        {"ASCII punctuation and digits", "O'Brien-Smith_2"},
    };
    // The same text is both input and expected result, so a name here may hold only single ASCII
    // spaces, and none at its ends.
    for (const Name& test : kNames)
        expectAccepted({test.language, test.name, test.name});
}

TEST(DisplayNameTest, BlanksTrimmedAtBothEndsAndInnerRunsCollapsed) {
    // A run of blanks becomes one ASCII space whichever blanks it held, and a single ideographic
    // space is replaced as well. The last case has 2003 code points before cleaning and 3 after,
    // so it fails if the length limit is applied to the raw text.
    const AcceptedCase kCases[] = {
        {"ASCII spaces at both ends", "  Ana  ", "Ana"},
        {"no-break space and ideographic space at the ends", "\u00A0Ana\u3000", "Ana"},
        {"a run of ASCII spaces inside", "Ana   Maria", "Ana Maria"},
        {"a run of mixed blanks inside", "Ana\u00A0\u2003 \u202FMaria", "Ana Maria"},
        {"one Unicode blank inside becomes an ASCII space", "王\u3000小明", "王 小明"},
        {"every run in a name", " a  b\u2009\u2009c ", "a b c"},
        {"a long run of blanks around a short name", repeat(" ", 1000) + "Ana" + repeat("\u3000", 1000), "Ana"},
    };
    for (const AcceptedCase& test : kCases)
        expectAccepted(test);
}

TEST(DisplayNameTest, LengthCountsCodePointsAfterCleaning) {
    // The limit is 24 code points whatever their width: 24 emoji of four bytes each take exactly
    // 96 bytes. In the last case the raw text has 1 + 11 * 4 + 2 = 47 code points, but cleaning
    // leaves 1 + 11 * 2 = 23.
    const AcceptedCase kAccepted[] = {
        {"24 ASCII letters", repeat("a", 24), repeat("a", 24)},
        {"24 two-byte letters", repeat("ж", 24), repeat("ж", 24)},
        {"24 three-byte letters", repeat("桜", 24), repeat("桜", 24)},
        {"24 four-byte emoji fill the 96 bytes", repeat("🎯", 24), repeat("🎯", 24)},
        {"trimmed blanks do not count", "   " + repeat("a", 24) + "\u3000\u3000", repeat("a", 24)},
        {"an inner run counts as one", "a" + repeat("   b", 11) + "  ", "a" + repeat(" b", 11)},
    };
    for (const AcceptedCase& test : kAccepted)
        expectAccepted(test);

    // Inner spaces that survive cleaning do count: "a" followed by twelve times " b" is 1 + 12 * 2
    // = 25, one too many, though only 13 of them are letters.
    const std::string kTooLong[] = {
        repeat("a", 25), repeat("ж", 25), repeat("🎯", 25), "a" + repeat(" b", 12), repeat("a", 24) + " b",
    };
    for (const std::string& raw : kTooLong) {
        // Fresh for each name, so a reason left by the previous one cannot satisfy the check.
        std::string why;
        EXPECT_EQ(core::cleanDisplayName(raw, &why), std::nullopt) << raw;
        EXPECT_EQ(why, "longer than 24 characters") << raw;
    }
}

// Views suffice here because the literals last for the whole program. The sv suffix also keeps the
// length, so "Ana\0Maria" stays nine bytes instead of ending at the NUL.
struct RefusedCase {
    const char* why;
    std::string_view raw;
    const char* reason;
};

// Byte positions count from zero and name the start of the bad sequence, not where it breaks off:
// in "Ana\xE2\x82" the cut sequence begins at byte 3. Code points are written with at least four
// hexadecimal digits. A newline at the end is refused, not trimmed like a blank, and a joined
// emoji is refused for its first U+200D although the emoji around it are acceptable.
const RefusedCase kRefused[] = {
    {"nothing", ""sv, "no visible character"},
    {"blanks only", " \u00A0\u3000 "sv, "no visible character"},

    {"an overlong slash", "a\xC0\xAF"sv, "not valid UTF-8 at byte 1"},
    {"a three-byte overlong slash", "\xE0\x80\xAF"sv, "not valid UTF-8 at byte 0"},
    {"an encoded surrogate", "Ana\xED\xA0\x80"sv, "not valid UTF-8 at byte 3"},
    {"a lone continuation byte", "\x80Zoe"sv, "not valid UTF-8 at byte 0"},
    {"a sequence cut short at the end", "Ana\xE2\x82"sv, "not valid UTF-8 at byte 3"},
    {"above U+10FFFF", "\xF4\x90\x80\x80"sv, "not valid UTF-8 at byte 0"},
    {"Latin-1 sent as it is", "Jos\xE9"sv, "not valid UTF-8 at byte 3"},

    {"a tab", "Ana\tMaria"sv, "control character U+0009"},
    {"a newline at the end", "Ana\n"sv, "control character U+000A"},
    {"a NUL inside", "Ana\0Maria"sv, "control character U+0000"},
    {"a terminal escape", "\x1B[31mRed"sv, "control character U+001B"},
    {"DEL", "Ana\x7F"sv, "control character U+007F"},
    {"C1 next line", "Ana\xC2\x85"sv, "control character U+0085"},
    {"line separator", "Ana\u2028Maria"sv, "control character U+2028"},

    {"right-to-left override", "\u202Enimda"sv, "bidirectional control U+202E"},
    {"first-strong isolate", "\u2068Ana"sv, "bidirectional control U+2068"},
    {"pop directional isolate", "Ana\u2069"sv, "bidirectional control U+2069"},
    {"right-to-left mark", "Ana\u200F"sv, "bidirectional control U+200F"},
    {"Arabic letter mark", "\u061C\u0645"sv, "bidirectional control U+061C"},

    {"zero-width space", "Ana\u200B"sv, "invisible character U+200B"},
    {"zero-width joiner between emoji", "👨\u200D👩\u200D👧"sv, "invisible character U+200D"},
    {"zero-width non-joiner", "Ana\u200CMaria"sv, "invisible character U+200C"},
    {"word joiner", "Ana\u2060"sv, "invisible character U+2060"},
    {"invisible plus", "a\u2064b"sv, "invisible character U+2064"},
    {"byte order mark first", "\uFEFFAna"sv, "invisible character U+FEFF"},
    {"Mongolian vowel separator", "Ana\u180E"sv, "invisible character U+180E"},
    {"soft hyphen", "An\u00ADa"sv, "invisible character U+00AD"},
    {"Hangul filler alone, which looks blank", "\u3164"sv, "invisible character U+3164"},
    {"emoji with a variation selector", "\u2764\uFE0F"sv, "invisible character U+FE0F"},
    {"tag letter", "Ana\U000E0041"sv, "invisible character U+E0041"},

    {"private use in the BMP", "Ana\uE000"sv, "private-use character U+E000"},
    {"private use in plane 15", "\U000F0000"sv, "private-use character U+F0000"},
    {"last private-use code point", "\U0010FFFD"sv, "private-use character U+10FFFD"},

    {"noncharacter U+FDD0", "\uFDD0"sv, "noncharacter U+FDD0"},
    {"noncharacter U+FFFE", "Ana\uFFFE"sv, "noncharacter U+FFFE"},
    {"noncharacter at the end of plane 1", "\U0001FFFF"sv, "noncharacter U+1FFFF"},
    {"last code point", "\U0010FFFF"sv, "noncharacter U+10FFFF"},

    {"interlinear annotation anchor", "\uFFF9Ana"sv, "special character U+FFF9"},
    {"object replacement character", "Ana\uFFFC"sv, "special character U+FFFC"},
    {"replacement character", "Jos\uFFFD"sv, "special character U+FFFD"},
};

// Compares the whole reason, including the position or code point, so finding the right class at
// the wrong character still fails.
TEST(DisplayNameTest, RefusedWithTheReason) {
    for (const RefusedCase& test : kRefused) {
        std::string why;
        EXPECT_EQ(core::cleanDisplayName(test.raw, &why), std::nullopt) << test.why;
        EXPECT_EQ(why, test.reason) << test.why;
    }
}

// Covers both outcomes, since a refusal has a reason to report and must cope with having nowhere
// to write it.
TEST(DisplayNameTest, WhyMayBeNull) {
    EXPECT_EQ(core::cleanDisplayName(" Ana ", nullptr), "Ana");
    EXPECT_EQ(core::cleanDisplayName("Ana\u200D", nullptr), std::nullopt);
}

} // namespace
