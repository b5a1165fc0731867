/*
 * Feeds record files and request parameters to the notify code as plain text and pairs, without a
 * server. A request is read into a query, the query picks a record, and the record becomes the
 * answer. The strict checks on records, queries and picture ids are tried one fault at a time,
 * each starting from input that is otherwise good.
 */
#include "notify/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The order matters to the tests below, which change entries by position: lastDialogId is at index
// 3 and lang comes last. The one language argument fills both language and lang.
Params query(const std::string& package, const std::string& platform, const std::string& language,
             const std::string& version) {
    return {{"package", package}, {"platform", platform}, {"language", language},
            {"lastDialogId", ""}, {"version", version},   {"lang", language}};
}

// The id of the record a request gets, or "none".
std::string chosen(const std::vector<notify::Record>& records, const Params& params) {
    // Runs the two steps a request goes through, and tells a refused query apart from a good one
    // that matches nothing, for which choose returns null.
    const auto q = notify::readQuery(params);
    if (!q)
        return "refused";
    const notify::Record* r = notify::choose(records, *q);
    return r ? r->id : "none";
}

TEST(NotifyRecords, TheFirstMatchingRecordAnswers) {
    // Special lines stand before general ones, since the order decides. Seven lines give five
    // records, as the comment and the empty line do not count. The Russian line ends in a carriage
    // return and newline, which must not spoil its last field.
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
    // With Spanish on Android, version 103 takes the first line. Version 104 fails both <104
    // rules, then the Russian line by language and the next by platform, and so ends at promo.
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
    EXPECT_EQ(chosen({}, query("com.a", "Android", "es", "1")), "none");
}

TEST(NotifyRecords, TheAnswerIsTheCompactArrayOfSixStrings) {
    // The slashes in the address must come out unescaped, and the sixth string is empty.
    const auto read = notify::readRecords("*\t*\t*\t*\tm7\t7\tcom.b\tNews: https://example.com/a\tpic\n");
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(notify::answer(&read.records[0]), R"(["m7","7","com.b","News: https://example.com/a","pic",""])");
    EXPECT_EQ(notify::answer(nullptr), "[]");
}

TEST(NotifyRecords, ABadLineIsRefusedWithItsNumber) {
    struct Case {
        const char* why;
        std::string line;
        const char* error;
    };
    // The tab at the end matters: eight tabs make nine fields, the last being an empty picture id.
    // The first case drops that tab and so has eight.
    const std::string ok = "*\t*\t*\t*\tm1\t5\tcom.b\tHello\t";
    const Case cases[] = {
        {"eight fields", "*\t*\t*\t*\tm1\t5\tcom.b\tHello", "has 9 tab-separated fields"},
        {"ten fields", ok + "\textra", "has 9 tab-separated fields"},
        {"a quote the app would not decode", "*\t*\t*\t*\tm1\t5\tcom.b\tSay \"hi\"\t", "a quote"},
        {"a backslash", "*\t*\t*\t*\tm1\t5\tcom.b\tC:\\games\t", "a backslash"},
        {"a semicolon would shift the stored fields", "*\t*\t*\t*\tm1\t5\tcom.b\ta;b\t", "a \";\""},
        {"a control character", "*\t*\t*\t*\tm1\t5\tcom.b\tbell\a\t", "a control character"},
        {"a kind out of range", "*\t*\t*\t*\tm1\t8\tcom.b\tHello\t", "a number from 1 to 7"},
        {"a kind that is a word", "*\t*\t*\t*\tm1\tfive\tcom.b\tHello\t", "a number from 1 to 7"},
        {"a bad version rule", "*\t*\t*\t~1\tm1\t5\tcom.b\tHello\t", "the version is"},
        {"a version rule without a number", "*\t*\t*\t<\tm1\t5\tcom.b\tHello\t", "the version is"},
        {"no id", "*\t*\t*\t*\t\t5\tcom.b\tHello\t", "the id is empty"},
        {"a target with a blank", "*\t*\t*\t*\tm1\t5\tcom b\tHello\t", "the target is an app identifier"},
        {"a picture id that names a path", "*\t*\t*\t*\tm1\t3\tcom.b\tHello\t../secret", "the picture id"},
        {"an upper-case language", "*\t*\tES\t*\tm1\t5\tcom.b\tHello\t", "the language is"},
    };
    for (const Case& c : cases) {
        // The bad line is the third, after a good record and a comment, so the expected "3: "
        // shows that comments count towards line numbers. Good records around it are given up too:
        // one fault leaves the whole result empty.
        const auto read = notify::readRecords(ok + "\n# fine so far\n" + c.line + "\n" + ok + "\n");
        EXPECT_TRUE(read.records.empty()) << c.why;
        EXPECT_EQ(read.error.substr(0, 3), "3: ") << c.why << ": " << read.error;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.why << ": " << read.error;
    }
}

TEST(NotifyRecords, AQueryNeedsEachKeyOnceInItsForm) {
    struct Case {
        const char* why;
        Params params;
        bool accepted;
    };
    // Each variant differs from a good request in one point, so a refusal can have only that
    // cause.
    Params twice = query("com.a", "Android", "es", "104");
    twice.emplace_back("package", "com.b");
    Params more = query("com.a", "Android", "es", "104");
    more.emplace_back("debug", "1");
    Params withoutLang = query("com.a", "Android", "es", "104");
    withoutLang.pop_back();
    Params oddId = query("com.a", "Android", "es", "104");
    // The parameters are already split into pairs here, so an ampersand or a quote is plain text.
    oddId[3].second = "a&b \"c\";d";
    // Unknown keys pass, but a known key given twice is refused, rather than one of its values
    // being picked. The version must be bare digits: 104, not 1.0.4.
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
        // A reason is written only on refusal, so the string has to stay empty for an accepted
        // query.
        std::string why;
        EXPECT_EQ(notify::readQuery(c.params, &why).has_value(), c.accepted) << c.why << ": " << why;
        EXPECT_EQ(why.empty(), c.accepted) << c.why;
    }
}

TEST(NotifyRecords, PictureIdsCannotNameAPath) {
    // A dot is refused anywhere, even in x.png: an id is the bare name, without an ending.
    const std::pair<const char*, bool> cases[] = {
        {"banner_2026-12", true}, {"A", true},     {"", false},    {"../x", false},
        {"a/b", false},           {".png", false}, {"a b", false}, {"x.png", false},
    };
    for (const auto& [id, ok] : cases)
        EXPECT_EQ(notify::isPictureId(id), ok) << id;
    // Its characters are all allowed, so only the length of 129 can be the reason for refusing it.
    EXPECT_FALSE(notify::isPictureId(std::string(129, 'a')));
}

} // namespace
