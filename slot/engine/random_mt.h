#pragma once

#include <array>
#include <cstdint>

namespace Spinwell {

// The kit's Mersenne Twister (MT19937 twist and tempering) with its own seeding: a
// multiplicative congruential fill of the state, and the seeded words themselves handed out
// before the first twist. Sequences therefore differ from other MT19937 seedings on purpose.
class RandomMT {
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr std::uint32_t DEFAULT_SEED = 4357;

    RandomMT();
    explicit RandomMT(std::uint32_t seed);

    void SeedMT(std::uint32_t seed);
    std::uint32_t RandomInt();  // next tempered 32-bit value
    void ReloadMT();            // twist the 624 words in place (no reseeding)

    int RandomRange(int lo, int hi);  // lo..hi, both included
    int RollDice(int face, int number_of_dice);
    int HeadsOrTails();  // -1, 0 or 1

    int D6(int die_count) { return RollDice(6, die_count); }
    int D8(int die_count) { return RollDice(8, die_count); }
    int D10(int die_count) { return RollDice(10, die_count); }
    int D12(int die_count) { return RollDice(12, die_count); }
    int D20(int die_count) { return RollDice(20, die_count); }
    int D25(int die_count) { return RollDice(25, die_count); }

    std::uint32_t seedValue() const { return seedValue_; }

private:
    static std::uint32_t hiBit(std::uint32_t u) { return u & 0x80000000u; }
    static std::uint32_t loBit(std::uint32_t u) { return u & 1u; }
    static std::uint32_t loBits(std::uint32_t u) { return u & 0x7FFFFFFFu; }
    static std::uint32_t mixBits(std::uint32_t u, std::uint32_t v) { return hiBit(u) | loBits(v); }

    std::array<std::uint32_t, N + 1> state_{};
    int next_ = 0;
    std::uint32_t seedValue_ = DEFAULT_SEED;
};

}  // namespace Spinwell
