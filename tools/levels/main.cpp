// targetsix-levels: makes and checks the level lists, and analyses what the dealing rules
// let a player reach.
#include "cli/CommandLine.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "levels/DealRules.h"
#include "levels/Difficulty.h"
#include "levels/Generator.h"
#include "levels/ListCheck.h"
#include "levels/Reach.h"
#include "levels/ReachTable.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const char* const kUsage = "usage: targetsix-levels generate --out DIR [--seed N] [--levels N] [-j N]\n"
                           "       targetsix-levels stats DIR [-j N]\n"
                           "       targetsix-levels reach [--small 1-9x2] [--big 10,25,50,75,100] [--bigs 1-3]\n"
                           "                              [--targets 101-899] [-j N]\n"
                           "\n"
                           "  generate  write the four level lists 1.txt to 4.txt into DIR\n"
                           "  stats     check every line of the lists in DIR\n"
                           "  reach     analyse every selection the dealing rules allow against every target\n"
                           "  -j N      threads (default: one per processor)\n"
                           "  --help, --version\n";

const cli::Program& program() {
    static const cli::Program p{"targetsix-levels", std::string("targetsix-levels ") + TARGETSIX_VERSION, kUsage};
    return p;
}

int defaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

// Option values by name; a flag without its value or an unknown one is an error.
struct Options {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> named;
    // Null when the option was not given, which lets a caller keep its default. The pointer leads
    // into named and holds while named is unchanged.
    const std::string* get(std::string_view name) const {
        for (const auto& [k, v] : named)
            if (k == name)
                return &v;
        return nullptr;
    }
};

// A subcommand's options, each kept as its text; the commands check the values.
struct Declared {
    CLI::App* command;
    std::vector<std::pair<std::string, std::string>> values; // name, text
};

// CLI11 keeps a reference to the string and fills it during the parse, so the string must not move
// before then. name must be one of the forms in names, because given() asks CLI11 for it.
void declare(Declared& d, const std::string& names, const std::string& name) {
    d.values.emplace_back(name, "");
    d.command->add_option(names, d.values.back().second);
}

// What the command line gave, in the form the commands read.
Options given(const Declared& d, const std::vector<std::string>& positional) {
    Options o;
    o.positional = positional;
    // Options that were not given are left out, since their empty text would otherwise look like a
    // value. The order is that of declaration, not of the command line.
    for (const auto& [name, value] : d.values)
        if (d.command->count(name) > 0)
            o.named.emplace_back(name, value);
    return o;
}

// Returns true with value untouched when the option is absent, so the caller's default stands.
// Text that is no number or lies below min is reported here and gives false; the caller then only
// has to return its exit code.
bool intOption(const Options& o, std::string_view name, int& value, int min) {
    const std::string* text = o.get(name);
    if (!text)
        return true;
    const auto v = core::parseInt32(*text);
    if (!v || *v < min) {
        cli::refuse(program(), std::string(name) + ": expected a number of at least " + std::to_string(min) +
                                   ", got '" + *text + "'");
        return false;
    }
    value = *v;
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts from the game's rules and lets each option replace its part. Only the finished set is
// judged, because the parts depend on each other: --big 25 alone is refused, as the game's bigsMax
// of 3 exceeds one big number, but --big 25 --bigs 1 passes.
int reach(const Options& o) {
    levels::DealRules rules = levels::DealRules::game();
    int threads = defaultThreads();
    for (const auto& [name, value] : o.named) {
        bool ok = true;
        if (name == "--small") {
            ok = levels::parseSmall(value, rules);
        } else if (name == "--big") {
            ok = levels::parseBigs(value, rules);
        } else if (name == "--bigs" || name == "--targets") {
            const auto range = levels::parseRange(value);
            ok = range.has_value();
            if (ok && name == "--bigs")
                std::tie(rules.bigsMin, rules.bigsMax) = *range;
            else if (ok)
                std::tie(rules.targetMin, rules.targetMax) = *range;
        } else if (name != "-j") {
            return cli::refuse(program(), "reach: unknown option " + name);
        }
        if (!ok) {
            std::string why = "reach: cannot read " + name;
            why += " " + value;
            return cli::refuse(program(), why);
        }
    }
    if (!intOption(o, "-j", threads, 1))
        return 2;
    if (const auto why = rules.problem()) {
        return cli::refuse(program(), "reach: " + *why);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto figures = levels::analyseReach(rules, threads);
    const double seconds = secondsSince(start);
    levels::printReach(rules, figures, std::cout);
    // Flushed first so that the report comes before the timing line when both streams go to one
    // place. The timing goes to stderr, which leaves only the report in a pipe.
    std::cout.flush();
    std::fprintf(stderr, "reach: %.3f s on %d thread%s\n", seconds, threads, threads == 1 ? "" : "s");
    return 0;
}

// A bar on stderr when it is a terminal; nothing otherwise, so logs and pipes stay clean.
class Progress {
public:
    explicit Progress(std::string label) : m_label(std::move(label)), m_shown(isatty(STDERR_FILENO) != 0) {}
    // Draws only when the percentage changes: with 8400 levels, done 84 is the first to show 1%,
    // and 4200 fills 20 of the 40 places at 50%. m_last has no lock, so calls must come from one
    // thread, as Generator::generate() makes them. done must stay within 0 to total, or a bar
    // length turns negative.
    void operator()(int done, int total) {
        if (!m_shown || total <= 0)
            return;
        const int width = 40;
        const int filled = static_cast<int>(static_cast<long long>(done) * width / total);
        const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
        if (percent == m_last)
            return;
        m_last = percent;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_label.c_str(),
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), '.').c_str(), percent);
        // Rounding down gives 100% only at done == total, and a second call with the same figures
        // returns above, so the line ends once.
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    std::string m_label;
    bool m_shown;
    // -1 is no percentage, so the first call draws even at 0%.
    int m_last = -1;
};

// Shared by generate and stats, so both use the same file names.
std::string listFile(int mode) { return std::to_string(mode) + ".txt"; }

// Checks the options before it touches the disk, then makes the folder before the long work, so a
// bad path fails early.
int generate(const Options& o) {
    std::uint64_t seed = levels::kDefaultSeed;
    int levelCount = levels::kDefaultLevels;
    int threads = defaultThreads();
    const std::string* out = o.get("--out");
    for (const auto& [name, value] : o.named) {
        if (name != "--out" && name != "--seed" && name != "--levels" && name != "-j") {
            return cli::refuse(program(), "generate: unknown option " + name);
        }
    }
    if (!out || !o.positional.empty())
        return cli::refuse(program(), "generate needs --out DIR and nothing else");
    if (const std::string* text = o.get("--seed")) {
        // The seed is 64 bits wide, more than parseInt32 reads. errno is cleared first because
        // strtoull sets it on overflow but does not reset it. end catches trailing text such as
        // 12x, and the first character is tested because strtoull accepts -1 and wraps it to a
        // large number.
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || errno != 0 || (*text)[0] == '-') {
            return cli::refuse(program(), "--seed: expected a whole number, got '" + *text + "'");
        }
        seed = v;
    }
    if (!intOption(o, "--levels", levelCount, 1) || !intOption(o, "-j", threads, 1))
        return 2;
    std::error_code ec;
    std::filesystem::create_directories(*out, ec);
    if (ec) {
        std::fprintf(stderr, "generate: cannot make %s: %s\n", out->c_str(), ec.message().c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto rules = levels::DealRules::game();
    // The generator keeps a reference to this table, so the table has to outlive it; the rules are
    // copied.
    const levels::ReachTable table = levels::tableForRules(rules, threads);
    const levels::Generator generator(table, rules, seed);
    Progress progress("levels");
    const auto lists = generator.generate(levelCount, threads, [&](int done, int total) { progress(done, total); });

    for (int mode = 1; mode <= levels::kModes; ++mode) {
        const std::filesystem::path path = std::filesystem::path(*out) / listFile(mode);
        // The partial file sits in the same folder, so the rename stays within one file system and
        // replaces an old list in one step. A failure at mode 3 leaves lists 1 and 2 new and the
        // other two as they were.
        const std::filesystem::path partial = path.string() + ".partial";
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            for (const auto& level : lists[static_cast<std::size_t>(mode - 1)])
                file << level.line() << "\n";
            // Closing writes out what is still buffered, so the test after it also catches a disk
            // that filled up late, along with a failed open.
            file.close();
            if (!file) {
                std::fprintf(stderr, "generate: cannot write %s\n", partial.c_str());
                return 1;
            }
        }
        // Written whole, then renamed: a list is never seen half written.
        std::filesystem::rename(partial, path, ec);
        if (ec) {
            std::fprintf(stderr, "generate: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
            return 1;
        }
    }
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "generate: 4 lists of %d levels in %.3f s on %d thread%s\n", levelCount,
                     secondsSince(start), threads, threads == 1 ? "" : "s");
    return 0;
}

// Judges the lists by the game's own rules. A list that cannot be read counts as one problem and
// the check goes on to the next, so one run reports on all modes; any problem makes the exit code
// 1.
int stats(const Options& o) {
    int threads = defaultThreads();
    for (const auto& [name, value] : o.named) {
        if (name != "-j") {
            return cli::refuse(program(), "stats: unknown option " + name);
        }
    }
    if (o.positional.size() != 1)
        return cli::refuse(program(), "stats needs one folder of lists");
    if (!intOption(o, "-j", threads, 1))
        return 2;
    const auto rules = levels::DealRules::game();
    int failures = 0;
    for (int mode = 1; mode <= levels::kModes; ++mode) {
        const std::filesystem::path path = std::filesystem::path(o.positional[0]) / listFile(mode);
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cout << path.string() << ": cannot be read\n";
            ++failures;
            continue;
        }
        std::ostringstream text;
        text << file.rdbuf();
        const auto lines = core::splitLines(text.str());
        const auto report = levels::checkList(lines, mode, rules, threads);
        levels::printReport(path.string(), report, std::cout);
        failures += static_cast<int>(report.failures.size());
    }
    if (failures) {
        std::cout << failures << " problem" << (failures == 1 ? "" : "s") << " found\n";
        return 1;
    }
    std::cout << "every line passes\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false; // dealing logs every puzzle it deals
    CLI::App app{"makes and checks the level lists", program().name};
    app.require_subcommand(1);
    Declared generateOptions{app.add_subcommand("generate"), {}};
    Declared statsOptions{app.add_subcommand("stats"), {}};
    Declared reachOptions{app.add_subcommand("reach"), {}};
    // Reserved up front: declare() hands out references into the lists.
    generateOptions.values.reserve(4);
    // Each count must be at least the number of declare() calls made for that command below. A
    // sixth option for reach with room for 5 could move the strings CLI11 already refers to.
    statsOptions.values.reserve(1);
    reachOptions.values.reserve(5);
    declare(generateOptions, "--out", "--out");
    declare(generateOptions, "--seed", "--seed");
    declare(generateOptions, "--levels", "--levels");
    declare(generateOptions, "-j", "-j");
    std::vector<std::string> statsFolders;
    statsOptions.command->add_option("DIR", statsFolders);
    declare(statsOptions, "-j", "-j");
    declare(reachOptions, "--small", "--small");
    declare(reachOptions, "--big", "--big");
    declare(reachOptions, "--bigs", "--bigs");
    declare(reachOptions, "--targets", "--targets");
    declare(reachOptions, "-j", "-j");
    if (const auto exit = cli::parse(app, program(), argc, argv))
        return *exit;
    if (*generateOptions.command)
        return generate(given(generateOptions, {}));
    if (*statsOptions.command)
        return stats(given(statsOptions, statsFolders));
    // Exactly one subcommand is required above, so with the other two ruled out this is reach.
    return reach(given(reachOptions, {}));
}
