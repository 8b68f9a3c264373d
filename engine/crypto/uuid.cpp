/*
 * Draws bytes from OpenSSL's random generator and formats 16 of them as a version 4 UUID in
 * lowercase. A generator failure throws, so no predictable value is returned.
 */
#include "engine/crypto/uuid.h"

#include <openssl/rand.h>

#include <limits>
#include <stdexcept>

namespace engine::crypto {

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // RAND_bytes takes an int, so larger counts are refused before the narrowing cast.
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("too many random bytes asked for");
    if (count && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the cryptographic random generator failed");
    return bytes;
}

std::string newUuidV4() {
    std::vector<std::uint8_t> b = randomBytes(16);
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 grouping, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0xF];
    }
    return out;
}

}  // namespace engine::crypto
