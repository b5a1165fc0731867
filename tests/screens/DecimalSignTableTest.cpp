#include "screens/DecimalSignTable.h"
#include "screens/DisplayText.h"

#include <gtest/gtest.h>

// The decimal signs without ICU (the web build's) against ICU's, which DisplayText uses in
// this build.
namespace {

TEST(DecimalSignTable, AsIcuGivesThem) {
    // The ten languages; two in other letter cases, which name the same languages; two
    // codes that name none.
    const char* const kCodes[] = {"es", "en", "ca", "fr", "de", "it", "pt", "ru", "hu", "nl", "EN", "De", "", "zz"};
    for (const char* code : kCodes)
        EXPECT_EQ(screens::decimalSignByTable(code), screens::DisplayText::decimalSign(code)) << code;
}

} // namespace
