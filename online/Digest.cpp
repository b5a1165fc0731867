/*
 * Writes OpenSSL digests and random bytes as lower-case hex and compares secrets in constant time.
 * Digests and random bytes share toHex for their output. A failing OpenSSL call throws, so no
 * caller gets a partial string.
 */
#include "online/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace online {

namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0f];
    }
    return out;
}

std::string digestHex(const EVP_MD* md, std::string_view data) {
    // Room for the largest digest; size comes back as the real length, 20 bytes for SHA-1, which
    // makes 40 digits.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1)
        throw std::runtime_error("the digest failed");
    return toHex(out, size);
}

} // namespace

std::string sha1Hex(std::string_view data) { return digestHex(EVP_sha1(), data); }

std::string sha256Hex(std::string_view data) { return digestHex(EVP_sha256(), data); }

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("the random generator failed");
    return toHex(buffer.data(), buffer.size());
}

bool sameSecret(std::string_view a, std::string_view b) {
    // The sizes must match first, since CRYPTO_memcmp reads a.size() bytes of both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace online
