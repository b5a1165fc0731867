#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code that moves an account to another installation: 80 random bits written as 16
// symbols of Crockford's base32 (0-9 and A-Z without I, L, O and U) in groups of four,
// "XXXX-XXXX-XXXX-XXXX". People copy it by hand, so it is read leniently.
namespace online {

inline constexpr std::size_t kRecoveryCodeSymbols = 16;

// A new code from the operating system's generator; throws when the generator fails.
[[nodiscard]] std::string makeRecoveryCode();

// The 16 symbols a player's text stands for, upper case and without separators, or none
// when it is not a code: case is ignored, blanks and dashes anywhere are skipped, O reads
// as 0 and I and L as 1 (the symbols a reader mistakes them for); any other character, or
// another number of symbols, refuses it.
[[nodiscard]] std::optional<std::string> canonicalRecoveryCode(std::string_view text);

} // namespace online
