/*
 * Checks by direct calls, without a server process, how record text is parsed, how a query is
 * read, which record it gets and how the answer is written. Record text goes through readRecords
 * and parameter pairs through readQuery; choose brings the two together, and answer renders the
 * record it is handed. Two kinds of bad line are kept apart. A line of the wrong form, such as a
 * wrong field count, version rule or language, sets `error` and leaves no records, while a bad
 * value in another field moves just that record to `refused`. Line numbers start at 1 and count
 * comment lines too.
 */
#include "notify/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Builds the six keys of a well-formed request, with lang repeating language. The order matters to
// AQueryNeedsEachKeyOnceInItsForm, which edits lastDialogId as element 3 and drops lang as the
// last one.
Params query(const std::string& package, const std::string& platform, const std::string& language,
             const std::string& version) {
    return {{"package", package}, {"platform", platform}, {"language", language},
            {"lastDialogId", ""}, {"version", version},   {"lang", language}};
}

// The id of the record a request gets, or "none".
std::string chosen(const std::vector<notify::Record>& records, const Params& params) {
    // A query that cannot be read gives "refused", so a mistake in a test's parameters does not
    // look like a query without a match.
    const auto q = notify::readQuery(params);
    if (!q)
        return "refused";
    // choose returns null when no record matches. The id is copied into the returned string, so
    // the caller needs nothing from the list afterwards.
    const notify::Record* r = notify::choose(records, *q);
    return r ? r->id : "none";
}

// The order of the lines decides, not how closely they match, so a special line has to stand above
// the general one it refines.
TEST(NotifyRecords, TheFirstMatchingRecordAnswers) {
    // The comment and the empty line give no record, which leaves five from seven lines. The
    // ru-news line ends in CR LF and must load like the others.
    const auto read = notify::readRecords("# a comment\n"
                                          "\n"
                                          "com.a\tAndroid\tes\t<104\tupdate-es\t2\tcom.a\tActualiza\t\n"
                                          "com.a\t*\t*\t<104\tupdate\t2\tcom.a\tUpdate\t\n"
                                          "com.a\t*\tru\t*\tru-news\t5\tcom.a\tНовости\t\r\n"
                                          "*\tIPhonePlayer\t*\t>=200\tios\t4\tcom.a\tiOS only\t\n"
                                          "*\t*\t*\t*\tpromo\t3\tcom.b\tTry B\tpic_b-1\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.records.size(), 5u);
    struct Case {
        const char* why;
        Params params;
        const char* id;
    };
    // Version 103 is below 104, so an update line answers. 104 is not, so es passes both update
    // lines and falls to promo, while ru stops at ru-news on the way. >=200 includes its end: 200
    // gets ios and 199 gets promo.
    const Case cases[] = {
        {"language, platform and version all match", query("com.a", "Android", "es", "103"), "update-es"},
        {"another platform falls to the general line", query("com.a", "LinuxPlayer", "es", "103"), "update"},
        {"the version rule is strict", query("com.a", "Android", "es", "104"), "promo"},
        {"a language line after a version line", query("com.a", "Android", "ru", "104"), "ru-news"},
        {"any app on one platform, from a version on", query("com.c", "IPhonePlayer", "en", "200"), "ios"},
        {"below that version", query("com.c", "IPhonePlayer", "en", "199"), "promo"},
        {"the catch-all line", query("com.c", "LinuxPlayer", "en", "1"), "promo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosen(read.records, c.params), c.id) << c.why;
    // An empty list has no catch-all line to fall back on.
    EXPECT_EQ(chosen({}, query("com.a", "Android", "es", "1")), "none");
}

TEST(NotifyRecords, TheAnswerIsTheCompactArrayOfSixStrings) {
    const auto read = notify::readRecords("*\t*\t*\t*\tm7\t7\tcom.b\tNews: https://example.com/a\tpic\n");
    ASSERT_EQ(read.records.size(), 1u);
    // The strings are the id, kind, target, message and picture id, then a sixth that is empty.
    // There are no blanks between them, and the slashes in the message are not escaped.
    EXPECT_EQ(notify::answer(&read.records[0]), R"(["m7","7","com.b","News: https://example.com/a","pic",""])");
    // A null record, which is what choose gives when nothing matches, becomes an empty array.
    EXPECT_EQ(notify::answer(nullptr), "[]");
}

TEST(NotifyRecords, ABadLineIsRefusedWithItsNumber) {
    struct Case {
        const char* why;
        std::string line;
        const char* error;
    };
    // The tab at the end counts: it makes the empty picture id the ninth field. Without it the
    // line has eight fields, and with another tab and word it has ten.
    const std::string ok = "*\t*\t*\t*\tm1\t5\tcom.b\tHello\t";
    const Case cases[] = {
        {"eight fields", "*\t*\t*\t*\tm1\t5\tcom.b\tHello", "has 9 tab-separated fields"},
        {"ten fields", ok + "\textra", "has 9 tab-separated fields"},
        {"a bad version rule", "*\t*\t*\t~1\tm1\t5\tcom.b\tHello\t", "the version is"},
        {"a version rule without a number", "*\t*\t*\t<\tm1\t5\tcom.b\tHello\t", "the version is"},
        {"an upper-case language", "*\t*\tES\t*\tm1\t5\tcom.b\tHello\t", "the language is"},
    };
    for (const Case& c : cases) {
        // The bad line is the third, after a good line and a comment, with a good line after it.
        // Even so no record may be left, and the error must begin with 3, which shows that
        // comments are counted.
        std::string text = ok;
        text.append("\n# fine so far\n").append(c.line).append("\n").append(ok).append("\n");
        const auto read = notify::readRecords(text);
        EXPECT_TRUE(read.records.empty()) << c.why;
        EXPECT_EQ(read.error.substr(0, 3), "3: ") << c.why << ": " << read.error;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.why << ": " << read.error;
    }
}

// Every field of the good lines is at its limit in characters (the message's are two bytes
// each), so a count in bytes or a limit one short refuses them.
TEST(NotifyRecords, ARecordTheGameWouldRefuseIsLeftOutAlone) {
    // 150 characters in 300 bytes, exactly at the message's limit.
    std::string longMessage;
    for (int i = 0; i < 150; ++i)
        longMessage += "\u00e9";
    // The id has 64 characters, the target 4 + 251 = 255, the message 150 and the picture id 128.
    // This record must be kept in every case below.
    const std::string atLimits = "*\t*\t*\t*\t" + std::string(64, 'i') + "\t7\tcom." + std::string(251, 'a') + "\t" +
                                 longMessage + "\t" + std::string(128, 'p');
    const std::string ok = "*\t*\t*\t*\tm1\t5\tcom.b\tHello\t";
    // The four matching fields are always wildcards, so a row differs from a good line only in the
    // field it is about.
    auto line = [](const std::string& id, const std::string& kind, const std::string& target,
                   const std::string& message, const std::string& picture) {
        return "*\t*\t*\t*\t" + id + "\t" + kind + "\t" + target + "\t" + message + "\t" + picture;
    };
    struct Case {
        const char* why;
        std::string line;
        // The id is expected back just as the line has it, even when the id itself is what is
        // wrong.
        std::string id; // of the record left out
        const char* error;
    };
    // The length rows are one past each limit. C2 85 is valid UTF-8 for U+0085 and is refused as a
    // control character. C0 AF spells a slash in two bytes, ED A0 80 would be U+D800 and F4 90 80
    // 80 would be U+110000, none of which UTF-8 allows. The overlong slash is written as two
    // literals because a b straight after \xaf would be read as another hex digit.
    const Case cases[] = {
        {"an id past 64 characters", line(std::string(65, 'i'), "5", "com.b", "Hi", ""), std::string(65, 'i'),
         "the id has 65 characters, at most 64"},
        {"a target past 255 characters", line("m2", "5", "com." + std::string(252, 'a'), "Hi", ""), "m2",
         "the target has 256 characters, at most 255"},
        {"a message past 150 characters", line("m2", "5", "com.b", longMessage + "\u00e9", ""), "m2",
         "the message has 151 characters, at most 150"},
        {"a picture id past 128 characters", line("m2", "3", "com.b", "Hi", std::string(129, 'p')), "m2",
         "the picture id has 129 characters, at most 128"},
        {"a quote the app would not decode", line("m2", "5", "com.b", "Say \"hi\"", ""), "m2", "a quote"},
        {"a backslash", line("m2", "5", "com.b", "C:\\games", ""), "m2", "a backslash"},
        {"a semicolon would shift the stored fields", line("m2", "5", "com.b", "a;b", ""), "m2", "a \";\""},
        {"a control character", line("m2", "5", "com.b", "bell\a", ""), "m2", "a control character"},
        {"a control character in the id", line("m\x7f", "5", "com.b", "Hi", ""), "m\x7f",
         "the id holds a quote, a backslash"},
        {"a C1 control character", line("m2", "5", "com.b", "next\xc2\x85line", ""), "m2", "a control character"},
        {"a lone continuation byte", line("m2", "5", "com.b", "caf\xa9", ""), "m2", "the message is not UTF-8"},
        {"a sequence cut at the field's end", line("m2", "5", "com.b", "caf\xc3", ""), "m2",
         "the message is not UTF-8"},
        {"an overlong slash",
         line("m2", "5", "com.b",
              "a\xc0\xaf"
              "b",
              ""),
         "m2", "the message is not UTF-8"},
        {"a surrogate", line("m2", "5", "com.b", "a\xed\xa0\x80", ""), "m2", "the message is not UTF-8"},
        {"past U+10FFFF", line("m2", "5", "com.b", "a\xf4\x90\x80\x80", ""), "m2", "the message is not UTF-8"},
        {"an id that is not UTF-8", line("m\xff", "5", "com.b", "Hi", ""), "m\xff", "the id is not UTF-8"},
        {"a kind out of range", line("m2", "8", "com.b", "Hi", ""), "m2", "a number from 1 to 7"},
        {"a kind of 0", line("m2", "0", "com.b", "Hi", ""), "m2", "a number from 1 to 7"},
        {"a kind of two digits", line("m2", "15", "com.b", "Hi", ""), "m2", "a number from 1 to 7"},
        {"a kind that is a word", line("m2", "five", "com.b", "Hi", ""), "m2", "a number from 1 to 7"},
        {"no id", line("", "5", "com.b", "Hi", ""), "", "the id is empty"},
        {"a target with a blank", line("m2", "5", "com b", "Hi", ""), "m2", "the target is an app identifier"},
        {"a picture id that names a path", line("m2", "3", "com.b", "Hi", "../secret"), "m2", "the picture id"},
    };
    for (const Case& c : cases) {
        std::string text = atLimits;
        text.append("\n# fine so far\n").append(c.line).append("\n").append(ok).append("\n");
        const auto read = notify::readRecords(text);
        // A refused record is no error of the file, so `error` stays empty here, unlike in
        // ABadLineIsRefusedWithItsNumber.
        EXPECT_EQ(read.error, "") << c.why;
        ASSERT_EQ(read.records.size(), 2u) << c.why;
        EXPECT_EQ(read.records[0].line, 1) << c.why;
        EXPECT_EQ(read.records[0].message, longMessage) << c.why;
        EXPECT_EQ(read.records[1].id, "m1") << c.why;
        ASSERT_EQ(read.refused.size(), 1u) << c.why;
        EXPECT_EQ(read.refused[0].line, 3) << c.why;
        EXPECT_EQ(read.refused[0].id, c.id) << c.why;
        EXPECT_NE(read.refused[0].why.find(c.error), std::string::npos) << c.why << ": " << read.refused[0].why;
    }
}

TEST(NotifyRecords, AQueryNeedsEachKeyOnceInItsForm) {
    struct Case {
        const char* why;
        Params params;
        bool accepted;
    };
    Params twice = query("com.a", "Android", "es", "104");
    // The second package has another value, so accepting it would mean choosing between com.a and
    // com.b.
    twice.emplace_back("package", "com.b");
    Params more = query("com.a", "Android", "es", "104");
    more.emplace_back("debug", "1");
    Params withoutLang = query("com.a", "Android", "es", "104");
    // Takes away lang and leaves language: the one does not stand in for the other, though they
    // hold the same value.
    withoutLang.pop_back();
    Params oddId = query("com.a", "Android", "es", "104");
    // Element 3 is lastDialogId. Its text has characters that are refused in a record's message,
    // but here they are accepted.
    oddId[3].second = "a&b \"c\";d";
    // The version is digits only, so 010 passes with its leading zero while 1.0.4 and an empty one
    // do not. The language is a bare code, without a region.
    const Case cases[] = {
        {"the game's request", query("com.targetsix.game", "LinuxPlayer", "en", "010"), true},
        {"the debug platform", query("com.a", "NO", "en", "1"), true},
        {"keys it does not know are passed over", more, true},
        {"any text as the last id", oddId, true},
        {"a key given twice", twice, false},
        {"a key missing", withoutLang, false},
        {"a version with its dots", query("com.a", "Android", "es", "1.0.4"), false},
        {"an empty version", query("com.a", "Android", "es", ""), false},
        {"an empty package", query("", "Android", "es", "104"), false},
        {"a package with a slash", query("com/a", "Android", "es", "104"), false},
        {"a language with a region", query("com.a", "Android", "es_ES", "104"), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(notify::readQuery(c.params, &why).has_value(), c.accepted) << c.why << ": " << why;
        // The reason is filled in exactly when the query is refused: an accepted one must leave it
        // empty, and a refused one must not.
        EXPECT_EQ(why.empty(), c.accepted) << c.why;
    }
}

TEST(NotifyRecords, PictureIdsCannotNameAPath) {
    // Dots and slashes are both refused, so an id can name neither a parent folder nor a file
    // extension. The empty id is refused here, although a record may leave its picture field
    // empty.
    const std::pair<const char*, bool> cases[] = {
        {"banner_2026-12", true}, {"A", true},     {"", false},    {"../x", false},
        {"a/b", false},           {".png", false}, {"a b", false}, {"x.png", false},
    };
    for (const auto& [id, ok] : cases)
        EXPECT_EQ(notify::isPictureId(id), ok) << id;
    // One past the 128 characters that a record's picture id may have.
    EXPECT_FALSE(notify::isPictureId(std::string(129, 'a')));
}

} // namespace
