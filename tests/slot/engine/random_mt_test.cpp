#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "slot/engine/random_mt.h"

namespace {

using Spinwell::RandomMT;

std::vector<std::uint32_t> draw(RandomMT& mt, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(mt.RandomInt());
    return out;
}

// Values worked out by hand from the generator's definition (seed fill from the last word down,
// seeded words used before the first twist).
TEST(RandomMT, DefaultSeedGivesKnownSequenceAcrossTwoReloads) {
    RandomMT mt;
    const auto out = draw(mt, 1250);
    const std::vector<std::uint32_t> first{0xa8921bcc, 0x82aeb582, 0x1a17f711, 0xb42c8423,
                                           0x3689a3f0, 0xff4fe057, 0x6a51688e, 0xb4f50c13};
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.begin() + 8), first);
    // 623rd and 624th: the last seeded words; 625th: the first twisted word.
    const std::vector<std::uint32_t> aroundFirstReload{0x802673d5, 0x8110c369, 0xf7a64ee7,
                                                       0x74ffd225, 0xd9ebd7f6, 0xb675498a};
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin() + 622, out.begin() + 628), aroundFirstReload);
    const std::vector<std::uint32_t> aroundSecondReload{0xc24927cd, 0x2b808cc7, 0xf714eab1, 0xa408c281};
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin() + 1246, out.begin() + 1250), aroundSecondReload);
}

TEST(RandomMT, DefaultAndExplicitDefaultSeedAgree) {
    RandomMT a;
    RandomMT b(4357);
    EXPECT_EQ(draw(a, 2000), draw(b, 2000));
    EXPECT_EQ(b.seedValue(), 4357u);
}

TEST(RandomMT, SeedsDifferingOnlyInTheLowestBitGiveTheSameSequence) {
    RandomMT zero(0);
    RandomMT one(1);
    EXPECT_EQ(draw(zero, 700), draw(one, 700));
    RandomMT again(1);
    EXPECT_EQ(again.RandomInt(), 0x0f61f82au);
    EXPECT_EQ(again.RandomInt(), 0x844d426fu);
}

TEST(RandomMT, ReseedingRestartsTheSequence) {
    RandomMT mt(99);
    const auto first = draw(mt, 900);
    mt.SeedMT(99);
    EXPECT_EQ(draw(mt, 900), first);
}

// The twist and tempering are the published ones: after the seeded words, the standard engine
// loaded with those same words must continue identically.
TEST(RandomMT, TwistMatchesTheStandardEngineFromTheSameState) {
    const std::uint32_t seed = 20240611u;
    std::vector<std::uint32_t> words(625);
    std::uint32_t x = seed | 1u;
    for (int i = 624; i >= 0; --i) {
        x *= 69069u;
        words[static_cast<std::size_t>(i)] = x;
    }
    std::ostringstream text;
    for (int i = 0; i < 624; ++i) text << words[static_cast<std::size_t>(i)] << ' ';
    text << 624;  // position: the next draw twists
    std::mt19937 reference;
    std::istringstream in(text.str());
    in >> reference;
    ASSERT_TRUE(in);

    RandomMT mt(seed);
    draw(mt, 624);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.RandomInt(), reference()) << "draw " << i;
}

TEST(RandomMT, RangeDiceAndCoinFollowTheSignedRemainder) {
    RandomMT mt(12345);
    std::vector<int> range;
    for (int i = 0; i < 10; ++i) range.push_back(mt.RandomRange(1, 6));
    EXPECT_EQ(range, (std::vector<int>{5, 5, 1, 2, 2, 4, 1, 6, 5, 2}));

    RandomMT coin(12345);
    std::vector<int> flips;
    for (int i = 0; i < 10; ++i) flips.push_back(coin.HeadsOrTails());
    // Negative draws give -1 on odd values: the remainder keeps the dividend's sign.
    EXPECT_EQ(flips, (std::vector<int>{0, 0, 0, 1, 1, -1, 0, 1, 0, -1}));

    RandomMT around(2024);
    std::vector<int> signedRange;
    for (int i = 0; i < 12; ++i) signedRange.push_back(around.RandomRange(-3, 3));
    EXPECT_EQ(signedRange, (std::vector<int>{1, 1, -1, 0, -1, -1, -1, 0, -3, 3, -1, 3}));

    RandomMT dice(777);
    EXPECT_EQ(dice.D6(3), 12);
    EXPECT_EQ(dice.D20(2), 7);
    EXPECT_EQ(dice.D25(1), 2);
    EXPECT_EQ(dice.D8(4), 27);
    EXPECT_EQ(dice.D12(2), 15);
    EXPECT_EQ(dice.D10(5), 16);
}

TEST(RandomMT, RangeEdges) {
    RandomMT mt(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(mt.RandomRange(5, 5), 5);
    EXPECT_EQ(mt.RollDice(6, 0), 0);
    EXPECT_EQ(mt.RollDice(6, -3), 0);
    // The full 32-bit span must neither divide by zero nor overflow.
    for (int i = 0; i < 200; ++i) {
        const int v = mt.RandomRange(INT32_MIN, INT32_MAX);
        (void)v;
    }
    // Reversed bounds stay inside them.
    for (int i = 0; i < 500; ++i) {
        const int v = mt.RandomRange(9, 3);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 9);
    }
    for (int i = 0; i < 500; ++i) {
        const int d = mt.D6(2);
        EXPECT_GE(d, 2);
        EXPECT_LE(d, 12);
    }
}

}  // namespace
