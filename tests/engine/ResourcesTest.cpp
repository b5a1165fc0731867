/*
 * Checks how text resources are looked up by bare name: the loader adds .txt and reads from the
 * root folder, here a temporary res folder, and names that are no plain file there give nothing.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/ResourcePaths.h"

namespace {

using engine::Resources;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "res");
        writeFile(dir / "res" / "1.txt", "25 50 1 2 3 4 5\r\n100 2 3 4 5 6 7\r\n");
        writeFile(dir / "res" / "string.txt", "\xEF\xBB\xBFtag\ten\tes\nOK\tOK\tVale\n");
        writeFile(dir / "res" / "empty.txt", "");
        writeFile(dir / "secret.txt", "outside");
        engine::ResourcePaths::setRoot(dir / "res");
    }
    void TearDown() override { engine::ResourcePaths::setRoot({}); }
    TempDir dir;
};

TEST_F(ResourcesTest, TextIsTheFileWithoutByteOrderMark) {
    EXPECT_EQ(Resources::loadText("1"), "25 50 1 2 3 4 5\r\n100 2 3 4 5 6 7\r\n");
    EXPECT_EQ(Resources::loadText("string"), "tag\ten\tes\nOK\tOK\tVale\n");
    // loadText gives "" for an empty file and for a missing one alike; findText and hasText tell
    // the two apart.
    ASSERT_TRUE(Resources::findText("empty"));
    EXPECT_EQ(*Resources::findText("empty"), "");
    EXPECT_TRUE(Resources::hasText("empty"));
}

TEST_F(ResourcesTest, MissingOrUnsafeNamesAreNoResource) {
    const char* names[] = {"5", "", ".", "..", "../secret", "res/1", "1.txt", "/etc/passwd", "string\\x"};
    for (const char* name : names) {
        EXPECT_FALSE(Resources::findText(name)) << name;
        EXPECT_EQ(Resources::loadText(name), "") << name;
        EXPECT_FALSE(Resources::hasText(name)) << name;
    }
    // The explicit length keeps the zero byte in the name. As a plain C string it would end after
    // "1", which does exist.
    EXPECT_FALSE(Resources::findText(std::string_view("1\0x", 3)));
}

TEST_F(ResourcesTest, AFolderNamedLikeAResourceIsNone) {
    std::filesystem::create_directory(dir / "res" / "2.txt");
    EXPECT_FALSE(Resources::findText("2"));
}

} // namespace
