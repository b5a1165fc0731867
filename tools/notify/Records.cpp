#include "notify/Records.h"

#include "core/NotificationLimits.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace notify {
namespace {

// Empty pieces are kept: two separators in a row give an empty piece between them, and an empty
// text gives one empty piece. The pieces are views into text and are valid only as long as its
// characters are.
std::vector<std::string_view> splitAt(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = text.find(sep);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Takes digits only, so signs and spaces are refused. The limit of 18 digits keeps the largest
// value, 10^18 - 1, below 2^64, so from_chars cannot overflow and its result needs no check.
// Leading zeros pass: "007" gives 7.
std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    std::uint64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// What the app cannot carry: a quote or backslash (no JSON escape is decoded), ";" (the
// stored form's separator) and control characters.
bool carriesSafely(std::string_view field) {
    return std::none_of(field.begin(), field.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '"' || c == '\\' || c == ';' || u < 0x20 || u == 0x7f;
    });
}

// The number of code points of well-formed UTF-8 text, empty for any other text: overlong
// forms, surrogates and values past U+10FFFF are not UTF-8. control is raised for a C1
// control character (U+0080 to U+009F), which a terminal acts on as it does on the C0 ones.
std::optional<std::size_t> codePoints(std::string_view text, bool* control) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        if (c <= 0x9F)
            *control = true;
        i += length;
    }
    return count;
}

// An app identifier or a platform name: letters, digits, ".", "_" and "-"; an Android
// package name may be as long as the game's limit.
bool isName(std::string_view text) {
    return !text.empty() && text.size() <= core::notification::kMaxPackageChars &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-'; });
}

// Why the game would refuse the answer fields of a record or the service could not serve
// them; empty when they are fine.
std::string refusalOf(const std::vector<std::string_view>& f) {
    namespace limits = core::notification;
    struct Field {
        const char* name;
        std::string_view text;
        std::size_t maxChars;
    };
    const Field answerFields[] = {
        {"the id", f[4], limits::kMaxIdChars},
        {"the target", f[6], limits::kMaxPackageChars},
        {"the message", f[7], limits::kMaxMessageChars},
        {"the picture id", f[8], limits::kMaxPictureIdChars},
    };
    for (const Field& field : answerFields) {
        bool control = false;
        const std::optional<std::size_t> chars = codePoints(field.text, &control);
        if (!carriesSafely(field.text) || control)
            return std::string(field.name) + " holds a quote, a backslash, a \";\" or a control character";
        if (!chars)
            return std::string(field.name) + " is not UTF-8 text";
        if (*chars > field.maxChars)
            return std::string(field.name) + " has " + std::to_string(*chars) + " characters, at most " +
                   std::to_string(field.maxChars);
    }
    if (f[4].empty())
        return "the id is empty";
    if (f[5].size() != 1 || f[5][0] < '1' || f[5][0] > '7')
        return "the kind is a number from 1 to 7";
    if (!isName(f[6]))
        return "the target is an app identifier";
    if (!f[8].empty() && !isPictureId(f[8]))
        return "the picture id has letters, digits, - and _ only";
    return {};
}

bool isLanguage(std::string_view text) {
    return text.size() >= 2 && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::optional<VersionRule> versionRule(std::string_view text) {
    if (text == "*")
        return VersionRule{};
    static const std::pair<std::string_view, VersionRule::Op> kOps[] = {
        {"<=", VersionRule::Op::LessOrEqual}, {">=", VersionRule::Op::GreaterOrEqual}, {"<", VersionRule::Op::Less},
        {">", VersionRule::Op::Greater},      {"=", VersionRule::Op::Equal},
    };
    // A prefix that fits but leaves no number does not end the search. "<=104" gives LessOrEqual
    // with 104 at once; "<=x" fails there, fails again at "<" with "=x" left over, and ends as no
    // rule.
    for (const auto& [prefix, op] : kOps)
        if (text.starts_with(prefix))
            if (const auto n = number(text.substr(prefix.size())))
                return VersionRule{op, *n};
    return std::nullopt;
}

} // namespace

bool VersionRule::matches(std::uint64_t version) const {
    // The request's version stands on the left: the rule "<104" accepts 103 but not 104.
    switch (op) {
    case Op::Any: return true;
    case Op::Less: return version < number;
    case Op::LessOrEqual: return version <= number;
    case Op::Equal: return version == number;
    case Op::GreaterOrEqual: return version >= number;
    case Op::Greater: return version > number;
    }
    return false;
}

bool isPictureId(std::string_view id) {
    return !id.empty() && id.size() <= core::notification::kMaxPictureIdChars &&
           std::all_of(id.begin(), id.end(), [](char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '_'; });
}

RecordsRead readRecords(std::string_view text) {
    RecordsRead out;
    int lineNo = 0;
    for (std::string_view line : splitAt(text, '\n')) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        auto fail = [&](const std::string& why) {
            out.records.clear();
            out.refused.clear();
            out.error = std::to_string(lineNo) + ": " + why;
            return out;
        };
        const std::vector<std::string_view> f = splitAt(line, '\t');
        if (f.size() != 9)
            return fail("a record has 9 tab-separated fields, this line " + std::to_string(f.size()));
        Record r;
        r.line = lineNo;
        r.package = f[0];
        r.platform = f[1];
        r.language = f[2];
        if (r.package != "*" && !isName(r.package))
            return fail("the package is * or an app identifier");
        if (r.platform != "*" && !isName(r.platform))
            return fail("the platform is * or a platform name");
        if (r.language != "*" && !isLanguage(r.language))
            return fail("the language is * or a lower-case code");
        const auto rule = versionRule(f[3]);
        if (!rule)
            return fail("the version is * or one of < <= = >= > and a number");
        r.version = *rule;
        if (std::string why = refusalOf(f); !why.empty()) {
            out.refused.push_back({lineNo, std::string(f[4]), std::move(why)});
            continue;
        }
        r.id = f[4];
        r.kind = f[5][0] - '0';
        r.target = f[6];
        r.message = f[7];
        r.picture = f[8];
        out.records.push_back(std::move(r));
    }
    return out;
}

std::optional<Query> readQuery(const std::vector<std::pair<std::string, std::string>>& params, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Query> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // The order here gives the indices into values, so a key added or moved must also change the
    // reads from values[0] to values[5].
    static constexpr const char* kKeys[] = {"package", "platform", "language", "lastDialogId", "version", "lang"};
    // An optional keeps a missing key apart from an empty value: an empty lastDialogId is
    // accepted, a request without that key is not.
    std::optional<std::string> values[std::size(kKeys)];
    for (const auto& param : params) {
        const std::string& key = param.first;
        const std::string& value = param.second;
        const auto known = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; });
        if (known == std::end(kKeys))
            continue; // a later app may send more
        auto& slot = values[known - std::begin(kKeys)];
        // A repeated key is refused even when both values are equal.
        if (slot)
            return refuse("\"" + key + "\" is given twice");
        slot = value;
    }
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        if (!values[i])
            return refuse(std::string("\"") + kKeys[i] + "\" is missing");
    Query q;
    q.package = *values[0];
    q.platform = *values[1];
    q.language = *values[2];
    q.lastDialogId = *values[3];
    q.lang = *values[5];
    // isName does not allow "*", so a request cannot use the wildcard of the records.
    if (!isName(q.package))
        return refuse("\"package\" is not an app identifier");
    if (!isName(q.platform))
        return refuse("\"platform\" is not a platform name");
    if (!isLanguage(q.language) || !isLanguage(q.lang))
        return refuse("\"language\" and \"lang\" are lower-case language codes");
    // Not used to choose; any text a service once sent as an id comes back here.
    if (q.lastDialogId.size() > 1000)
        return refuse("\"lastDialogId\" is longer than 1000 bytes");
    const auto version = number(*values[4]);
    if (!version)
        return refuse("\"version\" is not a number");
    q.version = *version;
    return q;
}

// The result points into records and is valid only while that vector is unchanged.
const Record* choose(const std::vector<Record>& records, const Query& query) {
    for (const Record& r : records)
        if ((r.package == "*" || r.package == query.package) && (r.platform == "*" || r.platform == query.platform) &&
            (r.language == "*" || r.language == query.language) && r.version.matches(query.version))
            return &r;
    return nullptr;
}

std::string answer(const Record* record) {
    if (!record)
        return "[]";
    // The fields go between the quotes without escaping, which works because readRecords passed
    // each through carriesSafely. The kind is sent as a string: id m1, kind 2, target app, message
    // Hi and no picture give ["m1","2","app","Hi","",""].
    const std::string fields[] = {
        record->id, std::to_string(record->kind), record->target, record->message, record->picture, ""};
    std::string out = "[";
    for (std::size_t i = 0; i < std::size(fields); ++i)
        out += (i ? ",\"" : "\"") + fields[i] + "\"";
    return out + "]";
}

} // namespace notify
