#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

// The one command-line convention of every Target Six binary, on CLI11:
// - --help (and -h) prints the program's usage on standard output and exits with 0;
// - --version prints the program's version line on standard output and exits with 0;
// - a refused command line prints one line "<name>: <why>" on standard error and exits
//   with 2 (the game adds its usage after it).
// A program declares its options on a CLI::App, calls parse(), and goes on only when it
// returns nothing; checks of its own after that refuse through refuse().
namespace cli {

struct Program {
    std::string name; // as on the command line: "targetsix-solve"
    std::string versionLine; // "targetsix-solve 0.1.0"
    std::string usage; // the help text, ending in a line feed
};

// args without the program's name. Empty when the program goes on; else its exit code,
// with what the convention prints already printed.
[[nodiscard]] std::optional<int> parse(CLI::App& app, const Program& program, const std::vector<std::string>& args);
[[nodiscard]] std::optional<int> parse(CLI::App& app, const Program& program, int argc, char** argv);

// Prints "<name>: <why>" on standard error; returns 2.
int refuse(const Program& program, const std::string& why);

// Why CLI11 refused a command line, in the words the programs use: "unknown option --x",
// "unexpected argument x", "--seed needs a value", "--records is needed"; anything else as
// CLI11 says it.
[[nodiscard]] std::string reason(const CLI::App& app, const CLI::ParseError& error);

// Parses a whole command line for a program whose help and version are options of its own
// (the game keeps them as fields): nothing when it was accepted, else the reason.
[[nodiscard]] std::optional<std::string> parseQuietly(CLI::App& app, const std::vector<std::string>& args);

} // namespace cli
