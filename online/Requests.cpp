/*
 * Turns request bodies and the authorization header into typed values, or into nothing when a
 * check fails. Each body parser first gets a JSON object, then pulls its fields through the shared
 * helpers, which test presence, type and size or range in one step. The first check that fails
 * ends the parse, and its reason goes to why. The fingerprints condense a submission's content, so
 * that a repeated request id can be told apart from a true retry.
 */
#include "online/Requests.h"

#include "online/Digest.h"
#include "online/Replay.h"
#include "online/Store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace online {

namespace {

using nlohmann::json;

// T appears only in the return type, so callers have to name it. why may be null, in which case
// the reason is dropped.
template <typename T>
std::optional<T> refuse(std::string* why, std::string text) {
    if (why)
        *why = std::move(text);
    return std::nullopt;
}

// A body that is one JSON object, or nothing: the parser never throws here.
std::optional<json> object(std::string_view body, std::string* why) {
    json doc = json::parse(body.begin(), body.end(), nullptr, false);
    // Valid JSON such as "[1]" or "5" is refused too, because the parsers look their fields up by
    // name.
    if (doc.is_discarded() || !doc.is_object())
        return refuse<json>(why, "the body is not a JSON object");
    return doc;
}

// A missing field, a wrong type and a value out of range all give nothing, so the caller words one
// reason for the three. Both bounds are allowed values. 5.0 is refused, since JSON for Modern C++
// reads it as a floating-point number.
std::optional<long long> integerField(const json& doc, const char* name, long long min, long long max) {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_number_integer())
        return std::nullopt;
    const long long v = it->get<long long>();
    // An unsigned value above the signed range reads negative: refused with the rest.
    if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(max))
        return std::nullopt;
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

// The cap counts bytes, not characters: an accented letter can take two in UTF-8. An empty text
// passes, so a caller that needs content has to test for it.
std::optional<std::string> stringField(const json& doc, const char* name, std::size_t maxBytes) {
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    std::string v = it->get<std::string>();
    if (v.size() > maxBytes)
        return std::nullopt;
    return v;
}

// "lines": 1 to 5 texts of at most kMaxLineBytes, as a win's lines are sent.
std::optional<std::vector<std::string>> linesField(const json& doc, std::string* why) {
    using Lines = std::vector<std::string>;
    const auto lines = doc.find("lines");
    // The array test comes before the size test because a plain string also reports a size, namely
    // 1.
    if (lines == doc.end() || !lines->is_array() || lines->empty() || lines->size() > kMaxLines)
        return refuse<Lines>(why, "lines must be an array of 1 to 5 texts");
    Lines out;
    for (const json& line : *lines) {
        // The type is tested first, as get_ref throws on a value that is not a string.
        if (!line.is_string() || line.get_ref<const std::string&>().size() > kMaxLineBytes)
            return refuse<Lines>(why, "each line must be a text of at most 40 bytes");
        out.push_back(line.get<std::string>());
    }
    return out;
}

bool isLowerHex(std::string_view text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

// The alphabet leaves out ":", which the store's scripts use as a separator. An id can therefore
// never equal the "a:" field under which an achievement request is remembered in the same hash as
// the submissions.
bool isRequestId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdBytes && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Mode 2, level 7, time 1500 and one line give "2|7|1500|25 * 8 = 200", which is hashed and cut to
// 32 characters. The order of the lines counts. Changing this format would make a retry of an
// already stored submission look like a reused id.
std::string Submission::fingerprint() const {
    std::string text = std::to_string(mode) + "|" + std::to_string(level) + "|" + std::to_string(time);
    for (const std::string& line : lines)
        text += "|" + line;
    return sha256Hex(text).substr(0, 32);
}

// The range checks come before the casts, so mode and level fit an int. A level within kMaxLevel
// may still be past the end of its list; LevelLists::line answers nullptr for that.
std::optional<Submission> parseSubmission(std::string_view body, std::string* why) {
    const std::optional<json> doc = object(body, why);
    if (!doc)
        return std::nullopt;
    Submission s;
    const std::optional<std::string> id = stringField(*doc, "id", kMaxIdBytes);
    if (!id || !isRequestId(*id))
        return refuse<Submission>(why, "id must be 1 to 64 of A-Z a-z 0-9 _ -");
    s.id = *id;
    const std::optional<long long> mode = integerField(*doc, "mode", 1, LevelLists::kModes);
    if (!mode)
        return refuse<Submission>(why, "mode must be 1 to 4");
    s.mode = static_cast<int>(*mode);
    const std::optional<long long> level = integerField(*doc, "level", 1, kMaxLevel);
    if (!level)
        return refuse<Submission>(why, "level must be 1 to " + std::to_string(kMaxLevel));
    s.level = static_cast<int>(*level);
    const std::optional<long long> time = integerField(*doc, "time", 0, kMaxElapsed);
    if (!time)
        return refuse<Submission>(why, "time must be 0 to " + std::to_string(kMaxElapsed));
    s.time = *time;
    // linesField has already written the reason, so it is passed on as it is.
    std::optional<std::vector<std::string>> lines = linesField(*doc, why);
    if (!lines)
        return std::nullopt;
    s.lines = std::move(*lines);
    return s;
}

// The leading word keeps this text apart from a mode submission's, which begins with a number.
std::string DailySubmission::fingerprint() const {
    std::string text = "daily|" + std::to_string(day) + "|" + std::to_string(time);
    for (const std::string& line : lines)
        text += "|" + line;
    return sha256Hex(text).substr(0, 32);
}

std::optional<DailySubmission> parseDailySubmission(std::string_view body, std::string* why) {
    const std::optional<json> doc = object(body, why);
    if (!doc)
        return std::nullopt;
    DailySubmission s;
    const std::optional<std::string> id = stringField(*doc, "id", kMaxIdBytes);
    if (!id || !isRequestId(*id))
        return refuse<DailySubmission>(why, "id must be 1 to 64 of A-Z a-z 0-9 _ -");
    s.id = *id;
    const std::optional<long long> day = integerField(*doc, "day", 1, kMaxDailyDay);
    if (!day)
        return refuse<DailySubmission>(why, "day must be 1 to " + std::to_string(kMaxDailyDay));
    s.day = *day;
    const std::optional<long long> time = integerField(*doc, "time", 0, kMaxElapsed);
    if (!time)
        return refuse<DailySubmission>(why, "time must be 0 to " + std::to_string(kMaxElapsed));
    s.time = *time;
    std::optional<std::vector<std::string>> lines = linesField(*doc, why);
    if (!lines)
        return std::nullopt;
    s.lines = std::move(*lines);
    return s;
}

// Takes one of two forms: "unlock": true, which leaves steps at 0 and id empty, or "steps" with a
// request id. The name is checked for type and length here, not against the known achievements.
std::optional<AchievementReport> parseAchievement(std::string_view body, std::string* why) {
    const std::optional<json> doc = object(body, why);
    if (!doc)
        return std::nullopt;
    AchievementReport a;
    const std::optional<std::string> name = stringField(*doc, "achievement", kMaxIdBytes);
    if (!name)
        return refuse<AchievementReport>(why, "achievement must name one");
    a.achievement = *name;
    const auto unlock = doc->find("unlock");
    if (unlock != doc->end()) {
        // The boolean test has to come first, since get<bool> throws on another type. false is
        // refused rather than read as no unlock.
        if (!unlock->is_boolean() || !unlock->get<bool>() || doc->contains("steps"))
            return refuse<AchievementReport>(why, "unlock must be true, and alone");
        return a;
    }
    // The minimum of 1 keeps "steps": 0 from passing as an unlock, which is what 0 means in the
    // report.
    const std::optional<long long> steps = integerField(*doc, "steps", 1, kMaxSteps);
    if (!steps)
        return refuse<AchievementReport>(why, "steps must be 1 to " + std::to_string(kMaxSteps));
    a.steps = *steps;
    // Steps add up, so the store remembers the id and counts a retry once. An unlock needs none,
    // because repeating it changes nothing.
    const std::optional<std::string> id = stringField(*doc, "id", kMaxIdBytes);
    if (!id || !isRequestId(*id))
        return refuse<AchievementReport>(why, "steps need an id of 1 to 64 of A-Z a-z 0-9 _ -");
    a.id = *id;
    return a;
}

std::optional<std::string> parseNameBody(std::string_view body, std::string* why) {
    const std::optional<json> doc = object(body, why);
    if (!doc)
        return std::nullopt;
    // Room for the longest name in four-byte characters, and a little to trim.
    std::optional<std::string> name = stringField(*doc, "name", 256);
    if (!name)
        return refuse<std::string>(why, "name must be a text");
    return name;
}

std::optional<Redemption> parseRedemption(std::string_view body, std::string* why) {
    const std::optional<json> doc = object(body, why);
    if (!doc)
        return std::nullopt;
    // Room for a code typed with blanks between every symbol.
    const std::optional<std::string> code = stringField(*doc, "code", 64);
    if (!code)
        return refuse<Redemption>(why, "code must be a text of at most 64 bytes");
    // The store keeps this id with the spent code, so only a retry with the same id can redeem the
    // code again.
    const std::optional<std::string> id = stringField(*doc, "id", kMaxIdBytes);
    if (!id || !isRequestId(*id))
        return refuse<Redemption>(why, "id must be 1 to 64 of A-Z a-z 0-9 _ -");
    return Redemption{*code, *id};
}

std::optional<Credentials> parseBearer(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    // The scheme matched, so the header has at least its length and substr cannot throw.
    const std::string_view token = authorization.substr(kScheme.size());
    // Splits at the first dot; a second one would end up in the secret and fail the hex test. A
    // token that passes is 32 + 1 + 64 = 97 characters long.
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    Credentials c{std::string(token.substr(0, dot)), std::string(token.substr(dot + 1))};
    if (!isLowerHex(c.player, 32) || !isLowerHex(c.secret, 64))
        return std::nullopt;
    return c;
}

} // namespace online
