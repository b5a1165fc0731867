/*
 * Catches the logger's output through its replaceable sink: the fixture installs a lambda that
 * appends each line with its level to a vector, and the tests compare that vector. The sink and
 * the debug switch are static state shared by the whole program, so the fixture sets both before a
 * test and resets both after it.
 */
#include "core/Logs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct Captured {
    core::LogLevel level;
    std::string text;
};

class LogsTest : public ::testing::Test {
protected:
    std::vector<Captured> lines;
    void SetUp() override {
        core::Logs::isDebug = true;
        core::Logs::setSink([this](core::LogLevel l, std::string_view t) { lines.push_back({l, std::string(t)}); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it must go before the fixture does.
        core::Logs::setSink({});
        core::Logs::isDebug = true;
    }
};

TEST_F(LogsTest, LevelsAndColourTags) {
    core::Logs::info("a");
    core::Logs::debug("b");
    core::Logs::warn("c");
    core::Logs::error("d");
    core::Logs::exception(std::runtime_error("boom"), "Canvas/Panel");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "a");
    // A debug line arrives at the Info level.
    EXPECT_EQ(lines[1].level, core::LogLevel::Info);
    EXPECT_EQ(lines[2].text, "<color=orange>c</color>");
    EXPECT_EQ(lines[2].level, core::LogLevel::Warning);
    EXPECT_EQ(lines[3].text, "<color=red>d</color>");
    EXPECT_EQ(lines[3].level, core::LogLevel::Error);
    EXPECT_EQ(lines[4].level, core::LogLevel::Exception);
    EXPECT_NE(lines[4].text.find("boom"), std::string::npos);
}

TEST_F(LogsTest, LogListFormat) {
    core::Logs::logList(std::vector<std::string>{"x", "yy"});
    core::Logs::logList(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "-----------------\nCount items: 2\nx\nyy\n-----------------");
    // An empty list still prints its count between the two rules.
    EXPECT_EQ(lines[1].text, "-----------------\nCount items: 0\n-----------------");
}

TEST_F(LogsTest, DebugSwitchSilencesAllButWrite) {
    core::Logs::isDebug = false;
    core::Logs::info("a");
    core::Logs::warn("a");
    core::Logs::error("a");
    core::Logs::logList(std::vector<std::string>{"a"});
    core::Logs::exception(std::runtime_error("a"), "");
    EXPECT_TRUE(lines.empty());
    // Unlike the calls above, write() does not look at the switch.
    core::Logs::write(core::LogLevel::Info, "always");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "always");
}

} // namespace
