// targetsix-notify as a process: its command line, and its answers over loopback HTTP.
#include "../../engine/TempDir.h"

#include "http/LoopbackClient.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both fields stay -1 when nothing was started. TearDown relies on that: it signals only a pid
// above 0, because kill with -1 would reach every process the user may signal.
struct Spawned {
    pid_t pid = -1;
    int out = -1; // its standard output
};

// Starts the program with its standard output on a pipe and its standard error in the file `err`.
// The arguments come by value because the program's path is put in front of them as argv[0]. The
// caller owns the result: it must close `out` and reap `pid` with waitExit.
Spawned spawnServer(std::vector<std::string> args, const fs::path& err) {
    args.insert(args.begin(), TARGETSIX_NOTIFY);
    // argv points into the strings of `args`, so `args` must not grow or change between this loop
    // and the spawn.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    // O_TRUNC empties the file at each start, so cases that share one err.txt never find the
    // messages of the run before.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Spawned run;
    // posix_spawn returns an error number rather than -1, and after a failure the pid it was given
    // is unspecified, so it is set back to -1.
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        run.pid = -1;
    // Once the child has its own copy, the parent must close the write end. While it stayed open
    // here, a read of the pipe would not reach end of file even after the child had gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    run.out = pipe[0];
    return run;
}

// What it printed until it closed its output or a line ended.
std::string firstLine(int fd) {
    std::string text;
    // A process that prints nothing and does not exit holds a test here for about 20 s, not for
    // ever.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Each wait is at most 100 ms, so the loop looks at its deadline again soon after it
        // passes. A timeout and an interrupted call both just go round again.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // 0 is end of file and a negative value an error; both end the wait with what has come so
        // far, which may be an empty string.
        if (n <= 0)
            break;
        // A read can bring more than the first line, and what follows the line feed is kept, so
        // the result may hold several lines.
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Reaps the child and turns its end into one number: its exit code, or 128 plus the signal as
// shells do, so a death by SIGTERM (15) gives 143 and cannot pass for a clean 0. It blocks without
// a limit and works once for a pid.
int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What the server sends until it closes the connection, or until `wait` has passed.
std::string readUntilClosed(int fd, std::chrono::milliseconds wait) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        // poll gets all the time that is left, rounded down to milliseconds. With 0.4 ms left that
        // is 0, so poll returns at once and the loop ends instead of spinning.
        if (::poll(&p, 1,
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The log test looks for this text unchanged, so it must stay in the form in which the server logs
// a target.
const std::string kQuery = "/notification?package=com.targetsix.game&platform=LinuxPlayer&language=es"
                           "&lastDialogId=&version=010&lang=es";

// Every row must make the process end by itself, because waitExit has no time limit and a row that
// began to serve would hang the test.
TEST(NotifyServer, ItsCommandLine) {
    TempDir dir;
    writeFile(dir / "bad.tsv", "*\t*\t*\t*\tm1\t5\tcom.b\tHello\t\n*\t*\t*\t~1\tm2\t5\tcom.b\tHello\t\n");
    writeFile(dir / "cut.tsv", "*\t*\t*\t*\tm1\t5\tcom.b\tHello\tban");
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* out; // a part of standard output, or of standard error
    };
    // Exit 2 stands for a mistake in the command line, 1 for records that cannot be used. The rows
    // that pair bad.tsv with a bad option expect 2, so the option's error must win over the
    // file's.
    const Case cases[] = {
        {{"--help"}, 0, "usage: targetsix-notify --records FILE"},
        {{"--version"}, 0, "targetsix-notify " TARGETSIX_VERSION},
        {{}, 2, "--records FILE is needed"},
        {{"--records"}, 2, "--records needs a value"},
        {{"--records", (dir / "bad.tsv").string(), "--port", "70000"}, 2, "--port needs a number from 0 to 65535"},
        {{"--records", (dir / "bad.tsv").string(), "--fast"}, 2, "unknown option --fast"},
        {{"--records", (dir / "bad.tsv").string(), "--port", "0"}, 1, "line 2: the version is * or one of"},
        {{"--records", (dir / "cut.tsv").string(), "--port", "0"}, 1, "its last line has no line feed"},
        {{"--records", (dir / "bad.tsv").string(), "--deadline", "0"}, 2, "--deadline needs a number of seconds"},
        {{"--records", (dir / "none.tsv").string(), "--port", "0"}, 1, "none.tsv"},
    };
    for (const Case& c : cases) {
        Spawned run = spawnServer(c.args, dir / "err.txt");
        ASSERT_GT(run.pid, 0);
        std::string out;
        // firstLine stops at the first read that holds a line feed, and --help may print more than
        // that, so it is called until it returns nothing.
        for (std::string part = firstLine(run.out); !part.empty(); part = firstLine(run.out))
            out += part;
        ::close(run.out);
        EXPECT_EQ(waitExit(run.pid), c.exit) << c.args.size();
        // The expected text may be on either stream, so both are searched as one.
        const std::string all = out + readFile(dir / "err.txt");
        EXPECT_NE(all.find(c.out), std::string::npos) << all;
    }
}

// Each test gets a server process of its own over a fresh folder. SetUp starts it and learns its
// port, and TearDown stops it and checks that it exits with 0.
class NotifyServerTest : public ::testing::Test {
protected:
    // Further options for the server's command line. SetUp runs after the object is fully built,
    // so an override in a derived fixture is the one called.
    virtual std::vector<std::string> moreArgs() { return {}; }
    void SetUp() override {
        fs::create_directories(dir / "pictures");
        writeFile(dir / "records.tsv", "*\t*\tes\t*\tm1\t3\tcom.tarvo.other\tPrueba\tbanner\n");
        writeFile(dir / "pictures" / "banner.png", "\x89PNG\r\n\x1a\nnot really, but served as it is");
        // This file lies beside the pictures folder, where the id ../secret would lead if it were
        // used as a path.
        writeFile(dir / "secret.png", "outside the pictures");
        // Port 0 lets the system pick a free port, so tests running at the same time do not
        // collide; the number is read from the server's first line.
        std::vector<std::string> args{
            "--records", (dir / "records.tsv").string(), "--pictures", (dir / "pictures").string(), "--port", "0"};
        for (std::string& a : moreArgs())
            args.push_back(std::move(a));
        run = spawnServer(args, dir / "err.txt");
        ASSERT_GT(run.pid, 0);
        // Waiting for this line also keeps the test from sending a request before the server says
        // it is listening.
        const std::string line = firstLine(run.out);
        const std::string head = "listening on http://127.0.0.1:";
        ASSERT_EQ(line.substr(0, head.size()), head) << line << readFile(dir / "err.txt");
        // stoi stops at the first character that is not a digit, so the line feed after the port
        // does no harm.
        port = std::stoi(line.substr(head.size()));
    }
    // GoogleTest calls TearDown even when an assertion in SetUp failed, hence the two guards. The
    // pipe is closed only after the exit, so a last write by the server cannot fail for want of a
    // reader.
    void TearDown() override {
        if (run.pid > 0) {
            ::kill(run.pid, SIGTERM);
            EXPECT_EQ(waitExit(run.pid), 0) << "SIGTERM stops it cleanly";
        }
        if (run.out >= 0)
            ::close(run.out);
    }
    // Each call uses a new client and so a new connection. The result tests false when no answer
    // came.
    httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", port);
        return client.Get(target.c_str());
    }

    TempDir dir;
    Spawned run;
    int port = 0;
};

TEST_F(NotifyServerTest, ItAnswersQueriesPicturesAndBadRequests) {
    struct Case {
        const char* why;
        std::string target;
        int status;
        std::string body;
    };
    // %2F decodes to a slash, so that id is ../secret. It must get 400 for its form, not the 404
    // of a well-formed id without a picture. A refused query still gets the body [], the same as a
    // query without a match.
    const Case cases[] = {
        {"the record for Spanish", kQuery, 200, R"(["m1","3","com.tarvo.other","Prueba","banner",""])"},
        {"no record for English",
         "/notification?package=com.targetsix.game&platform=LinuxPlayer&language=en&lastDialogId=m1&version=010&lang="
         "en",
         200, "[]"},
        {"a key missing", "/notification?package=com.targetsix.game&platform=LinuxPlayer&language=es", 400, "[]"},
        {"no query", "/notification", 400, "[]"},
        {"the picture by id", "/uc?export=view&id=banner", 200, "\x89PNG\r\n\x1a\nnot really, but served as it is"},
        {"no such picture", "/uc?export=view&id=nothing", 404, "no picture with that id\n"},
        {"an id that leaves the folder", "/uc?export=view&id=..%2Fsecret", 400,
         "a picture is asked for with export=view and an id of letters, digits, - and _\n"},
        {"a picture without export=view", "/uc?id=banner", 400,
         "a picture is asked for with export=view and an id of letters, digits, - and _\n"},
        {"another path", "/admin", 404, "no such path\n"},
    };
    for (const Case& c : cases) {
        const auto res = get(c.target);
        ASSERT_TRUE(res) << c.why;
        EXPECT_EQ(res->status, c.status) << c.why;
        EXPECT_EQ(res->body, c.body) << c.why;
    }
    EXPECT_EQ(get("/uc?export=view&id=banner")->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(get(kQuery)->get_header_value("Content-Type"), "application/json");

    // One line a request, with its target and status.
    std::string log;
    // The log line may reach the file after the client has its answer, so the test looks for it up
    // to 200 times, 10 ms apart, about 2 s in all.
    for (int i = 0; i < 200 && log.find("GET /admin 404") == std::string::npos; ++i) {
        std::this_thread::sleep_for(10ms);
        log = readFile(dir / "err.txt");
    }
    EXPECT_NE(log.find("127.0.0.1 GET " + kQuery + " 200"), std::string::npos) << log;
    // The 2 bytes are the body [], and the reason in brackets names the missing key.
    EXPECT_NE(log.find("GET /notification 400 2 bytes (\"package\" is missing)"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /admin 404"), std::string::npos) << log;
}

// The file is rewritten under a running server and the very next request must show the change. The
// second text has the language in upper case, so m3 is never served and m2 stays.
TEST_F(NotifyServerTest, ChangedRecordsAreReadAgainAndABadChangeKeepsTheOldOnes) {
    writeFile(dir / "records.tsv", "*\t*\tes\t*\tm2\t5\tcom.tarvo.other\tNuevo\t\n");
    EXPECT_EQ(get(kQuery)->body, R"(["m2","5","com.tarvo.other","Nuevo","",""])");
    writeFile(dir / "records.tsv", "*\t*\tES\t*\tm3\t5\tcom.tarvo.other\tRoto\t\n");
    EXPECT_EQ(get(kQuery)->body, R"(["m2","5","com.tarvo.other","Nuevo","",""])");
    // The same question again, with the file unchanged: the refused text must not be logged a
    // second time, which the count below checks.
    EXPECT_EQ(get(kQuery)->body, R"(["m2","5","com.tarvo.other","Nuevo","",""])");
    const std::string log = readFile(dir / "err.txt");
    const std::string line = "line 1: the language is * or a lower-case code; the records read before stay";
    std::size_t count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << "logged once per change:\n" << log;
}

// The rows build on each other: the first two must leave the m1 record from SetUp in force, and
// only the third replaces it.
TEST_F(NotifyServerTest, ARewrittenFileIsTakenOnlyOnceWhole) {
    const std::string before = R"(["m1","3","com.tarvo.other","Prueba","banner",""])";
    struct Case {
        const char* why;
        std::string text;
        std::string answer;
    };
    // An empty file is what a reader sees between truncation and writing. The cut line has nine
    // fields and ban would pass as a picture id, so only the missing line feed shows that it is
    // unfinished.
    const Case cases[] = {
        {"emptied, before its new text", "", before},
        {"its last line cut inside the picture id", "*\t*\tes\t*\tm2\t3\tcom.tarvo.other\tNuevo\tban", before},
        {"whole", "*\t*\tes\t*\tm2\t3\tcom.tarvo.other\tNuevo\tbanner\n",
         R"(["m2","3","com.tarvo.other","Nuevo","banner",""])"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "records.tsv", c.text);
        const auto res = get(kQuery);
        ASSERT_TRUE(res) << c.why;
        EXPECT_EQ(res->body, c.answer) << c.why;
    }
}

TEST_F(NotifyServerTest, ARecordTheGameWouldRefuseIsLeftOutAndTheOthersServed) {
    std::string tooLong;
    // 151 characters of two bytes each: one past the limit of 150, and 302 bytes, so the 151 in
    // the log shows that characters are counted.
    for (int i = 0; i < 151; ++i)
        tooLong += "\u00e9";
    // Both records match the query and the long one comes first, so m6 can answer only if the
    // first was dropped.
    writeFile(dir / "records.tsv", "*\t*\tes\t*\tlong\t5\tcom.tarvo.other\t" + tooLong +
                                       "\t\n*\t*\tes\t*\tm6\t5\tcom.tarvo.other\tCorto\t\n");
    EXPECT_EQ(get(kQuery)->body, R"(["m6","5","com.tarvo.other","Corto","",""])");
    EXPECT_EQ(get(kQuery)->body, R"(["m6","5","com.tarvo.other","Corto","",""])");
    const std::string log = readFile(dir / "err.txt");
    EXPECT_EQ(countOf(log, "line 1 (id \"long\") left out: the message has 151 characters, at most 150"), 1u)
        << "logged once, when the file is read:\n"
        << log;
}

TEST_F(NotifyServerTest, OnlyGetAndHeadAreAnsweredAndABodyIsRefused) {
    const std::string record = R"(["m1","3","com.tarvo.other","Prueba","banner",""])";
    struct Case {
        const char* why;
        httpd::LoopbackRequest request;
        int status;
        // nullopt means that the header must be absent, not merely empty.
        std::optional<std::string_view> allow;
        std::string body;
    };
    // The POST row has an empty body, so it is refused for its method alone; the GET row has an
    // allowed method and is refused for its body alone.
    const Case cases[] = {
        {"HEAD, with GET's length and no body", {"HEAD", kQuery, {}, ""}, 200, std::nullopt, ""},
        {"POST", {"POST", kQuery, {}, ""}, 405, "GET, HEAD", "only GET and HEAD are answered\n"},
        {"DELETE of a picture",
         {"DELETE", "/uc?export=view&id=banner", {}, ""},
         405,
         "GET, HEAD",
         "only GET and HEAD are answered\n"},
        {"a GET with a body", {"GET", kQuery, {}, "[]"}, 413, std::nullopt, "a request carries no body\n"},
    };
    for (const Case& c : cases) {
        httpd::LoopbackClient client(port);
        const httpd::LoopbackAnswer answer = client.ask(c.request);
        EXPECT_EQ(answer.status, c.status) << c.why;
        EXPECT_EQ(answer.header("Allow"), c.allow) << c.why;
        EXPECT_EQ(answer.body, c.body) << c.why;
    }
    httpd::LoopbackClient client(port);
    // HEAD must announce the length of the body that GET would send, here that of the m1 record.
    EXPECT_EQ(client.ask({"HEAD", kQuery, {}, ""}).header("Content-Length"), std::to_string(record.size()));
}

// The server's own limits and deadlines are tested with the library (tests/tools/http);
// here, that --deadline reaches it.
class NotifyServerDeadlineTest : public NotifyServerTest {
protected:
    // One second is well away from the default of 5 s, so the waiting time shows which of the two
    // is in force.
    std::vector<std::string> moreArgs() override { return {"--deadline", "1"}; }
};

TEST_F(NotifyServerDeadlineTest, AHeadNeverEndedIsAnswered408AtTheDeadline) {
    const int fd = httpd::connectLoopback(port);
    ASSERT_GE(fd, 0);
    const auto start = std::chrono::steady_clock::now();
    // The empty line that ends a request head is left out, so the server goes on waiting for more
    // header lines.
    ASSERT_TRUE(httpd::sendAll(fd, "GET " + kQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // 10 s is longer than either deadline, so a server that ignores the option still fails on the
    // time measured below.
    const std::string heard = readUntilClosed(fd, 10s);
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(fd);
    EXPECT_EQ(heard.substr(0, 13), "HTTP/1.1 408 ") << heard;
    EXPECT_GE(waited, 1s) << "answered before its deadline";
    EXPECT_LT(waited, 4s) << "held past --deadline, towards the default of 5 s";
}

} // namespace
