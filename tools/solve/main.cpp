// targetsix-solve: the game's solver on the command line.
#include "core/Logs.h"
#include "core/Random.h"
#include "core/TextLines.h"
#include "puzzle/Dealt.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "solve/BatchLine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kBenchPuzzles = 2000;
constexpr std::uint64_t kBenchSeed = 20261223;

const char* kUsage =
    "usage: targetsix-solve [--num-to-find N] TARGET N1 N2 N3 N4 N5 N6\n"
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
    "Numbers are 1 to 1000, the target 1 to 1000000.\n";

using solve::ToolPuzzle;

void solve(puzzle::MachineNumbers& mn) {
    mn.findSolutions();
}

int runSingle(const ToolPuzzle& p, int numToFind) {
    puzzle::MachineNumbers mn(p.target, p.numbers, numToFind);
    solve(mn);
    std::printf("best: %d (%s)\n", mn.bestNumber, mn.bestNumber == p.target ? "exact" : "not exact");
    for (const auto& op : mn.getBestResult())
        std::printf("%s\n", op.ToString().c_str());
    return 0;
}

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
            std::fflush(stdout);
            std::fprintf(stderr, "targetsix-solve: line %d: %s\n", lineNumber, read.error.c_str());
            ++failures;
            continue;
        }
        puzzle::MachineNumbers mn(p->target, p->numbers, numToFind);
        solve(mn);
        out = std::to_string(mn.bestNumber) + " " + std::to_string(mn.getBestResult().size());
        for (const auto& op : mn.getBestResult())
            out += " | " + op.ToString();
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return failures == 0 ? 0 : 1;
}

// FNV-1a over every answer: value, then each line's operands and sign.
struct Signature {
    std::uint64_t hash = 1469598103934665603ULL;
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
            hash *= 1099511628211ULL;
        }
    }
};

int runBench(int numToFind) {
    const auto puzzles = puzzle::dealPuzzles(kBenchPuzzles, kBenchSeed);
    Signature sig;
    std::uint64_t offers = 0;
    int exact = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& p : puzzles) {
        puzzle::MachineNumbers mn(p.target, p.numbers, numToFind);
        solve(mn);
        offers += mn.offers();
        exact += mn.bestNumber == p.target ? 1 : 0;
        sig.add(mn.bestNumber);
        sig.add(mn.nFindeds);
        for (const auto& op : mn.getBestResult()) {
            sig.add(op.value1);
            sig.add(op.sign);
            sig.add(op.value2);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("puzzles    %d (seed %llu, cut-off %d)\n", kBenchPuzzles,
                static_cast<unsigned long long>(kBenchSeed), numToFind);
    std::printf("exact      %d\n", exact);
    std::printf("offers     %llu\n", static_cast<unsigned long long>(offers));
    std::printf("signature  %016llx\n", static_cast<unsigned long long>(sig.hash));
    std::printf("time       %.3f s (%.1f us per puzzle)\n", seconds, seconds * 1e6 / kBenchPuzzles);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false;
    enum class Mode { Single, Batch, Bench } mode = Mode::Single;
    int numToFind = 1000;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("targetsix-solve %s\n", TARGETSIX_VERSION);
            return 0;
        }
        if (arg == "--batch") {
            mode = Mode::Batch;
        } else if (arg == "--bench") {
            mode = Mode::Bench;
        } else if (arg == "--num-to-find") {
            const auto v = i + 1 < argc ? core::parseInt32(argv[i + 1]) : std::nullopt;
            if (!v || *v < 1) {
                std::fprintf(stderr, "targetsix-solve: --num-to-find needs a whole number of at least 1\n");
                return 2;
            }
            numToFind = *v;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            std::fprintf(stderr, "targetsix-solve: unknown option '%s' (try --help)\n", arg.c_str());
            return 2;
        } else {
            words.push_back(arg);
        }
    }
    if (mode != Mode::Single && !words.empty()) {
        std::fprintf(stderr, "targetsix-solve: --batch and --bench take no puzzle arguments\n");
        return 2;
    }
    switch (mode) {
    case Mode::Batch: return runBatch(numToFind);
    case Mode::Bench: return runBench(numToFind);
    case Mode::Single: break;
    }
    if (words.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    const auto p = solve::parsePuzzle(words, error);
    if (!p) {
        std::fprintf(stderr, "targetsix-solve: %s\n", error.c_str());
        return 2;
    }
    return runSingle(*p, numToFind);
}
