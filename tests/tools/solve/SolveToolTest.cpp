// targetsix-solve run as a user runs it: arguments, standard input, output and status.
#include "puzzle/MachineNumbers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A status of -1 also stands for a tool that could not be started, with both texts empty.
struct ToolRun {
    int status = -1; // exit code, or -1 if it did not exit normally
    std::string out;
    std::string err;
};

// End of file comes only when every copy of the pipe's write end is closed, so the parent must
// have closed its own before calling this.
std::string readAll(int fd) {
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    return text;
}

// Runs the tool with the given arguments, feeding input on its standard input from a
// thread of its own so that neither side can block the other on a full pipe.
ToolRun runTool(const std::vector<std::string>& args, const std::string& input = "") {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child keeps only the copies on 0, 1 and 2. If it kept in[1], its own standard input
    // would never reach end of file, and --batch would wait for ever.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all{SOLVE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in `all`, so `all` must be complete before this loop and
    // stay unchanged until the spawn has returned.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, SOLVE_TOOL, &actions, nullptr, argv.data(), environ);
    // From here the parent gives up the child's ends. An open out[1] or err[1] in this process
    // would keep readAll from ever seeing end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ToolRun run;
    if (rc != 0) {
        // The child's ends are already closed above, so only the parent's three are left to close.
        for (int fd : {in[1], out[0], err[0]})
            ::close(fd);
        return run;
    }
    // A write may take only part of the text, so `done` keeps the place. Closing the descriptor at
    // the end is what tells the tool that its input is over. `input` is captured by reference,
    // which holds because the thread is joined before runTool returns.
    std::thread feeder([fd = in[1], &input] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(fd, input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    // Standard error needs its own reader: if it were read only after standard output, a tool that
    // filled its pipe would stop, and both sides would wait. The two readers write to different
    // members of `run`, so no lock is needed.
    std::thread errReader([&] { run.err = readAll(err[0]); });
    run.out = readAll(out[0]);
    errReader.join();
    feeder.join();
    ::close(out[0]);
    ::close(err[0]);
    // waitpid comes after the pipes are drained. Before that, the tool could still be blocked on a
    // full pipe and never exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// getline drops the line feed and adds no empty entry after the last one. A final line without a
// line feed still counts, and a CR would stay in the text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

} // namespace

TEST(SolveTool, SinglePuzzlePrintsBestExactnessAndLines) {
    const ToolRun r = runTool({"306", "100", "2", "3", "5", "7", "8"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "best: 306 (exact)\n100 + 2 = 102\n102 * 3 = 306\n");
    EXPECT_EQ(r.err, "");

    // 1 + 1 + 1 + 1 + 1 + 1 cannot make 899: the nearest is reported as not exact.
    const ToolRun far = runTool({"899", "1", "1", "1", "1", "1", "1"});
    EXPECT_EQ(far.status, 0);
    ASSERT_FALSE(far.out.empty());
    // Six ones reach at most 9, as (1 + 1 + 1) * (1 + 1 + 1).
    EXPECT_EQ(lines(far.out)[0], "best: 9 (not exact)");
}

TEST(SolveTool, CutOffChangesTheSearch) {
    // The tool's answer at each cut-off is the solver's own answer at that cut-off, and on
    // this puzzle the cut-off decides between a two-line and a one-line solution.
    std::vector<std::string> answers;
    for (int numToFind : {10, 1000, 10000}) {
        // The same puzzle is solved in this process, and the text expected of the tool is put
        // together from that result. The word exact can be fixed because 100 + 1 makes 101.
        puzzle::MachineNumbers m(101, {100, 1, 2, 2, 3, 4}, numToFind);
        m.findSolutions();
        std::string expected = "best: " + std::to_string(m.bestNumber) + " (exact)\n";
        for (const auto& op : m.getBestResult())
            expected += op.ToString() + "\n";
        const ToolRun r = runTool({"--num-to-find", std::to_string(numToFind), "101", "100", "1", "2", "2", "3", "4"});
        EXPECT_EQ(r.status, 0) << numToFind;
        EXPECT_EQ(r.out, expected) << numToFind;
        answers.push_back(r.out);
    }
    EXPECT_NE(answers[1], answers[2]);
    EXPECT_EQ(answers[2], "best: 101 (exact)\n100 + 1 = 101\n");
}

TEST(SolveTool, BadArgumentsGetOneLineErrorAndFailure) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions; // a part of the one-line message
    };
    // 99999999999999999999 is past 64 bits and is reported as not a whole number. 2147483648 is
    // 2^31, one more than a signed 32-bit number holds. -4 must be read as a number out of range,
    // not as an unknown option.
    const Case cases[] = {
        {{"306", "100", "2", "3", "5", "7"}, "got 6 values"},
        {{"306", "100", "2", "3", "5", "7", "8", "9"}, "got 8 values"},
        {{"306", "100", "two", "3", "5", "7", "8"}, "'two' is not a whole number"},
        {{"306", "100", "0", "3", "5", "7", "8"}, "number 0 is outside 1 to 1000"},
        {{"306", "100", "-4", "3", "5", "7", "8"}, "number -4 is outside 1 to 1000"},
        {{"306", "1001", "2", "3", "5", "7", "8"}, "number 1001 is outside 1 to 1000"},
        {{"0", "100", "2", "3", "5", "7", "8"}, "target 0 is outside 1 to 1000000"},
        {{"1000001", "100", "2", "3", "5", "7", "8"}, "target 1000001 is outside 1 to 1000000"},
        {{"99999999999999999999", "1", "2", "3", "4", "5", "6"}, "not a whole number"},
        {{"387040", "748", "527", "982", "932", "1", "1"}, "beyond 32 bits"},
        {{"--num-to-find", "0", "306", "100", "2", "3", "5", "7", "8"}, "--num-to-find"},
        {{"--num-to-find", "2147483648", "306", "100", "2", "3", "5", "7", "8"}, "2147483648 is too large"},
        {{"--num-to-find"}, "--num-to-find"},
        {{"--frobnicate"}, "unknown option"},
        {{"--batch", "306"}, "take no puzzle arguments"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args);
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        EXPECT_NE(r.status, 0) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << shown << "-> " << r.err;
        // One line exactly, so the usage text must not follow the message.
        EXPECT_EQ(lines(r.err).size(), 1u) << shown << "-> " << r.err;
    }
}

// Here the usage goes to standard error with a failing status, while --help prints it on standard
// output and succeeds.
TEST(SolveTool, NoArgumentsShowsUsageAndFails) {
    const ToolRun r = runTool({});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
}

TEST(SolveTool, HelpAndVersion) {
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(help.out.rfind("usage: targetsix-solve", 0), 0u);
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("targetsix-solve ", 0), 0u) << version.out;
}

TEST(SolveTool, BatchSolvesGoodLinesAndNamesBadOnes) {
    const std::string input = "306 100 2 3 5 7 8\n"
                              "\n"
                              "306 100 2 3\n" // line 3: too few
                              "   \t  \r\n" // blank with spaces
                              "899 1 1 1 1 1 1\r\n" // CR LF end
                              "306 100 2 x 5 7 8\n" // line 6: a word
                              "306 100 2 3 5 7 8"; // no final newline
    const ToolRun r = runTool({"--batch"}, input);
    EXPECT_NE(r.status, 0); // some lines failed
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    // A batch answer is a single line: the best number, 2 for this two-step solution, then the
    // steps parted by bars.
    EXPECT_EQ(out[0], "306 2 | 100 + 2 = 102 | 102 * 3 = 306");
    // The blank after the 9 is part of the test, so a best number such as 90 would not pass.
    EXPECT_EQ(out[1].rfind("9 ", 0), 0u) << out[1];
    // The last line holds the first line's puzzle without a line feed, so equal answers show that
    // the end of input closes a line too.
    EXPECT_EQ(out[2], out[0]);
    const auto err = lines(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_NE(err[0].find("line 3:"), std::string::npos) << err[0];
    EXPECT_NE(err[1].find("line 6:"), std::string::npos) << err[1];
}

TEST(SolveTool, BatchOfGoodLinesSucceeds) {
    const ToolRun r = runTool({"--batch"}, "306 100 2 3 5 7 8\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(SolveTool, BatchStreamsThousandsOfLines) {
    // More input than a pipe holds, so the tool must write answers while it still reads.
    std::string input;
    constexpr int kLines = 3000;
    // The targets run from 101 to 899 and then start again, since i % 799 goes from 0 to 798.
    for (int i = 0; i < kLines; ++i)
        input += std::to_string(101 + i % 799) + " 25 50 75 100 3 6\n";
    const ToolRun r = runTool({"--batch"}, input);
    EXPECT_EQ(r.status, 0);
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kLines));
    // Solving all the lines again here would be slow, so four are checked: 0, 797, 1594 and 2391,
    // with targets 101, 898, 896 and 894. Each is compared by its position, so the answers must
    // come in the order of the input.
    for (int i = 0; i < kLines; i += 797) {
        puzzle::MachineNumbers m(101 + i % 799, {25, 50, 75, 100, 3, 6});
        m.findSolutions();
        EXPECT_EQ(out[static_cast<std::size_t>(i)].rfind(std::to_string(m.bestNumber) + " ", 0), 0u)
            << out[static_cast<std::size_t>(i)];
    }
}

TEST(SolveTool, BenchPrintsItsFigures) {
    const ToolRun r = runTool({"--bench", "--num-to-find", "10"});
    EXPECT_EQ(r.status, 0);
    // The times differ from run to run, so only the labels are looked for. The number of puzzles
    // is fixed, and the blanks before 2000 are part of the match.
    for (const char* field : {"puzzles    2000", "exact ", "offers ", "signature ", "time "})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in\n" << r.out;
}
