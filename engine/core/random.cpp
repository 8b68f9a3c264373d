/*
 * Provides two unrelated kinds of randomness. Random scales 32-bit words from one replaceable
 * source into floats and integers, so seeding or swapping that source changes its results.
 * SecureRandom reads OpenSSL's RAND_bytes instead and is unaffected by either.
 */
#include "engine/core/random.h"

#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace engine {
namespace {

// xoshiro128**: small, fast, good enough for game randomness; seeded through splitmix32.
class DefaultSource : public RandomSource {
public:
    DefaultSource() {
        seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    std::uint32_t next() override {
        std::uint32_t result = rotl(s_[1] * 5u, 7) * 9u;
        std::uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }
    void seed(std::uint32_t seed) override {
        std::uint32_t z = seed;
        for (auto& word : s_) {
            z += 0x9e3779b9u;
            std::uint32_t x = z;
            x = (x ^ (x >> 16)) * 0x85ebca6bu;
            x = (x ^ (x >> 13)) * 0xc2b2ae35u;
            word = x ^ (x >> 16);
        }
        // An all-zero state would produce zeros for ever, since next() only xors, shifts and
        // rotates the words.
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
    }

private:
    // k must stay within 1 to 31, because shifting a 32-bit value by 32 is undefined.
    static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t s_[4]{};
};

std::unique_ptr<RandomSource>& source() {
    static std::unique_ptr<RandomSource> s = std::make_unique<DefaultSource>();
    return s;
}

}  // namespace

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    std::uint32_t bits = source()->next() >> 8;
    // A float represents 24-bit integers exactly, so the largest value, 16777215, divides to
    // exactly 1.
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (min == max) return min;
    bool swapped = max < min;
    // Widened to 64 bits because the distance can exceed an int, as from -2000000000 to
    // 2000000000.
    std::int64_t lo = swapped ? max : min;
    std::int64_t span = swapped ? static_cast<std::int64_t>(min) - max : static_cast<std::int64_t>(max) - min;
    // Multiply-shift keeps the result unbiased enough for spans far below 2^32.
    std::uint64_t r = (static_cast<std::uint64_t>(source()->next()) * static_cast<std::uint64_t>(span)) >> 32;
    // The first bound is included and the second excluded in both orders: range(5, 10) has lo 5,
    // span 5 and r 0 to 4, giving 5 to 9, while range(10, 5) adds one and gives 6 to 10.
    std::int64_t v = swapped ? lo + 1 + static_cast<std::int64_t>(r) : lo + static_cast<std::int64_t>(r);
    return static_cast<int>(v);
}

void Random::initState(std::uint32_t seed) { source()->seed(seed); }

std::unique_ptr<RandomSource> Random::setSource(std::unique_ptr<RandomSource> s) {
    std::unique_ptr<RandomSource> previous = std::move(source());
    source() = s ? std::move(s) : std::make_unique<DefaultSource>();
    return previous;
}

std::vector<std::uint8_t> SecureRandom::bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("secure random source failed");
    return out;
}

std::string SecureRandom::hex(std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes(count)) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string SecureRandom::uuid() {
    auto b = bytes(16);
    // The high half becomes the version digit 4: 0xab turns into 0x4b.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    // The top two bits become 10, the UUID variant: 0xff turns into 0xbf.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before these bytes group the digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

}  // namespace engine
