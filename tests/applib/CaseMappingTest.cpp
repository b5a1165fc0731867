#include "IdiomaFixture.h"
#include "core/Utf8.h"

#include "applib/CaseMapTable.h"
#include "applib/CaseMapping.h"
#include "applib/TranslationColumn.h"
#include "core/TextReplace.h"
#include "engine/Resources.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The case mapping without ICU (the web build's) held against ICU's, which Idioma uses in
// this build: both must give the same bytes for every text of the game, in its language.
namespace {

using applib::Idioma;
using namespace std::string_view_literals;

const char* const kLanguages[] = {Idioma::SPANISH, Idioma::ENGLISH,    Idioma::CATALAN, Idioma::FRENCH,  Idioma::GERMAN,
                                  Idioma::ITALIAN, Idioma::PORTUGUESE, Idioma::RUSSIAN, Idioma::HUNGARY, Idioma::DUTCH};

std::string utf8Of(char32_t c) {
    std::string out;
    core::appendUtf8(out, c);
    return out;
}

class CaseMappingTest : public IdiomaFixture {};

TEST_F(CaseMappingTest, EveryTextOfTheTableInItsOwnLanguage) {
    const std::optional<std::string> table = engine::Resources::findText("string");
    ASSERT_TRUE(table) << "the shipped table \"string\"";
    for (const char* language : kLanguages) {
        Idioma::saveIdioma(language);
        const std::vector<applib::Translation> column = applib::readTranslationColumn(*table, language);
        ASSERT_FALSE(column.empty()) << language;
        for (const applib::Translation& entry : column) {
            // As getText hands it over: the line-break marker is gone before the mapping.
            const std::string text = core::replaceAll(entry.text, "<br>", "\n");
            EXPECT_EQ(applib::toUpperByTable(text), Idioma::toUpper(text)) << language << " " << entry.tag;
            EXPECT_EQ(applib::toLowerByTable(text), Idioma::toLower(text)) << language << " " << entry.tag;
        }
    }
}

// A regenerated table that differs from ICU's mapping of any covered code point, in any of
// the languages, fails here; so does a lookup that misses an entry.
TEST_F(CaseMappingTest, EveryCodePointOfTheCoveredRangesAsIcuMapsIt) {
    ASSERT_FALSE(applib::casemaptable::kCoveredRanges.empty());
    for (const char* language : kLanguages) {
        Idioma::saveIdioma(language);
        std::vector<std::string> differing;
        for (const applib::casemaptable::CodeRange& range : applib::casemaptable::kCoveredRanges) {
            for (char32_t c = range.first; c <= range.last; ++c) {
                const std::string text = utf8Of(c);
                if (applib::toUpperByTable(text) != Idioma::toUpper(text) ||
                    applib::toLowerByTable(text) != Idioma::toLower(text)) {
                    char name[16];
                    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
                    differing.emplace_back(name);
                }
            }
        }
        EXPECT_TRUE(differing.empty()) << language << ": " << differing.size() << " code points, first "
                                       << (differing.empty() ? "" : differing.front());
    }
}

struct EdgeCase {
    const char* why;
    const char* language;
    std::string_view text;
    std::string_view upper;
    std::string_view lower;
};
const EdgeCase kEdgeCases[] = {
    {"ß grows to two letters", "de", "straße", "STRASSE", "straße"},
    {"the capital sharp s has no upper form of its own", "de", "ẞ", "ẞ", "ß"},
    {"ligatures grow to their letters", "en", "ﬀ ﬁ ﬂ ﬃ ﬄ ﬅ ﬆ", "FF FI FL FFI FFL ST ST", "ﬀ ﬁ ﬂ ﬃ ﬄ ﬅ ﬆ"},
    {"ŉ grows to an apostrophe and N", "en", "ŉ", "\u02BCN", "ŉ"},
    {"ǰ grows to J and a combining caron", "en", "ǰ", "J\u030C", "ǰ"},
    {"ΐ grows to three code points", "en", "ΐ", "\u0399\u0308\u0301", "ΐ"},
    {"the dotted capital I lowers to i and a combining dot", "en", "İ", "İ", "i\u0307"},
    {"a titlecase digraph has an upper and a lower form", "en", "ǅ", "Ǆ", "ǆ"},
    {"Latin Extended-B letters map out of the covered ranges", "en", "ƀɐ", "ɃⱯ", "ƀɐ"},
    {"the combining ypogegrammeni upper-cases to a capital iota", "en", "\u0345", "\u0399", "\u0345"},
    {"Cyrillic ё and a Cyrillic Supplement letter", "ru", "Ёлка ԁ", "ЁЛКА Ԁ", "ёлка ԁ"},
    {"Hungarian double acute accents", "hu", "Őrült űr", "ŐRÜLT ŰR", "őrült űr"},
    {"Catalan middle dot stays, ŀ has its capital", "ca", "Col·lecció, coŀlecció", "COL·LECCIÓ, COĿLECCIÓ",
     "col·lecció, coŀlecció"},
    {"Dutch ij as two letters and as one", "nl", "IJsselmeer ĳs", "IJSSELMEER ĲS", "ijsselmeer ĳs"},
    {"an empty text", "en", "", "", ""},
    {"a NUL is a code point like any other", "en", "a\0b"sv, "A\0B"sv, "a\0b"sv},
    {"a four-byte code point without case", "en", "\U0001F600a", "\U0001F600A", "\U0001F600a"},
    {"a lone continuation byte", "en", "a\x80z", "A\x80Z", "a\x80z"},
    {"a lead byte at the end", "fr", "é\xC3", "É\xC3", "é\xC3"},
    {"a lead byte before a letter, which is not swallowed", "fr", "\xC3z", "\xC3Z", "\xC3z"},
    {"a three-byte sequence cut short", "en", "\xE2\x82z", "\xE2\x82Z", "\xE2\x82z"},
    // The overlong forms spell letters that map ("a", "é", "a"), so a lax reader shows.
    {"an overlong two-byte form", "en", "\xC1\xA1x", "\xC1\xA1X", "\xC1\xA1x"},
    {"an overlong three-byte form", "fr", "\xE0\x83\xA9x", "\xE0\x83\xA9X", "\xE0\x83\xA9x"},
    {"an overlong four-byte form", "en", "\xF0\x80\x81\xA1x", "\xF0\x80\x81\xA1X", "\xF0\x80\x81\xA1x"},
    {"an encoded surrogate", "en", "\xED\xA0\x80y", "\xED\xA0\x80Y", "\xED\xA0\x80y"},
    {"a code point beyond U+10FFFF", "en", "\xF4\x90\x80\x80q", "\xF4\x90\x80\x80Q", "\xF4\x90\x80\x80q"},
    {"bytes that start nothing", "en", "\xF5\xFE\xFFs", "\xF5\xFE\xFFS", "\xF5\xFE\xFFs"},
    {"a stray byte before a two-byte letter", "es", "\xA9ñ", "\xA9Ñ", "\xA9ñ"},
};

TEST_F(CaseMappingTest, EdgeCasesByIcuAndByTheTable) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.why);
        Idioma::saveIdioma(c.language);
        EXPECT_EQ(Idioma::toUpper(c.text), c.upper) << "ICU";
        EXPECT_EQ(Idioma::toLower(c.text), c.lower) << "ICU";
        EXPECT_EQ(applib::toUpperByTable(c.text), c.upper) << "table";
        EXPECT_EQ(applib::toLowerByTable(c.text), c.lower) << "table";
    }
}

// Outside the ranges the table changes nothing, where ICU would. A supplementary code
// point read as its low 16 bits would hit Cyrillic entries: U+10428 as Ш, U+10450 as ѐ.
TEST(CaseMappingOutsideTheRanges, LeftUnchanged) {
    const std::string_view kTexts[] = {"ա", "ἀ", "ａ", "Ａ", "\U00010428", "\U00010450", "\U00010400"};
    for (const std::string_view text : kTexts) {
        EXPECT_EQ(applib::toUpperByTable(text), text);
        EXPECT_EQ(applib::toLowerByTable(text), text);
    }
}

} // namespace
