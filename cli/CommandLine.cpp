/*
 * Runs CLI11 over a program's arguments and turns its outcomes into short messages and exit codes.
 * parse answers help and version requests on stdout and sends other errors through reason to
 * refuse, which writes to stderr. An empty result means that the program should go on; a number is
 * its exit status. parseQuietly prints nothing and returns the message instead.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

// CLI11 reads a vector of arguments from its end.
std::vector<std::string> reversed(std::vector<std::string> args) {
    // The argument is a copy, so the caller's list keeps its order.
    std::reverse(args.begin(), args.end());
    return args;
}

// "--seed: 1 required TEXT missing" names its option before the colon.
std::string optionNamed(const std::string& message) {
    const auto colon = message.find(':');
    return colon == std::string::npos ? message : message.substr(0, colon);
}

} // namespace

std::string reason(const CLI::App& app, const CLI::ParseError& error) {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // "The following arguments were not expected: --x y": a subcommand's extras are
        // not among the app's remaining ones, but always in the message.
        std::vector<std::string> extras = app.remaining();
        if (const auto colon = message.rfind(": "); extras.empty() && colon != std::string::npos) {
            // From "--x y" only the part before the first space is kept, giving "unknown option
            // --x".
            const std::string rest = message.substr(colon + 2);
            extras.push_back(rest.substr(0, rest.find(' ')));
        }
        if (!extras.empty()) {
            const std::string& first = extras.front();
            // The size test makes a lone "-" an unexpected argument, not an option.
            return (first.size() > 1 && first[0] == '-' ? "unknown option " : "unexpected argument ") + first;
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && message.find("required") != std::string::npos)
        return optionNamed(message) + " needs a value";
    std::string plain = message;
    // The 12 characters of " is required" are cut: "--out is required" becomes "--out is needed".
    // The lowering below spares a word like "URL", whose second letter is a capital.
    if (dynamic_cast<const CLI::RequiredError*>(&error) && plain.ends_with(" is required"))
        plain = plain.substr(0, plain.size() - 12) + " is needed";
    // CLI11 writes sentences; the programs' messages go on after "<name>: " in lower case.
    if (plain.size() > 1 && plain[0] >= 'A' && plain[0] <= 'Z' &&
        (plain[1] == ' ' || (plain[1] >= 'a' && plain[1] <= 'z')))
        plain[0] = static_cast<char>(plain[0] - 'A' + 'a');
    return plain;
}

// Help and version requests also derive from ParseError, so if app defines those flags they come
// back as a message here.
std::optional<std::string> parseQuietly(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> in = reversed(args);
    try {
        app.parse(in);
    } catch (const CLI::ParseError& e) {
        return reason(app, e);
    }
    return std::nullopt;
}

int refuse(const Program& program, const std::string& why) {
    // Flushed first so that earlier normal output comes before the error when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), why.c_str());
    return 2;
}

std::optional<int> parse(CLI::App& app, const Program& program, const std::vector<std::string>& args) {
    app.set_help_flag("-h,--help", "print this text and exit");
    app.set_version_flag("--version", program.versionLine, "print the version and exit");
    // CLI11 consumes the vector while parsing, so it gets a local one.
    std::vector<std::string> in = reversed(args);
    try {
        // The help and version handlers must stay ahead of the ParseError one: they are derived
        // from it, and would otherwise be refused with status 2.
        app.parse(in);
    } catch (const CLI::CallForHelp&) {
        std::fputs(program.usage.c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(program.usage.c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuse(program, reason(app, e));
    }
    return std::nullopt;
}

std::optional<int> parse(CLI::App& app, const Program& program, int argc, char** argv) {
    // Skips argv[0], the program's own name, so argc must be at least 1.
    return parse(app, program, std::vector<std::string>(argv + 1, argv + argc));
}

} // namespace cli
