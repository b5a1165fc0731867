/*
 * Checks which lines reach stderr and the log file, and in what form, from one thread and from
 * several, and how the file is appended to, rotated, released or refused. Messages enter through
 * core::Logs, which install() connects to the log, or directly through EngineLog. The tests
 * capture stderr to compare it and read the file back from a temporary folder.
 */
#include "engine/EngineLog.h"

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/DataDir.h"

namespace {

using engine::EngineLog;

class EngineLogTest : public ::testing::Test {
protected:
    // Lets go of the file before dir is destroyed, also when a test stops at an ASSERT.
    void TearDown() override { EngineLog::uninstall(); }
    TempDir dir;
};

TEST_F(EngineLogTest, EveryLevelReachesStderrAndTheFileInTheDataFolder) {
    engine::DataDir::set(dir / "data");
    ASSERT_TRUE(EngineLog::install());
    EXPECT_EQ(EngineLog::file(), dir / "data" / "targetsix.log");
    // isDebug is shared by the whole process, so its old value is kept and put back after the
    // calls.
    const bool wasDebug = core::Logs::isDebug;
    core::Logs::isDebug = true;
    testing::internal::CaptureStderr();
    core::Logs::info("level 4 loaded");
    core::Logs::warn("low on coins");
    core::Logs::error("no answer");
    core::Logs::exception(std::runtime_error("bad kind"), "Canvas/DialogNotification");
    core::Logs::write(core::LogLevel::Info, "http://127.0.0.1/notify?package=x");
    EngineLog::error("direct");
    const std::string err = testing::internal::GetCapturedStderr();
    core::Logs::isDebug = wasDebug;

    // info() and write() leave the text as it is, warn() and error() wrap it in a colour tag, and
    // exception() adds its context in brackets. EngineLog::error() adds no tag.
    const std::vector<std::string> expected = {
        "info: level 4 loaded",
        "warning: <color=orange>low on coins</color>",
        "error: <color=red>no answer</color>",
        "exception: bad kind (in Canvas/DialogNotification)",
        "info: http://127.0.0.1/notify?package=x",
        "error: direct",
    };
    EXPECT_EQ(core::splitLines(err), expected);
    const auto fileLines = core::splitLines(readFile(dir / "data" / "targetsix.log"));
    ASSERT_EQ(fileLines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // "YYYY-MM-DD HH:MM:SS.mmm " then the stderr form.
        ASSERT_GT(fileLines[i].size(), 24u);
        // The date takes 10 characters, the time with milliseconds 12, and each is followed by a
        // blank: 24 in all. Index 4 is thus the first dash and index 19 the point before the
        // milliseconds.
        EXPECT_EQ(fileLines[i][4], '-');
        EXPECT_EQ(fileLines[i][19], '.');
        EXPECT_EQ(fileLines[i].substr(24), expected[i]);
    }
}

TEST_F(EngineLogTest, LinesFromManyThreadsNeverInterleave) {
    ASSERT_TRUE(EngineLog::install(dir / "t.log"));
    testing::internal::CaptureStderr();
    constexpr int kThreads = 8, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The tail of 0 to 96 dots varies the line length, so a line cut into by another
            // thread would not match its expected text.
            for (int i = 0; i < kLines; ++i)
                core::Logs::write(core::LogLevel::Info, "thread " + std::to_string(t) + " line " + std::to_string(i) +
                                                            " " + std::string(static_cast<std::size_t>(i % 97), '.'));
        });
    for (auto& th : threads)
        th.join();
    // Ends the capture and drops the text; the check below is on the file.
    testing::internal::GetCapturedStderr();
    std::set<std::string> seen;
    for (const auto& line : core::splitLines(readFile(dir / "t.log")))
        seen.insert(line.substr(24));
    // 8 threads with 300 lines give 2400 different texts, so a lost line or two merged ones make
    // the set smaller or leave an expected text out.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            EXPECT_TRUE(seen.count("info: thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                   std::string(static_cast<std::size_t>(i % 97), '.')));
}

TEST_F(EngineLogTest, AppendsAcrossRunsAndRotatesALargeLog) {
    const auto file = dir / "r.log";
    writeFile(file, "earlier run\n");
    ASSERT_TRUE(EngineLog::install(file));
    testing::internal::CaptureStderr();
    EngineLog::info("second run");
    testing::internal::GetCapturedStderr();
    EngineLog::uninstall();
    auto lines = core::splitLines(readFile(file));
    // The line from before install() is still there, with the new one after it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier run");

    // One byte over the limit is enough to rotate, and this happens at install(), not while
    // writing: the old content moves whole to ".1" and the log starts empty.
    writeFile(file, std::string(EngineLog::kRotateBytes + 1, 'x'));
    ASSERT_TRUE(EngineLog::install(file));
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".1"), EngineLog::kRotateBytes + 1);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(EngineLogTest, UninstallStopsWritingTheFile) {
    ASSERT_TRUE(EngineLog::install(dir / "u.log"));
    EngineLog::uninstall();
    EXPECT_TRUE(EngineLog::file().empty());
    testing::internal::CaptureStderr();
    core::Logs::write(core::LogLevel::Error, "after");
    // Without the file, a line still goes to stderr with its level in front.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: after\n");
    EXPECT_EQ(readFile(dir / "u.log"), "");
}

TEST_F(EngineLogTest, AnUnopenableFileStillLogsToStderr) {
    // A folder in the file's place cannot be opened for writing. install() then returns false and
    // says so on stderr, and later lines must still get there.
    std::filesystem::create_directory(dir / "a-folder");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EngineLog::install(dir / "a-folder"));
    core::Logs::write(core::LogLevel::Warning, "still here");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open the log file"), std::string::npos) << err;
    EXPECT_NE(err.find("warning: still here"), std::string::npos) << err;
}

} // namespace
