/*
 * Checks the translation table as data, then compares it with what Idioma returns. Tags come from
 * three places: a pattern run over Tags.h, further patterns run over the source folders, and the
 * table's own rows. Each of them goes through checkRow, which measures a row against the header
 * and against its English text. The last test switches Idioma from one header language to the next
 * and expects the texts that readTable found. The source scans need TARGETSIX_SOURCE_DIR to name a
 * readable source tree when the tests run.
 */
#include "IdiomaFixture.h"

#include "applib/Tags.h"
#include "engine/Resources.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// The shipped table "string" against every tag the program looks up: each tag has a text
// in all ten languages, with the placeholders its callers replace.
namespace {

namespace fs = std::filesystem;
using applib::Idioma;

// Compared with the header as a set, so the columns may stand in another order; adding a language
// to the table means adding its code here too.
const std::vector<std::string> kLanguages = {"en", "es", "fr", "pt", "it", "de", "hu", "ca", "ru", "nl"};

// The tags other parts of the program are known to ask for by these names.
const char* const kRequiredTags[] = {
    "accumulated",
    "level",
    "no_coins",
    "stop_next_level_nivells",
    "play_level",
    "compartir_punts",
    "numbers_mode",
    "mode_levels",
    "result",
    "daily_coins",
    "OK",
    "download",
    "close",
    "later",
    "no_thanks",
    "new_free_game",
    "msg_publicitat",
    "share",
    "rate_now",
    "send_bug",
    "my_apps",
    "about",
    "choose_language",
};

std::string readSource(const fs::path& file) {
    // A file that cannot be opened gives an empty string, not an error, so callers have to check
    // that they found something.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, sep))
        out.push_back(piece);
    // std::getline reports no last piece after a closing separator, so it is added here.
    // "tag\tOK\t" must give three fields, or a row whose last text is empty would look one column
    // short. An empty text gives no pieces at all.
    if (!text.empty() && text.back() == sep)
        out.emplace_back();
    return out;
}

// The table as plain rows, read without Idioma so that a fault there cannot hide one here.
struct Table {
    // Holds the tag cell at index 0, while the texts of a row start with the first language:
    // header[i + 1] names the language of texts[i].
    std::vector<std::string> header;
    std::map<std::string, std::vector<std::string>> rows; // tag -> texts by header column
    // A repeated tag overwrites its row in the map, so the repetition has to be noted here to be
    // seen later.
    std::vector<std::string> duplicates;
};

Table readTable() {
    Table table;
    // A missing resource gives an empty table; the header test reports that case.
    const auto text = engine::Resources::findText("string");
    if (!text)
        return table;
    std::vector<std::string> lines = splitOn(*text, '\n');
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    if (lines.empty())
        return table;
    table.header = splitOn(lines[0], '\t');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Covers the empty piece that splitOn adds after a final newline. It also ensures that
        // fields[0] below exists, since a line with characters in it splits into at least one
        // field.
        if (lines[i].empty())
            continue;
        auto fields = splitOn(lines[i], '\t');
        const std::string tag = fields[0];
        if (table.rows.count(tag))
            table.duplicates.push_back(tag);
        table.rows[tag] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
    return table;
}

// Placeholders a caller replaces, counted: "#appname", a lone "#", "{n}", "{total}".
std::map<std::string, int> placeholders(const std::string& text) {
    std::map<std::string, int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The longer name must be tried before the lone "#", or "#appname" would be counted as
        // "#". The loop adds the last step itself, hence 7 for eight characters. For example,
        // "#appname: # of {n}" counts one each of "#appname", "#" and "{n}", while "{N}" counts
        // one "{" and one "}".
        if (text.compare(i, 8, "#appname") == 0) {
            ++found["#appname"];
            i += 7;
        } else if (text[i] == '#') {
            ++found["#"];
        } else if (text.compare(i, 3, "{n}") == 0) {
            ++found["{n}"];
            i += 2;
        } else if (text.compare(i, 7, "{total}") == 0) {
            ++found["{total}"];
            i += 6;
        } else if (text[i] == '{' || text[i] == '}') {
            ++found[std::string(1, text[i])]; // a misspelt placeholder
        }
    }
    return found;
}

std::string describe(const std::map<std::string, int>& p) {
    std::string out;
    for (const auto& [name, count] : p)
        out += name + " x" + std::to_string(count) + " ";
    // Both results end in a space, so the failure message can go straight on with its next words.
    return out.empty() ? "none " : out;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

std::set<std::string> tagsOfConstantsHeader() {
    std::set<std::string> tags;
    const std::string text = readSource(fs::path(TARGETSIX_SOURCE_DIR) / "applib" / "Tags.h");
    // Works on the text of the header, so a new constant is picked up without a change here as
    // long as it is declared in this form. Group 1 is the tag between the quotes.
    const std::regex constant(R"re(inline\s+constexpr\s+const\s+char\s*\*\s*\w+\s*=\s*"([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
        tags.insert((*it)[1].str());
    return tags;
}

// Literal tags handed straight to a lookup or a localised label anywhere in the program.
std::map<std::string, std::string> literalTagsInSources() {
    std::map<std::string, std::string> tags; // tag -> first file that names it
    // Finds a literal that is the first argument of the call; a tag passed in a variable is not
    // found this way. Inside the quotes a backslash takes the next character with it, so an
    // escaped quote does not end the literal.
    const std::regex lookup(
        R"re((?:getText|getTextUp|readTraduccion|setTagName|standInText)\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    const std::regex assigned(R"re(\btagName\s*=\s*"((?:[^"\\]|\\.)*)")re");
    // Takes the whole text between the braces; the pattern for quoted strings then picks the
    // single tags out of it.
    const std::regex list(R"re(\btagsName\s*=\s*\{([^}]*)\})re");
    const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
    for (const char* layer : {"applib", "services", "coins", "screens", "platform", "app"}) {
        const fs::path root = fs::path(TARGETSIX_SOURCE_DIR) / layer;
        if (!fs::is_directory(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string text = readSource(entry.path());
            const std::string where = fs::relative(entry.path(), TARGETSIX_SOURCE_DIR).string();
            // emplace keeps an existing entry, so a tag used in several files stays with the one
            // visited first. Directory order is unspecified, so that file may differ between
            // machines.
            for (const std::regex* re : {&lookup, &assigned})
                for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                    tags.emplace((*it)[1].str(), where);
            for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
                const std::string items = (*it)[1].str();
                for (std::sregex_iterator q(items.begin(), items.end(), quoted), qend; q != qend; ++q)
                    tags.emplace((*q)[1].str(), where);
            }
        }
    }
    return tags;
}

class TranslationTableTest : public IdiomaFixture {
protected:
    // Filled while the fixture is constructed, before SetUp runs, and read afresh for each test
    // because gtest builds a new fixture every time.
    Table table = readTable();
};

TEST_F(TranslationTableTest, HeaderHoldsTheTenLanguages) {
    // Must stop the test here: begin() + 1 on an empty header would be out of range.
    ASSERT_FALSE(table.header.empty()) << "no resource \"string\"";
    const std::vector<std::string> codes(table.header.begin() + 1, table.header.end());
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()),
              std::set<std::string>(kLanguages.begin(), kLanguages.end()));
    // The sets above hide a code that appears twice, and the size shows it.
    EXPECT_EQ(codes.size(), kLanguages.size());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(table.duplicates.empty()) << "tag on two lines: " << table.duplicates.front();
}

TEST_F(TranslationTableTest, ConstantsCoverTheTagsOtherPartsAskFor) {
    const auto constants = tagsOfConstantsHeader();
    // Without any constants, the loops over them in the other tests would pass without checking a
    // row.
    ASSERT_FALSE(constants.empty());
    for (const char* tag : kRequiredTags)
        EXPECT_TRUE(constants.count(tag)) << "no constant for " << tag;
}

// Every row: one text per language, none blank, the placeholders of the English text.
void checkRow(const Table& table, const std::string& tag, const std::string& origin) {
    const auto row = table.rows.find(tag);
    if (row == table.rows.end()) {
        ADD_FAILURE() << "tag \"" << tag << "\" (" << origin << ") is not in the table";
        return;
    }
    const auto& texts = row->second;
    // Has to hold before the loop below, which pairs texts[i] with header[i + 1].
    if (texts.size() != table.header.size() - 1) {
        ADD_FAILURE() << "tag \"" << tag << "\" has " << texts.size() << " texts";
        return;
    }
    // Index of the English text within a row. With the header "tag, es, en" the code is found at
    // 2, and taking off the tag cell gives 1.
    const auto en = std::find(table.header.begin() + 1, table.header.end(), "en") - table.header.begin() - 1;
    const auto expected = placeholders(texts[static_cast<std::size_t>(en)]);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& code = table.header[i + 1];
        EXPECT_FALSE(isBlank(texts[i])) << tag << " in " << code;
        // The empty test comes first because front() and back() need at least one character.
        EXPECT_TRUE(texts[i].empty() || (texts[i].front() != ' ' && texts[i].back() != ' '))
            << tag << " in " << code << ": space at an end";
        const auto got = placeholders(texts[i]);
        EXPECT_EQ(got, expected) << tag << " in " << code << ": " << describe(got) << "instead of "
                                 << describe(expected);
    }
}

TEST_F(TranslationTableTest, EveryTagOfTheConstantsHeaderIsTranslated) {
    for (const auto& tag : tagsOfConstantsHeader())
        checkRow(table, tag, "applib/Tags.h");
}

TEST_F(TranslationTableTest, EveryLiteralTagInTheSourcesIsTranslated) {
    for (const auto& [tag, where] : literalTagsInSources())
        checkRow(table, tag, where);
}

// Reaches rows that no source names, while the two tests above find tags that have no row.
TEST_F(TranslationTableTest, EveryRowIsComplete) {
    for (const auto& [tag, texts] : table.rows)
        checkRow(table, tag, "the table");
}

// checkRow compares with the English text, so a placeholder lost in all languages at once would
// pass there. Here the counts are fixed numbers.
TEST_F(TranslationTableTest, PlaceholdersWhereTheirCallersExpectThem) {
    struct Expect {
        const char* tag;
        const char* placeholder;
        int count;
    };
    const Expect expects[] = {
        {"play_level", "#", 1},    {"compartir_punts", "#appname", 1}, {"msg_publicitat", "#appname", 1},
        {"daily_coins", "{n}", 1}, {"gs_unlocked_count", "{n}", 1},    {"gs_unlocked_count", "{total}", 1},
    };
    for (const auto& e : expects) {
        ASSERT_TRUE(table.rows.count(e.tag)) << e.tag;
        // Indexing the map gives 0 for a placeholder that was not found, which then fails against
        // the expected 1.
        for (const auto& text : table.rows.at(e.tag))
            EXPECT_EQ(placeholders(text)[e.placeholder], e.count) << e.tag << ": " << text;
    }
}

// The shipped table through Idioma itself, in each of the ten languages.
TEST_F(TranslationTableTest, IdiomaReadsEveryColumnOfTheShippedTable) {
    ASSERT_FALSE(table.header.empty());
    const auto tags = tagsOfConstantsHeader();
    for (std::size_t col = 1; col < table.header.size(); ++col) {
        Idioma::saveIdioma(table.header[col]);
        for (const auto& tag : tags) {
            // Incomplete rows are reported by the other tests. Column col needs at least col
            // texts, since its text sits at col - 1.
            if (!table.rows.count(tag) || table.rows.at(tag).size() < col)
                continue;
            std::string text = table.rows.at(tag)[col - 1];
            // Idioma returns line-break marks as newlines, so the raw text gets the same change.
            // The search resumes at the replaced spot, which also catches two marks in a row.
            for (std::size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at))
                text.replace(at, 4, "\n");
            EXPECT_EQ(Idioma::getText(tag), text) << tag << " in " << table.header[col];
        }
    }
}

} // namespace
