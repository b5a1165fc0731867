// An automation script as the driver reads it (engine::Automation::parse), before any
// step runs.
#include "FuzzCheck.h"

#include "engine/Automation.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The documented steps.
constexpr std::array<std::string_view, 17> kCommands = {
    "wait",       "frames",      "tap",           "press",           "release",      "key",
    "type",       "expect-text", "expect-active", "expect-inactive", "expect-scene", "pref-int",
    "pref-float", "pref-string", "now",           "screenshot",      "dump"};

// The script's lines as the driver numbers them: split at LF, a CR before it dropped.
std::vector<std::string_view> scriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0;;) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        pos = end + 1;
    }
}

// Neither blank nor a comment: its first character that is no blank is no "#".
bool holdsStep(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] != '#';
}

// A word quoted so the driver reads it back exactly, as a word and as the rest of a line.
std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '#': out += "\\#"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::vector<std::string_view> lines = scriptLines(text);

    engine::ScriptFailure failure{-1, {}};
    const auto script = engine::Automation::parse(text, &failure);
    if (!script) {
        FUZZ_REQUIRE(failure.line >= 1 && static_cast<std::size_t>(failure.line) <= lines.size(),
                     "a refused script names one of its lines");
        FUZZ_REQUIRE(!failure.message.empty(), "a refused script says why");
        return 0;
    }

    std::vector<int> expected;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (holdsStep(lines[i]))
            expected.push_back(static_cast<int>(i) + 1);
    std::vector<int> found;
    for (const engine::ScriptStep& step : script->steps()) {
        found.push_back(step.line);
        FUZZ_REQUIRE(std::find(kCommands.begin(), kCommands.end(), step.command) != kCommands.end(),
                     "every step is a documented one");
    }
    FUZZ_REQUIRE(found == expected, "one step for each line that is neither blank nor a comment");

    // The steps written out again, every argument quoted, read back as the same steps.
    std::string rewritten;
    for (const engine::ScriptStep& step : script->steps()) {
        rewritten += step.command;
        for (const std::string& arg : step.args)
            rewritten += " " + quoted(arg);
        rewritten += "\n";
    }
    engine::ScriptFailure again{-1, {}};
    const auto reread = engine::Automation::parse(rewritten, &again);
    FUZZ_REQUIRE(reread.has_value(), "steps written out read back");
    FUZZ_REQUIRE(reread->steps().size() == script->steps().size(), "as many steps read back");
    for (std::size_t i = 0; i < reread->steps().size(); ++i) {
        const engine::ScriptStep& a = script->steps()[i];
        const engine::ScriptStep& b = reread->steps()[i];
        FUZZ_REQUIRE(a.command == b.command && a.args == b.args, "each step reads back with its arguments");
    }
    return 0;
}
