// One language's column read from a table text, without the resource files or the store.
#include "applib/TranslationColumn.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens the translations into plain pairs, so one EXPECT_EQ compares number, order, tags and
// texts together and prints both sides when they differ.
Entries read(std::string_view table, std::string_view idioma) {
    Entries out;
    for (const applib::Translation& t : applib::readTranslationColumn(table, idioma))
        out.emplace_back(t.tag, t.text);
    return out;
}

struct ColumnCase {
    const char* why;
    std::string_view table;
    std::string_view idioma;
    Entries entries;
};
// Cells count from 0, so under the header "tag\ten\tfr" the code "fr" means column 2. The line
// "ok\tOK" ends at column 1 and therefore yields no entry, rather than an entry with an empty
// text. An unknown code such as "ru" reads column 1.
const ColumnCase kColumns[] = {
    {"the language's column by name", "tag\ten\tfr\nok\tOK\tD'accord\n", "fr", {{"ok", "D'accord"}}},
    {"header codes in any case", "tag\tEN\tFr\nok\tOK\tD'accord\n", "fR", {{"ok", "D'accord"}}},
    {"an unknown language reads the first text column", "tag\ten\tfr\nok\tOK\tD'accord\n", "ru", {{"ok", "OK"}}},
    {"the tag column is no language", "fr\ten\nok\tOK\n", "fr", {{"ok", "OK"}}},
    {"a line without the column gives nothing", "tag\ten\tfr\nok\tOK\nno\tNo\tNon\n", "fr", {{"no", "Non"}}},
    {"the tag is trimmed, the text kept as written", "tag\ten\n  ok \t OK <br> \n", "en", {{"ok", " OK <br> "}}},
    {"CR LF and lone CR end lines; a blank line gives nothing",
     "tag\ten\r\na\tA\r\rb\tB\r",
     "en",
     {{"a", "A"}, {"b", "B"}}},
    {"repeated tags all come, in line order",
     "tag\ten\nk\tfirst\nk\tsecond\n",
     "en",
     {{"k", "first"}, {"k", "second"}}},
    {"a header alone has no entries", "tag\ten\tfr", "fr", {}},
    {"an empty table has no entries", "", "en", {}},
};

TEST(ReadTranslationColumn, Table) {
    for (const ColumnCase& c : kColumns)
        EXPECT_EQ(read(c.table, c.idioma), c.entries) << c.why;
}

TEST(GetPosicioIdioma, FirstMatchingCellAfterTheTag) {
    // Both "es" in cell 2 and "ES" in cell 3 match when case is ignored, and the first one wins.
    EXPECT_EQ(applib::getPosicioIdioma("tag\ten\tes\tES", "es"), 2);
    EXPECT_EQ(applib::getPosicioIdioma("en\tes", "en"), 1) << "not found after the tag cell: the default";
    EXPECT_EQ(applib::getPosicioIdioma("tag\ten\t\tca", "ca"), 3) << "an empty cell still counts as a column";
    // An empty header gives 1 as well, the same answer as for an unknown code, so a caller gets no
    // separate sign of failure.
    EXPECT_EQ(applib::getPosicioIdioma("", "en"), 1);
}

} // namespace
