// targetsix-levels: makes and checks the level lists, and analyses what the dealing rules
// let a player reach.
#include "core/Logs.h"
#include "core/TextLines.h"
#include "levels/DealRules.h"
#include "levels/Reach.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: targetsix-levels generate --out DIR [--seed N] [--levels N] [-j N]\n"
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
        if (arg.rfind("-", 0) == 0) {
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

} // namespace

int main(int argc, char** argv) {
    core::Logs::isDebug = false;   // dealing logs every puzzle it deals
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
    usage();
    return 2;
}
