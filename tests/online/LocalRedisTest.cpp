// LocalRedis: a real redis-server child on a free port of 127.0.0.1, in a throwaway folder.
#include "../engine/TempDir.h"

#include "ChildProcess.h"
#include "LocalRedis.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using online::AppendFsync;
using online::LocalRedis;
using online::LocalRedisOptions;
using online::Reply;

// Records the reason for a failed start and still returns the null pointer, so each test follows
// it with its own ASSERT_TRUE before using the server.
std::unique_ptr<LocalRedis> startRedis(const LocalRedisOptions& options) {
    std::string why;
    std::unique_ptr<LocalRedis> redis = LocalRedis::start(options, &why);
    EXPECT_NE(redis, nullptr) << why;
    return redis;
}

// Puts the server's folder directly inside the test's own, where the tests can see whether it was
// removed.
LocalRedisOptions under(const TempDir& dir) {
    LocalRedisOptions options;
    options.under = dir.path();
    return options;
}

// fs::is_empty throws if the folder itself is missing, so this holds for a folder that is still
// there with nothing in it.
bool isEmptyFolder(const fs::path& dir) { return fs::is_empty(dir); }

// Whether 127.0.0.1:port answers at all.
bool answers(int port) { return online::askRedis(port, {{"PING"}}, 1s).front().answered(); }

// CONFIG GET name, as the server runs.
std::string configOf(const LocalRedis& redis, const std::string& name) {
    const Reply r = redis.command({"CONFIG", "GET", name});
    return r.elements.size() == 2 ? r.elements[1].text : r.describe();
}

TEST(LocalRedis, AnswersAsOurOwnChildOnLoopbackAndLeavesNothingBehind) {
    const TempDir dir;
    std::unique_ptr<LocalRedis> redis = startRedis(under(dir));
    ASSERT_TRUE(redis);
    EXPECT_EQ(redis->command({"PING"}).describe(), "PONG");
    const std::string info = redis->command({"INFO", "server"}).text;
    // The server that answers on the port reports its own pid. Matching it with the child's shows
    // that no other Redis is being talked to.
    EXPECT_EQ(online::infoField(info, "process_id"), std::to_string(redis->pid()));
    EXPECT_EQ(online::infoField(info, "tcp_port"), std::to_string(redis->port()));
    EXPECT_EQ(redis->address(), "127.0.0.1:" + std::to_string(redis->port()));
    EXPECT_EQ(configOf(*redis, "bind"), "127.0.0.1");
    EXPECT_EQ(configOf(*redis, "protected-mode"), "yes");
    EXPECT_EQ(redis->dataDir().parent_path(), dir.path());
    EXPECT_TRUE(fs::exists(redis->dataDir() / "redis.log"));

    // Both are copied now because the object that knows them is destroyed two lines below.
    const pid_t pid = redis->pid();
    const int port = redis->port();
    redis.reset();
    // Reaped, not a zombie: the pid no longer names any process.
    EXPECT_EQ(::kill(pid, 0), -1);
    // Signal 0 sends nothing and only checks that the process exists. ESRCH means there is none,
    // where EPERM would mean one of another user. It is read before the next call can change
    // errno.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(answers(port));
    EXPECT_TRUE(isEmptyFolder(dir.path()));
}

TEST(LocalRedis, RunsWithTheConfigurationAskedFor) {
    struct Case {
        const char* why;
        AppendFsync fsync;
        bool cluster;
        std::vector<std::pair<std::string, std::string>> extra;
        std::vector<std::pair<std::string, std::string>> expected; // CONFIG GET name -> value
    };
    // CONFIG GET reports the value in use, not the text of the configuration: 64mb comes back as
    // 64 * 1024 * 1024 = 67108864 bytes.
    const Case cases[] = {
        {"every write on the disk before its answer, no snapshots",
         AppendFsync::Always,
         false,
         {},
         {{"appendonly", "yes"}, {"appendfsync", "always"}, {"save", ""}, {"cluster-enabled", "no"}}},
        {"a cluster node with its timeout",
         AppendFsync::EverySec,
         true,
         {},
         {{"appendfsync", "everysec"}, {"cluster-enabled", "yes"}, {"cluster-node-timeout", "1500"}}},
        {"lines of the caller's own",
         AppendFsync::No,
         false,
         {{"maxmemory", "64mb"}, {"maxmemory-policy", "noeviction"}},
         {{"appendfsync", "no"}, {"maxmemory", "67108864"}, {"maxmemory-policy", "noeviction"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case has a folder of its own. The server is declared after it and so is destroyed
        // first, while its folder still exists.
        const TempDir dir;
        LocalRedisOptions options = under(dir);
        options.appendFsync = c.fsync;
        options.cluster = c.cluster;
        // Set for all the cases, though only the cluster one reads it back, as "1500"
        // milliseconds.
        options.clusterNodeTimeout = 1500ms;
        options.extraConfig = c.extra;
        const std::unique_ptr<LocalRedis> redis = startRedis(options);
        ASSERT_TRUE(redis);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(configOf(*redis, name), value) << name;
    }
}

TEST(LocalRedis, AnAcknowledgedWriteOutlivesSigkillAndComesBackOnRestart) {
    const TempDir dir;
    std::unique_ptr<LocalRedis> redis = startRedis(under(dir));
    ASSERT_TRUE(redis);
    ASSERT_EQ(redis->command({"SET", "p:{7}", "steps=3"}).describe(), "OK");
    // ZADD returns how many members were new, so 1 says that the entry was added and not updated.
    ASSERT_EQ(redis->command({"ZADD", "b:{easy:0}", "1200", "7"}).integer, 1);
    const int port = redis->port();
    const pid_t before = redis->pid();

    // After the kill the object stays usable: it has no pid and its commands come back unanswered,
    // but it keeps the port and the data folder that restart needs.
    redis->kill9();
    EXPECT_EQ(redis->pid(), -1);
    EXPECT_FALSE(redis->command({"PING"}).answered());
    EXPECT_FALSE(answers(port));

    std::string why;
    ASSERT_TRUE(redis->restart(&why)) << why;
    EXPECT_EQ(redis->port(), port);
    // The same port with a new pid: a fresh process has read the data back, and clients need no
    // new address.
    EXPECT_NE(redis->pid(), before);
    EXPECT_EQ(redis->command({"GET", "p:{7}"}).describe(), "steps=3");
    EXPECT_EQ(redis->command({"ZSCORE", "b:{easy:0}", "7"}).describe(), "1200");
    // One string and one sorted set make two keys, whatever the number of members, so the replay
    // neither lost a key nor added one.
    EXPECT_EQ(redis->command({"DBSIZE"}).integer, 2);
}

TEST(LocalRedis, StopShutsTheServerDownAndRestartReplaysItsFile) {
    const TempDir dir;
    std::unique_ptr<LocalRedis> redis = startRedis(under(dir));
    ASSERT_TRUE(redis);
    ASSERT_EQ(redis->command({"SET", "k", "v"}).describe(), "OK");
    const int port = redis->port();
    // Like kill9 this leaves an object without a process, whose log can still be read and which
    // can be started again.
    redis->stop();
    EXPECT_EQ(redis->pid(), -1);
    EXPECT_FALSE(answers(port));
    // A shutdown of its own, not a kill: the server said goodbye in its log.
    EXPECT_NE(redis->logTail(5).find("ready to exit"), std::string::npos) << redis->logTail();
    std::string why;
    ASSERT_TRUE(redis->restart(&why)) << why;
    EXPECT_EQ(redis->command({"GET", "k"}).describe(), "v");
}

TEST(LocalRedis, AFailedStartSaysWhyAndLeavesNoFolder) {
    struct Case {
        const char* why;
        std::string binary;
        std::vector<std::pair<std::string, std::string>> extra;
        // A piece of the expected reason. The three come from different places: the server's own
        // message, the path that could not be run, and the exit status of a program that ended.
        const char* said;
    };
    const Case cases[] = {
        {"a line the server refuses", "redis-server", {{"no-such-directive", "1"}}, "Bad directive"},
        {"no such program", "/nonexistent/redis-server", {}, "/nonexistent/redis-server"},
        {"a program that ends at once", "/bin/false", {}, "exited with 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TempDir dir;
        LocalRedisOptions options = under(dir);
        options.serverBinary = c.binary;
        options.extraConfig = c.extra;
        std::string why;
        EXPECT_EQ(LocalRedis::start(options, &why), nullptr);
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        // A failed start hands back no object that could clean up later, so start itself must have
        // removed the folder it made.
        EXPECT_TRUE(isEmptyFolder(dir.path()));
    }
}

TEST(LocalRedis, AServerOfAnotherProcessOnItsPortIsNotTakenForOurs) {
    const TempDir dir;
    const std::unique_ptr<LocalRedis> other = startRedis(under(dir));
    ASSERT_TRUE(other);
    LocalRedisOptions options = under(dir);
    // The port is already taken, so the new server cannot bind it, yet a PING there would be
    // answered by the other one. An answer alone must therefore not count as a successful start.
    options.port = other->port();
    std::string why;
    EXPECT_EQ(LocalRedis::start(options, &why), nullptr);
    EXPECT_NE(why.find("Address already in use"), std::string::npos) << why;
    // The failed start must not have stopped or disturbed the server that was there first.
    EXPECT_EQ(other->command({"PING"}).describe(), "PONG");
}

// The test becomes the subreaper of what its helper leaves behind, so it can reap the
// orphaned server and see what ended it; put back afterwards.
class LocalRedisOrphan : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_GET_CHILD_SUBREAPER, &m_wasSubreaper);
        // An orphan is handed to its nearest subreaper ancestor instead of init. Without this the
        // test could not wait for the server, since a process can wait only for its own children.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, m_wasSubreaper); }

private:
    int m_wasSubreaper = 0;
};

// What the helper wrote until it wrote a line feed, closed its end or 20 s passed.
std::string lineFrom(int fd) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + 20s;
    // Each poll lasts at most 100 ms, so the deadline is looked at again even when nothing
    // arrives. A timeout and an interrupted poll both just go round once more.
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero means that the write end is closed, and below zero is an error. Either way the text
        // so far is returned, perhaps with no line feed, and the caller has to judge it.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST_F(LocalRedisOrphan, TheServerDiesWithTheProcessThatStartedIt) {
    const TempDir dir;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    // The helper must never leave this block. Returning would run the destructor of redis, a
    // regular stop instead of a sudden death, and would go on with the remaining tests in a second
    // process.
    if (helper == 0) {
        ::close(pipe[0]);
        std::string why;
        const std::unique_ptr<LocalRedis> redis = LocalRedis::start(under(dir), &why);
        // Success is written as pid and port, like "4321 6380", and failure as "0 0" and the
        // reason. The reader's server > 0 turns the second form down but still shows its text.
        const std::string line =
            redis ? std::to_string(redis->pid()) + " " + std::to_string(redis->port()) + "\n" : "0 0 " + why + "\n";
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], line.data(), line.size());
        for (;;)
            ::pause(); // until the test kills it
    }
    ::close(pipe[1]);
    // The parent has closed its own copy of the write end by now. Otherwise a helper that died
    // early would never show as end of file, and the wait would take the full 20 s.
    const std::string line = lineFrom(pipe[0]);
    ::close(pipe[0]);
    int server = 0;
    int port = 0;
    const bool read = std::sscanf(line.c_str(), "%d %d", &server, &port) == 2 && server > 0;
    // Done before the assertion on read, so that an unusable line does not leave the helper
    // running.
    online::killChild(helper);
    ASSERT_TRUE(read) << "the helper wrote: " << line;

    // The server is a grandchild, adopted when the helper died. No status within 10 s means that
    // it is still running.
    const std::optional<int> status = online::waitChild(server, 10s);
    if (!status)
        online::killChild(server); // the test failed; leave nothing running
    ASSERT_TRUE(status) << "redis-server " << server << " outlived the process that started it";
    // Ending is not enough: the status must show death by SIGKILL, not an exit of the server's
    // own.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << online::describeStatus(*status);
    EXPECT_FALSE(answers(port));
}

} // namespace
