/*
 * Runs UrlOpener against a fake xdg-open placed first on PATH, then compares the script's report
 * with what a detached, shell-free start should look like. Refused URLs and a missing opener are
 * checked through the returned result alone.
 */
#include "platform/os/UrlOpener.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempDir.h"
#include "core/TextLines.h"

namespace {

using platform::os::UrlOpener;
using namespace std::chrono_literals;

// A stand-in xdg-open that writes what it was given and how it was started to a file next
// to itself, then exits.
constexpr const char* kFakeOpener = R"SH(#!/bin/sh
out="$(dirname "$0")/calls"
{
    printf 'argc=%s\n' "$#"
    for a in "$@"; do printf 'arg=%s\n' "$a"; done
    printf 'stdin=%s\n' "$(readlink /proc/$$/fd/0)"
    printf 'sid=%s\n' "$(cut -d' ' -f6 /proc/$$/stat)"
    printf 'pid=%s\n' "$$"
    if [ -e /proc/$$/fd/50 ]; then echo fd50=open; else echo fd50=closed; fi
} > "$out.tmp"
mv "$out.tmp" "$out"
)SH";

// Each test gets its own directory with the fake opener in it. PATH is process-wide, so it is
// saved before the change and put back afterwards.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir / "xdg-open", kFakeOpener);
        std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        // The old PATH is kept behind the fake's directory because the script itself needs tools
        // such as cut, readlink and mv.
        if (const char* path = std::getenv("PATH"))
            oldPath = path;
        ::setenv("PATH", (dir.path().string() + ":" + oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    void TearDown() override {
        if (oldPath)
            ::setenv("PATH", oldPath->c_str(), 1);
    }

    // The fake opener's report, once it has written it (bounded wait).
    std::vector<std::string> report() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        // The script writes to a temporary name and renames it, so once this file exists it is
        // complete.
        while (!std::filesystem::exists(dir / "calls") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return core::splitLines(readFile(dir / "calls"));
    }

    TempDir dir;
    std::optional<std::string> oldPath;
};

TEST_F(UrlOpenerTest, TheUrlIsOneArgumentAndNoShellSeesIt) {
    // Spaces, quotes, a command substitution, a pipe and a redirection would each split or run
    // something if a shell parsed the text.
    const std::string url = "mailto:help@example.com?subject=Game%20bugs&body=a b;$(touch pwned) `id` 'q' \"x\" | * >y";
    const auto result = UrlOpener::open(url);
    ASSERT_TRUE(result.started) << result.error;
    const auto lines = report();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "argc=1");
    EXPECT_EQ(lines[1], "arg=" + url);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "y"));
}

TEST_F(UrlOpenerTest, TheOpenerRunsDetachedAndIsReaped) {
    // An inheritable descriptor, as a careless library might leave one.
    const int leak = ::open("/dev/null", O_RDONLY);
    // A descriptor made by dup2 does not carry close-on-exec, so 50 would reach the child unless
    // the opener closes it.
    ASSERT_EQ(::dup2(leak, 50), 50);
    const auto result = UrlOpener::open("https://example.com/");
    ::close(50);
    ::close(leak);
    ASSERT_TRUE(result.started) << result.error;
    const auto lines = report();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "stdin=/dev/null");
    // A session's id is the pid of its leader, so equality means the child started a new session.
    EXPECT_EQ(lines[3], "sid=" + std::to_string(result.pid)) << "a session of its own";
    EXPECT_EQ(lines[4], "pid=" + std::to_string(result.pid));
    EXPECT_EQ(lines[5], "fd50=closed") << "an inheritable descriptor of ours leaked";
    // Once it has exited its zombie must go without anyone here waiting.
    const auto proc = std::filesystem::path("/proc") / std::to_string(result.pid);
    // An exited process keeps its /proc entry until it is reaped, so the entry going away is the
    // proof.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(std::filesystem::exists(proc)) << "not reaped";
}

TEST_F(UrlOpenerTest, UnsafeUrlsAreRefusedBeforeAnythingStarts) {
    // The explicit length of 11 keeps the zero byte and the y after it; without it the string
    // would end at 9 characters.
    const std::string refused[] = {
        "", "-h", "--manual", "--version https://x", "https://x\n--help", std::string("https://x\0y", 11), "tab\there"};
    for (const std::string& url : refused) {
        const auto result = UrlOpener::open(url);
        EXPECT_FALSE(result.started) << url;
        EXPECT_EQ(result.pid, 0) << url;
        EXPECT_FALSE(result.error.empty()) << url;
    }
    // Accepted: a dash later on, non-ASCII text.
    EXPECT_TRUE(UrlOpener::isAcceptable("market://search?q=pub:-x"));
    EXPECT_TRUE(UrlOpener::isAcceptable("https://example.com/straße"));
}

TEST_F(UrlOpenerTest, NoOpenerOnPathIsAnError) {
    ::setenv("PATH", (dir / "empty").c_str(), 1);
    // PATH now names a directory holding no opener, so the failure must come back in the result
    // and name the missing program.
    const auto result = UrlOpener::open("https://example.com/");
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.error.find("xdg-open"), std::string::npos) << result.error;
}

} // namespace
