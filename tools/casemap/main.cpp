// targetsix-casemap: writes applib/CaseMapTable.cpp, the case mapping the game uses where
// ICU is not built in (the web build), from the ICU this tool is built with.
#include "cli/CommandLine.h"
#include "core/Utf8.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kUsage = "usage: targetsix-casemap [--output FILE]\n"
                     "\n"
                     "Writes the C++ source of the game's case-mapping table (applib/CaseMapTable.cpp)\n"
                     "on standard output, or to FILE: every code point of the covered blocks that\n"
                     "ICU's upper- or lower-casing changes, as ICU maps it. Fails with 1 when one of\n"
                     "the game's languages maps a code point otherwise than the root rules, which a\n"
                     "single table cannot hold.\n"
                     "\n"
                     "  --output FILE     where to write the source (default: standard output)\n"
                     "  --help, --version\n";

struct Block {
    char32_t first;
    char32_t last;
    const char* names;
};

// Whole blocks, so that a letter of a language's alphabet is either in or out with its
// neighbours. All in the Basic Multilingual Plane: the table stores 16-bit code points.
const Block kBlocks[] = {
    {0x0000, 0x052F, "Basic Latin to Cyrillic Supplement (Latin-1, Latin Extended-A/B, IPA, Greek)"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms (the ligatures ff, fi, fl, ffi, ffl, st)"},
};

// The game's languages, as applib/Idioma.h names them.
const char* const kLanguages[] = {"es", "en", "ca", "fr", "de", "it", "pt", "ru", "hu", "nl"};

enum class Case { Upper, Lower };

struct Mapping {
    char32_t from;
    std::u32string to;
};

std::string utf8Of(char32_t c) {
    std::string out;
    core::appendUtf8(out, c);
    return out;
}

// ICU's result decoded again: the tool writes code points, and a mapping's length in code
// points decides which of the two tables holds it.
std::u32string codePointsOf(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The same call the game makes (applib/Idioma.cpp), on one code point alone.
std::optional<std::string> mapWithIcu(char32_t c, const char* language, Case which) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open(language, U_FOLD_CASE_DEFAULT, &status),
                                                             &ucasemap_close);
    if (U_FAILURE(status))
        return std::nullopt;
    const std::string text = utf8Of(c);
    char out[64];
    const auto length = static_cast<int32_t>(text.size());
    const int32_t written = which == Case::Upper
                                ? ucasemap_utf8ToUpper(map.get(), out, sizeof out, text.data(), length, &status)
                                : ucasemap_utf8ToLower(map.get(), out, sizeof out, text.data(), length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return std::string(out, static_cast<std::size_t>(written));
}

// Every changed code point of the blocks, or the reason there is no table.
std::optional<std::vector<Mapping>> collect(Case which, std::string& why) {
    std::vector<Mapping> mappings;
    for (const Block& block : kBlocks) {
        for (char32_t c = block.first; c <= block.last; ++c) {
            const std::optional<std::string> root = mapWithIcu(c, "", which);
            if (!root) {
                why = "ICU cannot map the root locale's case";
                return std::nullopt;
            }
            for (const char* language : kLanguages) {
                if (mapWithIcu(c, language, which) != root) {
                    char buffer[96];
                    std::snprintf(buffer, sizeof buffer, "U+%04X maps otherwise in \"%s\" than by the root rules",
                                  static_cast<unsigned>(c), language);
                    why = buffer;
                    return std::nullopt;
                }
            }
            const std::u32string to = codePointsOf(*root);
            if (to == std::u32string(1, c))
                continue;
            for (const char32_t t : to) {
                if (t > 0xFFFF) {
                    char buffer[96];
                    std::snprintf(buffer, sizeof buffer, "U+%04X maps beyond the Basic Multilingual Plane",
                                  static_cast<unsigned>(c));
                    why = buffer;
                    return std::nullopt;
                }
            }
            mappings.push_back({c, to});
        }
    }
    return mappings;
}

std::string hex4(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(c));
    return buffer;
}

// A string literal of the UTF-8 of the code points: printable ASCII as it is, the rest as
// \x escapes, the literal split where a hex digit would run on into an escape.
std::string literalOf(const std::u32string& codePoints) {
    std::string out = "\"";
    bool afterEscape = false;
    for (const char32_t c : codePoints) {
        for (const char byte : utf8Of(c)) {
            const auto b = static_cast<unsigned char>(byte);
            if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
                if (afterEscape && std::isxdigit(b))
                    out += "\" \"";
                out += byte;
                afterEscape = false;
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
                out += buffer;
                afterEscape = true;
            }
        }
    }
    return out + "\"";
}

std::string namesOf(const std::u32string& codePoints) {
    std::string out;
    for (const char32_t c : codePoints) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

void writeTable(std::ostream& out, const char* name, const std::vector<Mapping>& mappings) {
    out << "const SimpleCase " << name << "Simple[] = {\n";
    int onLine = 0;
    for (const Mapping& m : mappings) {
        if (m.to.size() != 1)
            continue;
        out << (onLine == 0 ? "    " : " ") << "{" << hex4(m.from) << ", " << hex4(m.to[0]) << "},";
        if (++onLine == 6) {
            out << "\n";
            onLine = 0;
        }
    }
    out << (onLine == 0 ? "" : "\n") << "};\n";
    out << "const FullCase " << name << "Full[] = {\n";
    for (const Mapping& m : mappings)
        if (m.to.size() != 1)
            out << "    {" << hex4(m.from) << ", " << literalOf(m.to) << "}, // " << namesOf(m.to) << "\n";
    out << "};\n";
}

std::string source(const std::vector<Mapping>& upper, const std::vector<Mapping>& lower) {
    std::ostringstream out;
    out << "// Written by targetsix-casemap (tools/casemap) from ICU's case mapping, Unicode " << U_UNICODE_VERSION
        << ";\n"
           "// do not edit. Rewrite it with: build/bin/targetsix-casemap --output applib/CaseMapTable.cpp\n"
           "#include \"applib/CaseMapTable.h\"\n"
           "\n"
           "// clang-format off\n"
           "namespace applib::casemaptable {\n"
           "namespace {\n"
           "\n"
           "const CodeRange kRanges[] = {\n";
    for (const Block& block : kBlocks)
        out << "    {" << hex4(block.first) << ", " << hex4(block.last) << "}, // " << block.names << "\n";
    out << "};\n\n";
    writeTable(out, "kUpper", upper);
    out << "\n";
    writeTable(out, "kLower", lower);
    out << "\n"
           "} // namespace\n"
           "\n"
           "const std::span<const CodeRange> kCoveredRanges = kRanges;\n"
           "const CaseTable kUpperCase = {kUpperSimple, kUpperFull};\n"
           "const CaseTable kLowerCase = {kLowerSimple, kLowerFull};\n"
           "\n"
           "} // namespace applib::casemaptable\n"
           "// clang-format on\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const cli::Program program{"targetsix-casemap", std::string("targetsix-casemap ") + TARGETSIX_VERSION, kUsage};
    CLI::App app{"the case-mapping table from ICU", program.name};
    std::string output;
    app.add_option("--output", output);
    if (const auto exit = cli::parse(app, program, argc, argv))
        return *exit;
    std::string why;
    const auto upper = collect(Case::Upper, why);
    const auto lower = upper ? collect(Case::Lower, why) : std::nullopt;
    if (!upper || !lower) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), why.c_str());
        return 1;
    }
    const std::string text = source(*upper, *lower);
    if (output.empty()) {
        std::cout << text;
        return std::cout.flush() ? 0 : 1;
    }
    std::ofstream file(output, std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program.name.c_str(), output.c_str());
        return 1;
    }
    return 0;
}
