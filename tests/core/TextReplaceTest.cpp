/*
 * Runs a table of replacements through replaceAll and compares the whole result.
 */
#include "core/TextReplace.h"

#include <gtest/gtest.h>

namespace {

TEST(TextReplaceTest, EveryOccurrenceOnceLeftToRight) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* out;
    };
    // "aaa" gives "ba" because the first match uses up two letters; "x" gives "xx" because
    // inserted text is not searched again.
    const Case cases[] = {
        {"Level # of #", "#", "38", "Level 38 of 38"},
        {"a+b+", "+", "%20", "a%20b%20"},
        {"aaa", "aa", "b", "ba"},
        {"x", "x", "xx", "xx"},
        {"I play #appname", "#appname", "Target Six", "I play Target Six"},
        {"none here", "#", "1", "none here"},
        {"", "#", "1", ""},
        {"keep", "", "1", "keep"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::replaceAll(c.text, c.what, c.with), c.out) << c.text;
}

} // namespace
