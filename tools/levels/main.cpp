// targetsix-levels: makes and checks the level lists, and analyses what the dealing rules
// let a player reach.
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

void usage() {
    std::fprintf(stderr, "usage: targetsix-levels generate --out DIR [--seed N] [--levels N] [-j N]\n"
                         "       targetsix-levels stats DIR [-j N]\n"
                         "       targetsix-levels reach [--small 1-9x2] [--big 10,25,50,75,100] [--bigs 1-3]\n"
                         "                              [--targets 101-899] [-j N]\n");
}

int defaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

// Option values by name; a flag without its value or an unknown one is an error.
struct Options {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> named;
    const std::string* get(std::string_view name) const {
        for (const auto& [k, v] : named)
            if (k == name)
                return &v;
        return nullptr;
    }
};

bool parseOptions(int argc, char** argv, Options& out) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind('-', 0) == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                return false;
            }
            out.named.emplace_back(arg, argv[++i]);
        } else {
            out.positional.push_back(arg);
        }
    }
    return true;
}

bool intOption(const Options& o, std::string_view name, int& value, int min) {
    const std::string* text = o.get(name);
    if (!text)
        return true;
    const auto v = core::parseInt32(*text);
    if (!v || *v < min) {
        std::fprintf(stderr, "%.*s: expected a number of at least %d, got '%s'\n", static_cast<int>(name.size()),
                     name.data(), min, text->c_str());
        return false;
    }
    value = *v;
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
            std::fprintf(stderr, "reach: unknown option %s\n", name.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "reach: cannot read %s %s\n", name.c_str(), value.c_str());
            return 2;
        }
    }
    if (!intOption(o, "-j", threads, 1))
        return 2;
    if (const auto why = rules.problem()) {
        std::fprintf(stderr, "reach: %s\n", why->c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto figures = levels::analyseReach(rules, threads);
    const double seconds = secondsSince(start);
    levels::printReach(rules, figures, std::cout);
    std::cout.flush();
    std::fprintf(stderr, "reach: %.3f s on %d thread%s\n", seconds, threads, threads == 1 ? "" : "s");
    return 0;
}

// A bar on stderr when it is a terminal; nothing otherwise, so logs and pipes stay clean.
class Progress {
public:
    explicit Progress(std::string label) : m_label(std::move(label)), m_shown(isatty(STDERR_FILENO) != 0) {}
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
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    std::string m_label;
    bool m_shown;
    int m_last = -1;
};

std::string listFile(int mode) { return std::to_string(mode) + ".txt"; }

int generate(const Options& o) {
    std::uint64_t seed = levels::kDefaultSeed;
    int levelCount = levels::kDefaultLevels;
    int threads = defaultThreads();
    const std::string* out = o.get("--out");
    for (const auto& [name, value] : o.named) {
        if (name != "--out" && name != "--seed" && name != "--levels" && name != "-j") {
            std::fprintf(stderr, "generate: unknown option %s\n", name.c_str());
            return 2;
        }
    }
    if (!out || !o.positional.empty()) {
        usage();
        return 2;
    }
    if (const std::string* text = o.get("--seed")) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || errno != 0 || (*text)[0] == '-') {
            std::fprintf(stderr, "--seed: expected a whole number, got '%s'\n", text->c_str());
            return 2;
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
    const levels::ReachTable table = levels::tableForRules(rules, threads);
    const levels::Generator generator(table, rules, seed);
    Progress progress("levels");
    const auto lists = generator.generate(levelCount, threads, [&](int done, int total) { progress(done, total); });

    for (int mode = 1; mode <= levels::kModes; ++mode) {
        const std::filesystem::path path = std::filesystem::path(*out) / listFile(mode);
        const std::filesystem::path partial = path.string() + ".partial";
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            for (const auto& level : lists[static_cast<std::size_t>(mode - 1)])
                file << level.line() << "\n";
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

int stats(const Options& o) {
    int threads = defaultThreads();
    for (const auto& [name, value] : o.named) {
        if (name != "-j") {
            std::fprintf(stderr, "stats: unknown option %s\n", name.c_str());
            return 2;
        }
    }
    if (o.positional.size() != 1) {
        usage();
        return 2;
    }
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
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    Options options;
    if (!parseOptions(argc, argv, options))
        return 2;
    if (command == "reach")
        return reach(options);
    if (command == "generate")
        return generate(options);
    if (command == "stats")
        return stats(options);
    usage();
    return 2;
}
