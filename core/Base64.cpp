/*
 * Converts between raw bytes and Base64 text. Both directions work in 24-bit groups, three bytes
 * against four characters of six bits each. Encoding indexes the alphabet directly, while decoding
 * looks characters up in a 256-entry table built from that same alphabet at compile time, so the
 * two cannot disagree. Decoding drops white space first, so its length and fill checks count only
 * the remaining characters.
 */
#include "core/Base64.h"

#include <array>

namespace core {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> makeValues() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kInvalid);
    // Entries this loop does not reach keep kInvalid, '=' among them. Real values end at 63, so
    // the marker cannot clash with one.
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr auto kValues = makeValues();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

std::string Base64::encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The leftover bytes sit at the top of the group and the missing ones count as zero, which
        // gives the clear unused bits decode insists on. The single byte 0x4D gives the indices 19
        // and 16, so "TQ==".
        const std::uint32_t v = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64::encode(std::string_view bytes) {
    return encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!isSpace(c))
            compact += c;
    // Empty text passes and decodes to an empty vector, not to nullopt.
    if (compact.size() % 4 != 0)
        return std::nullopt;
    std::size_t fill = 0;
    // Takes two at most; a third '=' stays in the data and fails the table lookup.
    while (fill < 2 && fill < compact.size() && compact[compact.size() - 1 - fill] == '=')
        ++fill;
    std::vector<std::uint8_t> out;
    out.reserve(compact.size() / 4 * 3);
    std::uint32_t bits = 0;
    const std::size_t data = compact.size() - fill;
    for (std::size_t i = 0; i < data; ++i) {
        // The cast keeps bytes above 0x7f from becoming negative indices where char is signed.
        const std::uint8_t v = kValues[static_cast<unsigned char>(compact[i])];
        if (v == kInvalid)
            return std::nullopt; // includes a "=" before the end
        bits = (bits << 6) | v;
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
        }
    }
    if (fill == 1) { // three characters: 18 bits, two bytes, 2 unused bits
        if (bits & 0x3)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    } else if (fill == 2) { // two characters: 12 bits, one byte, 4 unused bits
        if (bits & 0xf)
            return std::nullopt;
        // For "TQ==" bits is 19 * 64 + 16 = 0x4D0: the low four bits are clear and the shift
        // leaves 0x4D.
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    }
    return out;
}

} // namespace core
