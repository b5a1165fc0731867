#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace online {

// Lower-case hexadecimal digests, from OpenSSL's libcrypto.
[[nodiscard]] std::string sha1Hex(std::string_view data);
[[nodiscard]] std::string sha256Hex(std::string_view data);

// bytes random bytes from the operating system's generator, in hexadecimal; throws when
// the generator fails, since an account must never get a guessable secret.
[[nodiscard]] std::string randomHex(std::size_t bytes);

// Compares in time that depends on the length only, so a secret's digest cannot be
// guessed a character at a time from how fast a refusal comes.
[[nodiscard]] bool sameSecret(std::string_view a, std::string_view b);

} // namespace online
