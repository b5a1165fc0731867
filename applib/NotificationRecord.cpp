/*
 * Judges the notification service's answer before it may replace the stored record. The body is
 * split into fields, the fields go with the HTTP status to a check that stops at the first reason
 * to refuse, and an empty result lets the answer through. The splitter does not judge what it
 * cuts, so the check belongs before any use of a field by index. Link splitting and log cleaning
 * are separate helpers that work on text alone.
 */
#include "applib/NotificationRecord.h"

#include "core/NotificationLimits.h"
#include "core/TextLines.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace applib::notification {
namespace {

// UTF-8's second byte of U+0080 to U+009F follows 0xC2.
bool isC1At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

bool carriesSafely(std::string_view field) {
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto u = static_cast<unsigned char>(field[i]);
        if (u == ';' || u == '"' || u == '\\' || u < 0x20 || u == 0x7f || isC1At(field, i))
            return false;
    }
    return true;
}

struct Limit {
    const char* name;
    std::size_t most;
};
// By field index; the kind is judged on its own and the sixth field must be empty.
constexpr std::array<Limit, 5> kLimits{{
    {"id", core::notification::kMaxIdChars},
    {"kind", 1},
    {"package", core::notification::kMaxPackageChars},
    {"message", core::notification::kMaxMessageChars},
    {"picture id", core::notification::kMaxPictureIdChars},
}};

} // namespace

std::vector<std::string> readArray(std::string_view body) {
    // The four characters are the outer brackets and quotes. Without the size test, ["] would pass
    // with one quote serving both ends, and the subtraction below would wrap round; [""] passes
    // and gives one empty field.
    if (body.size() < 4 || !body.starts_with("[\"") || !body.ends_with("\"]"))
        return {};
    std::string_view inner = body.substr(2, body.size() - 4);
    std::vector<std::string> fields;
    for (;;) {
        // With no separator left, at is npos and substr takes the rest as the last field.
        const std::size_t at = inner.find("\",\"");
        fields.emplace_back(inner.substr(0, at));
        if (at == std::string_view::npos)
            break;
        inner.remove_prefix(at + 3);
    }
    return fields;
}

std::optional<std::size_t> codePoints(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Zero marks a byte from 0x80 to 0xbf, which can continue a character but not begin one.
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        if (length == 0 || lead > 0xf4 || i + length > text.size())
            return std::nullopt;
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. For 0xc3
        // 0xb1 it keeps 3, which is shifted by 6 and joined with 0x31 to give U+00F1.
        char32_t c = lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3f);
        }
        // Least value by length, so a form longer than needed is refused: 0xc0 0x80 decodes to 0,
        // below 0x80.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return std::nullopt;
        i += length;
    }
    return n;
}

std::optional<std::string> refusal(long status, const std::vector<std::string>& fields) {
    if (status < 200 || status > 299)
        return "the service answered with HTTP status " + std::to_string(status);
    // The count is settled first because fields 1 and 5 are read by index below.
    if (fields.size() != core::notification::kFields)
        return "a message has " + std::to_string(core::notification::kFields) + " fields, the answer has " +
               std::to_string(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string field = "field " + std::to_string(i);
        const std::optional<std::size_t> length = codePoints(fields[i]);
        if (!length)
            return field + " is not UTF-8 text";
        if (!carriesSafely(fields[i]))
            return field + " holds a \";\", a quote, a backslash or a control character";
        // Field 1 is left to the range test below and field 5 to the empty test, so neither gets a
        // length message.
        if (i < kLimits.size() && i != 1 && *length > kLimits[i].most)
            return "the " + std::string(kLimits[i].name) + " has " + std::to_string(*length) +
                   " characters, more than " + std::to_string(kLimits[i].most);
    }
    const std::optional<int> kind = core::parseInt32(fields[1]);
    if (!kind || *kind < 1 || *kind > 7)
        return "the kind is not a number from 1 to 7";
    if (!fields[5].empty())
        return "the sixth field is the game's to fill, and the answer's is not empty";
    return std::nullopt;
}

std::optional<LinkMessage> splitLink(std::string_view message) {
    // The first colon with a space after it splits, so "A: b: c" gives "A" and "b: c".
    const std::size_t at = message.find(": ");
    if (at == std::string_view::npos)
        return std::nullopt;
    return LinkMessage{std::string(core::trim(message.substr(0, at))), std::string(core::trim(message.substr(at + 2)))};
}

std::string printable(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto u = static_cast<unsigned char>(out[i]);
        // Both bytes change and the second is skipped, so the length stays the same. Other bytes
        // from 0x80 up pass, which keeps accented letters readable.
        if (isC1At(out, i)) {
            out[i] = '?';
            out[i + 1] = '?';
            ++i;
        } else if (u < 0x20 || u == 0x7f) {
            out[i] = '?';
        }
    }
    return out;
}

} // namespace applib::notification
