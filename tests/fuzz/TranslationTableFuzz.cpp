// The translation table "string" as Idioma reads it (applib::readTranslationColumn): a
// header of language codes, then a tag and its texts per line, tab-separated. The first
// input byte picks the language asked for; the rest is the table.
#include "FuzzCheck.h"
#include "PlainText.h"

#include "applib/TranslationColumn.h"

#include <array>
#include <string>

namespace {

// The game's ten languages, one in capitals, and one that no table names.
constexpr std::array<const char*, 12> kLanguages = {"en", "es", "fr", "pt", "it", "de",
                                                    "hu", "ca", "ru", "nl", "EN", "xx"};

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool sameEntries(const std::vector<applib::Translation>& a, const std::vector<applib::Translation>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tag != b[i].tag || a[i].text != b[i].text)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string idioma = kLanguages[data[0] % kLanguages.size()];
    const std::string_view table = fuzz::asText(data + 1, size - 1);

    const auto entries = applib::readTranslationColumn(table, idioma);
    std::size_t lineEnds = 0;
    for (char c : table)
        lineEnds += c == '\n' || c == '\r' ? 1 : 0;
    FUZZ_REQUIRE(entries.size() <= lineEnds, "at most one entry per line after the header");
    for (const auto& e : entries) {
        FUZZ_REQUIRE(e.tag.find_first_of("\t\r\n") == std::string::npos, "a tag is one field of one line");
        FUZZ_REQUIRE(e.tag.empty() || (!fuzz::isAsciiSpace(e.tag.front()) && !fuzz::isAsciiSpace(e.tag.back())),
                     "a tag has no white space at its ends");
        FUZZ_REQUIRE(e.text.find_first_of("\t\r\n") == std::string::npos, "a text is one field of one line");
    }

    // The same entries written as a table of their own, with the language in another
    // column and in capitals, read back the same: the header is matched by name and
    // without case, not by position.
    std::string rebuilt = "tag\t" + idioma + "-other\t" + upperAscii(idioma) + "\r\n";
    for (const auto& e : entries)
        rebuilt += e.tag + "\t-\t" + e.text + "\n";
    FUZZ_REQUIRE(sameEntries(applib::readTranslationColumn(rebuilt, idioma), entries),
                 "a table written from the entries reads back as them");
    return 0;
}
