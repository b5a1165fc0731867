// targetsix-online as a process: its Redis, the services' command line over it, and the
// stop of both. A shell script stands in for targetsix-services, which it only starts.
#include "../engine/TempDir.h"

#include "ChildProcess.h"
#include "CurlClient.h"
#include "LocalRedis.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stand-in writes its arguments one a line and its pid, writes a port to the file it
// is given, and sleeps until it is stopped.
const char* kStandIn = "#!/bin/sh\n"
                       "here=$(dirname \"$0\")\n"
                       "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                       "echo $$ > \"$here/pid\"\n"
                       "while [ $# -gt 0 ]; do\n"
                       "    [ \"$1\" = --port-file ] && printf '43210\\n' > \"$2\"\n"
                       "    shift\n"
                       "done\n"
                       "exec sleep 600\n";

// The launcher's Redis folders land in the test's folder: TMPDIR is the test's own while
// it runs, and put back afterwards.
class OnlineLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv below.
        if (const char* tmp = std::getenv("TMPDIR"))
            m_tmpdir = tmp;
        ::setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        // A folder of its own, apart from the output and the scripts in m_dir, so that being empty
        // can mean no Redis folder is left.
        fs::create_directory(m_dir / "tmp");
    }
    void TearDown() override {
        // A launcher is still noted here if the test stopped early or exitCode timed out; one that
        // was waited for has been forgotten already.
        if (m_launcher)
            online::killChild(*m_launcher);
        if (m_tmpdir)
            ::setenv("TMPDIR", m_tmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    void launch(const std::vector<std::string>& args) {
        // The first element is the program itself, then come the arguments. What it prints goes to
        // the file "out", which printedOnce and the failure messages read.
        std::vector<std::string> argv{TARGETSIX_ONLINE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string why;
        m_launcher = online::spawnChild(argv, m_dir / "out", &why);
        ASSERT_TRUE(m_launcher) << why;
    }

    // Its exit code, once it has ended (within 20 s).
    int exitCode() {
        const std::optional<int> status = online::waitChild(*m_launcher, 20s);
        // On a timeout m_launcher is kept, so that TearDown still kills the process. Forgetting it
        // after a successful wait matters as well, since the pid may then be reused.
        if (!status)
            return -1;
        m_launcher.reset();
        // Death by a signal becomes 128 plus its number, as in a shell: SIGTERM, 15, gives 143 and
        // cannot pass for an exit code of 0.
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    // What it printed, once `what` is in it or 20 s have passed.
    std::string printedOnce(const std::string& what) const {
        const auto until = std::chrono::steady_clock::now() + 20s;
        std::string text = readFile(m_dir / "out");
        // The file is read whole each time, every 10 ms. The text is returned even when the
        // deadline passed without a match, so callers search it again and can show what was
        // printed.
        while (text.find(what) == std::string::npos && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
            text = readFile(m_dir / "out");
        }
        return text;
    }

    [[nodiscard]] bool noRedisFolderLeft() const { return fs::is_empty(m_dir / "tmp"); }

    TempDir m_dir;
    // Set by launch and emptied by exitCode once the process is reaped.
    std::optional<pid_t> m_launcher;

private:
    // Empty if TMPDIR was not set at all, in which case TearDown unsets it rather than leaving it
    // blank.
    std::optional<std::string> m_tmpdir;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(OnlineLauncher, AMissingServicesProgramIsRefusedBeforeRedisStarts) {
    writeFile(m_dir / "not-a-program", "plain text\n");
    // One path that does not exist and one file that is no program. Both runs use the same output
    // file, but the message searched for contains the path, so the first run's text cannot satisfy
    // the second.
    for (const std::string& services : {(m_dir / "absent").string(), (m_dir / "not-a-program").string()}) {
        SCOPED_TRACE(services);
        launch({"--services", services});
        EXPECT_EQ(exitCode(), 1);
        EXPECT_NE(readFile(m_dir / "out").find("no services program at " + services), std::string::npos)
            << readFile(m_dir / "out");
        EXPECT_TRUE(noRedisFolderLeft());
    }
}

TEST_F(OnlineLauncher, StartsRedisThenTheServicesOverItAndStopsBoth) {
    const fs::path standIn = m_dir / "services" / "targetsix-services";
    fs::create_directory(standIn.parent_path());
    writeFile(standIn, kStandIn);
    // The script needs its execute bit to be started as a program.
    fs::permissions(standIn, fs::perms::owner_all);
    // What follows the bare "--" is meant for the services and must reach them unchanged, after
    // the launcher's own arguments.
    launch({"--services", standIn.string(), "--port", "0", "--", "--loops", "2"});

    const std::string printed = printedOnce("services http://127.0.0.1:43210");
    ASSERT_NE(printed.find("services http://127.0.0.1:43210"), std::string::npos) << printed;
    const std::size_t at = printed.find("redis 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << printed;
    // The searched text is 16 characters long, so this is where the digits begin; atoi stops at
    // the first character that is not one.
    const int port = std::atoi(printed.c_str() + at + 16);
    const std::vector<online::Reply> redis =
        online::askRedis(port, {{"PING"}, {"CONFIG", "GET", "appendfsync"}, {"CONFIG", "GET", "bind"}}, 5s);
    EXPECT_EQ(redis[0].describe(), "PONG");
    EXPECT_EQ(redis[1].describe(), "[appendfsync, always]");
    EXPECT_EQ(redis[2].describe(), "[bind, 127.0.0.1]");

    // The script writes its arguments and pid before the port file, so both files are complete
    // once the port has been printed.
    const std::vector<std::string> args = linesOf(readFile(standIn.parent_path() / "args"));
    // The count is asserted first because args[5] is read below.
    ASSERT_EQ(args.size(), 10U) << readFile(standIn.parent_path() / "args");
    // The port file's path has a folder name the test cannot know, so args[5] is compared with
    // itself here and its place is checked separately below.
    const std::vector<std::string> expected{"--listen",    "127.0.0.1", "--port",  "0",
                                            "--port-file", args[5],     "--redis", "127.0.0.1:" + std::to_string(port),
                                            "--loops",     "2"};
    EXPECT_EQ(args, expected);
    EXPECT_EQ(fs::path(args[5]).parent_path().parent_path(), m_dir / "tmp") << "the port file is in Redis's folder";
    // The script ends in exec, which keeps the pid, so the number the shell wrote is also that of
    // the sleep that replaced it.
    const pid_t services = std::atoi(readFile(standIn.parent_path() / "pid").c_str());
    ASSERT_GT(services, 0);

    ASSERT_EQ(::kill(*m_launcher, SIGTERM), 0);
    EXPECT_EQ(exitCode(), 0) << readFile(m_dir / "out");
    // Both reaped: neither pid names a process any more, and nothing answers on Redis's port.
    EXPECT_EQ(::kill(services, 0), -1);
    EXPECT_FALSE(online::askRedis(port, {{"PING"}}, 1s).front().answered());
    EXPECT_TRUE(noRedisFolderLeft());
}

TEST_F(OnlineLauncher, WithFrontStartsNginxBeforeTheServicesPortAndStopsItToo) {
    const fs::path standIn = m_dir / "services" / "targetsix-services";
    fs::create_directory(standIn.parent_path());
    writeFile(standIn, kStandIn);
    fs::permissions(standIn, fs::perms::owner_all);
    launch({"--services", standIn.string(), "--port", "0", "--front", "--front-port", "0"});

    const std::string printed = printedOnce("front https://127.0.0.1:");
    const std::size_t at = printed.find("front https://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << printed;
    // As with Redis above, the offset is the length of the searched text, here 24 characters.
    const int port = std::atoi(printed.c_str() + at + 24);
    const std::size_t trust = printed.find("trust ", at);
    ASSERT_NE(trust, std::string::npos) << printed;
    // The path runs from after "trust " to the closing bracket. In "(trust /a/b.pem)" the word is
    // at 1 and the bracket at 15, so the length is 15 - 1 - 6 = 8.
    const std::string certificate = printed.substr(trust + 6, printed.find(')', trust) - trust - 6);
    const std::vector<std::string> args = linesOf(readFile(standIn.parent_path() / "args"));
    EXPECT_NE(std::find(args.begin(), args.end(), "--trusted-proxy"), args.end())
        << readFile(standIn.parent_path() / "args");

    // Verified TLS to the front, which passes the request to the stand-in's port, where
    // nothing answers: the front's own "not stored, send it again".
    online::CurlClientOptions options;
    options.caFile = certificate;
    online::CurlClient client(options);
    const online::CurlAnswer health = client.request("GET", "https://127.0.0.1:" + std::to_string(port) + "/v1/health");
    // An HTTP status shows that the TLS connection to the front succeeded; the body tells its own
    // answer from a bare 503.
    EXPECT_EQ(health.status, 503) << health.error << health.body;
    EXPECT_NE(health.body.find("service_unavailable"), std::string::npos) << health.body;

    ASSERT_EQ(::kill(*m_launcher, SIGTERM), 0);
    EXPECT_EQ(exitCode(), 0) << readFile(m_dir / "out");
    const online::CurlAnswer after = client.request("GET", "https://127.0.0.1:" + std::to_string(port) + "/v1/health");
    // Status 0 means that no HTTP answer came at all, unlike the 503 that the same request got
    // while the front ran.
    EXPECT_EQ(after.status, 0) << "the front outlived the launcher";
    EXPECT_TRUE(noRedisFolderLeft());
}

} // namespace
