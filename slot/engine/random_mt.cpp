/*
 * Produces repeatable pseudo-random numbers: the same seed and the same calls give the same
 * results. SeedMT fills the state, RandomInt tempers and returns one word at a time and calls
 * ReloadMT when all N are used, and the range and dice methods build on RandomInt.
 */
#include "slot/engine/random_mt.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Spinwell {

namespace {
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kTemperB = 0x9D2C5680u;
constexpr std::uint32_t kTemperC = 0xEFC60000u;

std::int32_t asSigned(std::uint32_t u) { return static_cast<std::int32_t>(u); }
}  // namespace

RandomMT::RandomMT() : RandomMT(DEFAULT_SEED) {}

RandomMT::RandomMT(std::uint32_t seed) : seedValue_(seed) { SeedMT(seed); }

void RandomMT::SeedMT(std::uint32_t seed) {
    // An odd start times an odd factor stays odd modulo 2^32, so no word becomes zero. Seeds 6 and
    // 7 therefore give the same sequence.
    std::uint32_t x = seed | 1u;
    for (int i = N; i >= 0; --i) {
        x *= 69069u;  // unsigned: wraps modulo 2^32
        state_[static_cast<std::size_t>(i)] = x;
    }
    next_ = 0;
}

void RandomMT::ReloadMT() {
    // Works in place and in ascending order: once k + M wraps past N, `far` is a word already
    // renewed in this pass, as the twist requires.
    for (int k = 0; k < N; ++k) {
        const std::uint32_t cur = state_[static_cast<std::size_t>(k)];
        const std::uint32_t nxt = state_[static_cast<std::size_t>((k + 1) % N)];
        const std::uint32_t far = state_[static_cast<std::size_t>((k + M) % N)];
        state_[static_cast<std::size_t>(k)] = far ^ (mixBits(cur, nxt) >> 1) ^ (loBit(nxt) ? kMatrixA : 0u);
    }
}

std::uint32_t RandomMT::RandomInt() {
    std::uint32_t y;
    if (next_ + 1 >= N + 1) {
        ReloadMT();
        y = state_[0];
        next_ = 1;
    } else {
        y = state_[static_cast<std::size_t>(next_)];
        ++next_;
    }
    y ^= y >> 11;
    y ^= (y << 7) & kTemperB;
    y ^= (y << 15) & kTemperC;
    y ^= y >> 18;
    return y;
}

int RandomMT::RandomRange(int lo, int hi) {
    // Reversed bounds would land outside both; take them in order instead.
    if (hi < lo) std::swap(lo, hi);
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;  // 64-bit: never 0 or negative
    const std::int64_t r = asSigned(RandomInt());
    // The remainder may be negative, so its size is used: for 1..6, a draw of -8 leaves -2, which
    // gives 1 + 2 = 3.
    return static_cast<int>(lo + std::llabs(r % span));
}

int RandomMT::RollDice(int face, int number_of_dice) {
    if (number_of_dice < 1 || face < 1) return 0;  // a die needs at least one face
    std::int64_t sum = 0;
    for (int i = 0; i < number_of_dice; ++i) sum += RandomRange(1, face);
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int RandomMT::HeadsOrTails() { return asSigned(RandomInt()) % 2; }

}  // namespace Spinwell
