/*
 * Makes recovery codes from random bits and reads back what a player typed. Both directions share
 * kSymbols. makeRecoveryCode puts dashes in and canonicalRecoveryCode takes them out, so two codes
 * compare equal only in canonical form.
 */
#include "online/RecoveryCode.h"

#include "online/Digest.h"

namespace online {

namespace {

constexpr std::string_view kSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

} // namespace

std::string makeRecoveryCode() {
    // 20 hex digits are the 80 bits; each symbol takes the next 5 of them.
    const std::string hex = randomHex(10);
    std::string code;
    unsigned bits = 0;
    int held = 0;
    for (const char h : hex) {
        // At most 4 bits are left over, so a digit completes at most one symbol: f then 8 hold
        // 11111000, which gives 31 (Z) and keeps 000.
        bits = (bits << 4) | static_cast<unsigned>(hexValue(h));
        held += 4;
        while (held >= 5) {
            held -= 5;
            if (code.size() % 5 == 4)
                code += '-';
            code += kSymbols[(bits >> held) & 0x1f];
        }
    }
    return code;
}

std::optional<std::string> canonicalRecoveryCode(std::string_view text) {
    std::string out;
    for (const char raw : text) {
        if (raw == ' ' || raw == '-' || raw == '\t')
            continue;
        char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
        if (c == 'O')
            c = '0';
        else if (c == 'I' || c == 'L')
            c = '1';
        // A 17th symbol is refused here; too few are caught after the loop.
        if (kSymbols.find(c) == std::string_view::npos || out.size() == kRecoveryCodeSymbols)
            return std::nullopt;
        out += c;
    }
    if (out.size() != kRecoveryCodeSymbols)
        return std::nullopt;
    return out;
}

} // namespace online
