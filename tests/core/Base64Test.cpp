#include "core/Base64.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

using core::Base64;

std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64, Rfc4648TestVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(Base64::encode(std::string_view(plain)), coded);
        const auto back = Base64::decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(asText(*back), plain);
    }
}

TEST(Base64, EveryByteValueAndTheTwoLastLettersOfTheAlphabet) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    const std::string coded = Base64::encode(all);
    EXPECT_NE(coded.find('+'), std::string::npos);
    EXPECT_NE(coded.find('/'), std::string::npos);
    EXPECT_EQ(Base64::encode(std::string_view("\xfb\xff")), "+/8=");
    EXPECT_EQ(Base64::decode(coded), all);
}

TEST(Base64, RandomRoundTrips) {
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        const std::string coded = Base64::encode(bytes);
        EXPECT_EQ(coded.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(Base64::decode(coded), bytes) << n;
    }
}

TEST(Base64, BadInputIsRefused) {
    const char* bad[] = {
        "Zg", // no fill
        "Zg=", // short fill
        "Zm9vY", // not a multiple of four
        "Zg===", // three fill characters
        "Z===", // one data character cannot hold a byte
        "Zm=v", // fill inside
        "=Zm9", // fill first
        "Zh==", // unused bits set: not the canonical form of "f"
        "Zm9=", // unused bits set for two bytes
        "Zm9v!A==", // outside the alphabet
        "Zm9v-_==", // the URL-safe alphabet is another encoding
        "Zm9v\xc3\xa9", // non-ASCII
        "====",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Base64::decode(text)) << text;
    EXPECT_FALSE(Base64::decode(std::string_view("Zm9v\0AAA", 8)));
}

TEST(Base64, WhiteSpaceOfWrappedTextIsSkipped) {
    const auto back = Base64::decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(back);
    EXPECT_EQ(asText(*back), "foobar");
    ASSERT_TRUE(Base64::decode("  \n"));
    EXPECT_TRUE(Base64::decode("  \n")->empty());
}

} // namespace
