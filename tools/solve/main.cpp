// targetsix-solve: the game's solver on the command line.
#include "cli/CommandLine.h"
#include "core/Logs.h"
#include "core/Random.h"
#include "core/TextLines.h"
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "solve/BatchLine.h"
#include "solve/Bench.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The 1000 and 2000 in this text are typed by hand: keep them in step with numToFind's initial
// value in main and with kBenchPuzzles.
const char* kUsage = "usage: targetsix-solve [--num-to-find N] TARGET N1 N2 N3 N4 N5 N6\n"
                     "       targetsix-solve [--num-to-find N] --batch   < lines of \"T n1 n2 n3 n4 n5 n6\"\n"
                     "       targetsix-solve [--num-to-find N] --bench\n"
                     "\n"
                     "Finds the value nearest TARGET that the six numbers make with + - * and exact /,\n"
                     "each number used at most once, and the game's list of lines for it.\n"
                     "\n"
                     "  --num-to-find N  stop entering new states after N exact hits (default 1000)\n"
                     "  --batch          solve one puzzle per input line; prints\n"
                     "                   \"BEST COUNT | line | line ...\" per puzzle, blank lines skipped\n"
                     "  --bench          solve 2000 seeded dealt puzzles; prints offers, signature, time\n"
                     "  --help, --version\n"
                     "\n"
                     "Numbers are 1 to 1000, the target 1 to 1000000; six numbers that could make a\n"
                     "value beyond 32 bits, where the game's arithmetic wraps, are refused.\n";

using solve::ToolPuzzle;

// Digits after an optional sign: a number, in range or not.
bool isWholeNumber(std::string_view text) {
    // Only one sign is dropped, so "+-5" fails on the minus that remains.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // The empty check matters because all_of is true for an empty range; without it a lone "-"
    // would count as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shares its name with the solve namespace; solve::BatchLine and the like still resolve, because
// lookup of a name before :: ignores functions.
void solve(puzzle::MachineNumbers& mn) { mn.findSolutions(); }

// Returns 0 whether or not the target was hit; a script has to read "exact" or "not exact" from
// the first output line.
int runSingle(const ToolPuzzle& p, int numToFind) {
    puzzle::MachineNumbers mn(p.target, p.numbers, numToFind);
    solve(mn);
    std::printf("best: %d (%s)\n", mn.bestNumber, mn.bestNumber == p.target ? "exact" : "not exact");
    for (const auto& op : mn.getBestResult())
        std::printf("%s\n", op.ToString().c_str());
    return 0;
}

// A bad line doesn't stop the batch: it is reported on stderr, later lines are still solved, and
// the exit status becomes 1 at the end.
int runBatch(int numToFind) {
    std::string line;
    int lineNumber = 0;
    int failures = 0;
    std::string out;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        const solve::BatchLine read = solve::readBatchLine(line);
        if (read.blank)
            continue;
        const auto& p = read.puzzle;
        if (!p) {
            // stdout may be buffered while stderr usually isn't; flushing first keeps the error
            // after the results of the lines before it when both go to one place.
            std::fflush(stdout);
            std::fprintf(stderr, "targetsix-solve: line %d: %s\n", lineNumber, read.error.c_str());
            ++failures;
            continue;
        }
        puzzle::MachineNumbers mn(p->target, p->numbers, numToFind);
        solve(mn);
        // Assigning drops the previous puzzle's text. The count is the number of " | " parts that
        // follow, so an empty result prints just the value and 0.
        out = std::to_string(mn.bestNumber) + " " + std::to_string(mn.getBestResult().size());
        for (const auto& op : mn.getBestResult())
            out += " | " + op.ToString();
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return failures == 0 ? 0 : 1;
}

// Leaves repeats at its default of 1, so every time printed here comes from a single solve per
// puzzle.
int runBench(int numToFind) {
    const solve::BenchResult r = solve::runBench(numToFind);
    std::printf("puzzles    %d (seed %llu, cut-off %d)\n", r.puzzles,
                static_cast<unsigned long long>(solve::kBenchSeed), numToFind);
    std::printf("exact      %d\n", r.exact);
    std::printf("offers     %llu\n", static_cast<unsigned long long>(r.offers));
    std::printf("signature  %016llx\n", static_cast<unsigned long long>(r.signature));
    // This is the mean over the whole run: 0.5 s for 2000 puzzles prints 250.0 us. A few slow
    // puzzles can pull it well above the median below.
    std::printf("time       %.3f s (%.1f us per puzzle)\n", r.seconds, r.seconds * 1e6 / r.puzzles);
    std::printf("median     %.1f us per puzzle\n", r.medianMicros());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false;
    const cli::Program program{"targetsix-solve", std::string("targetsix-solve ") + TARGETSIX_VERSION, kUsage};
    CLI::App app{"the game's solver on the command line", program.name};
    // Taken as text, not as an int, so that the code below can tell a number that is too large
    // from something that is no number and word the refusal to suit.
    std::string numToFindText;
    bool batch = false;
    bool bench = false;
    std::vector<std::string> words;
    app.add_option("--num-to-find", numToFindText);
    app.add_flag("--batch", batch);
    app.add_flag("--bench", bench);
    app.add_option("puzzle", words); // TARGET N1..N6; a negative number is a value, not an option
    // A value here means the run is already over and is the exit status to return; otherwise the
    // options and words are filled in.
    if (const auto exit = cli::parse(app, program, argc, argv))
        return *exit;
    int numToFind = 1000;
    // Asks whether the option was given, not whether its text is empty, so an explicit empty value
    // isn't mistaken for the default.
    if (app.count("--num-to-find") > 0) {
        const auto v = core::parseInt32(numToFindText);
        // Digits that don't parse are out of range, as with 99999999999; "12x" fails both tests
        // and falls to the next message, as do 0 and negatives that fit.
        if (!v && isWholeNumber(numToFindText))
            return cli::refuse(program, "--num-to-find " + numToFindText + " is too large (at most 2147483647)");
        if (!v || *v < 1)
            return cli::refuse(program, "--num-to-find needs a whole number of at least 1");
        numToFind = *v;
    }
    if ((batch || bench) && !words.empty())
        return cli::refuse(program, "--batch and --bench take no puzzle arguments");
    // Tested before bench, so batch mode runs when both flags are given.
    if (batch)
        return runBatch(numToFind);
    if (bench)
        return runBench(numToFind);
    // With nothing to solve, the usage goes to stderr and the status is 2, which leaves stdout
    // empty for whatever reads the results.
    if (words.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    // error is only read when no puzzle comes back, and it then carries the reason shown to the
    // user.
    const auto p = solve::parsePuzzle(words, error);
    if (!p)
        return cli::refuse(program, error);
    return runSingle(*p, numToFind);
}
