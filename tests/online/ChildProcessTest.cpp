// spawnChild: what a server child gets from us, and what it does not.
#include "../engine/TempDir.h"

#include "ChildProcess.h"

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A parent that takes its stop signals with sigwait, as the launcher does, and ignores
// SIGPIPE, as many servers do; both put back afterwards.
class ChildProcessUnderBlockedSignals : public ::testing::Test {
protected:
    void SetUp() override {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigaddset(&stop, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stop, &m_mask);
        m_pipe = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        std::signal(SIGPIPE, m_pipe);
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }

private:
    sigset_t m_mask{};
    void (*m_pipe)(int) = SIG_DFL;
};

TEST_F(ChildProcessUnderBlockedSignals, TheChildStillEndsOnSigtermInAProcessGroupOfItsOwn) {
    std::string why;
    const std::optional<pid_t> child = online::spawnChild({"sleep", "600"}, {}, &why);
    ASSERT_TRUE(child) << why;
    EXPECT_EQ(::getpgid(*child), *child);
    const int status = online::stopChild(*child, 10s);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << online::describeStatus(status);
}

TEST(ChildProcess, TheChildHoldsNoDescriptorOfOursButTheFirstThree) {
    const TempDir dir;
    int held[4];
    for (int& fd : held)
        fd = ::open("/dev/null", O_RDONLY); // without O_CLOEXEC, as a careless library would
    std::string why;
    // ls lists its own descriptors: the three, and the one it reads the folder with.
    const std::optional<pid_t> child = online::spawnChild({"ls", "/proc/self/fd"}, dir / "out", &why);
    for (const int fd : held)
        ::close(fd);
    ASSERT_TRUE(child) << why;
    const std::optional<int> status = online::waitChild(*child, 10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(readFile(dir / "out"), "0\n1\n2\n3\n");
}

TEST(ChildProcess, AProgramThatCannotRunIsRefusedWithItsReason) {
    const TempDir dir;
    writeFile(dir / "text", "plain text\n");
    writeFile(dir / "garbage", std::string("\x7f") + "ELF, not really");
    std::filesystem::permissions(dir / "garbage", std::filesystem::perms::owner_all);
    struct Case {
        std::string program;
        std::string said;
    };
    const Case cases[] = {
        {"no-such-program-of-ours", "no-such-program-of-ours is not on PATH"},
        {(dir / "text").string(), (dir / "text").string() + " is not an executable file"},
        {(dir / "garbage").string(), "cannot run " + (dir / "garbage").string() + ": Exec format error"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(online::spawnChild({c.program}, {}, &why)) << c.program;
        EXPECT_EQ(why, c.said);
    }
}

} // namespace
