/*
 * Checks how a stop position is drawn for each reel: every Update replaces the positions that
 * GetRandSymbols returns, using either the kit's twister or the engine's range function. The
 * strips hold zeros because just their lengths matter, as the upper bounds of the draws. A fixed
 * seed, a replaced range function or a scripted random source pins exact values, and the other
 * cases check bounds, spread and empty strips.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "slot/engine/rng.h"

namespace {

using Spinwell::ReelData;
using Spinwell::RNG;
using Spinwell::RNGType;

std::vector<ReelData> strips(const std::vector<int>& lengths) {
    std::vector<ReelData> reels;
    for (int n : lengths) reels.emplace_back(std::vector<int>(static_cast<std::size_t>(n), 0));
    return reels;
}

TEST(ReelDataTest, LengthIsTheStripSize) {
    EXPECT_EQ(ReelData().Length(), 0);
    EXPECT_EQ(ReelData({3, 1, 4, 1, 5}).Length(), 5);
}

TEST(StopPositions, StartAtZeroAndAreDrawnAtEveryUpdate) {
    RNG rng(RNGType::MersenneTwister, strips({40, 25, 30}), 4357);
    EXPECT_EQ(rng.GetRandSymbols(), (std::vector<int>{0, 0, 0}));
    // From the kit generator's default-seed sequence, each draw uniform below the strip length.
    const std::vector<std::vector<int>> expected{{20, 10, 13}, {11, 14, 15}, {38, 16, 23}};
    for (const auto& spin : expected) {
        rng.Update();
        EXPECT_EQ(rng.GetRandSymbols(), spin);
    }
    // rand() gives the latest single draw, which is the last reel's stop of the third spin.
    EXPECT_EQ(rng.rand(), 23);
    EXPECT_EQ(rng.rngType(), RNGType::MersenneTwister);
    EXPECT_EQ(rng.UpdateRNGAction(), &RNG::MTRNGUpdate);
    ASSERT_TRUE(rng.randomMT().has_value());
    EXPECT_EQ(rng.randomMT()->seedValue(), 4357u);
}

TEST(StopPositions, EngineKindAsksTheEngineForEachReel) {
    RNG rng(RNGType::EngineDefault, strips({7, 9}));
    EXPECT_FALSE(rng.randomMT().has_value());
    EXPECT_EQ(rng.UpdateRNGAction(), &RNG::EngineRNGUpdate);
    std::vector<std::pair<int, int>> asked;
    // The counter makes each answer different, so the result also shows that the reels are asked
    // in order. The recorded upper bounds are the strip lengths themselves.
    int next = 3;
    rng.setEngineRange([&](int lo, int hi) {
        asked.emplace_back(lo, hi);
        return next++;
    });
    rng.Update();
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 7}, {0, 9}}));
    EXPECT_EQ(rng.GetRandSymbols(), (std::vector<int>{3, 4}));
    // A replacement that strays off the strip is brought back onto it.
    next = 12;
    // The answers are now 12 and 13, and the remainder by strip length gives 12 % 7 = 5 and 13 % 9
    // = 4.
    rng.Update();
    EXPECT_EQ(rng.GetRandSymbols(), (std::vector<int>{5, 4}));
}

// Calling the twister update directly must work although this kind is built without a twister, and
// it must not change which update the generator is configured for.
TEST(StopPositions, TwisterUpdateOnAnEngineKindGeneratorMakesItsOwnTwister) {
    RNG rng(RNGType::EngineDefault, strips({6, 6}));
    for (int i = 0; i < 100; ++i) {
        rng.MTRNGUpdate();
        for (int stop : rng.GetRandSymbols()) {
            ASSERT_GE(stop, 0);
            ASSERT_LT(stop, 6);
        }
    }
    EXPECT_TRUE(rng.randomMT().has_value());
    EXPECT_EQ(rng.UpdateRNGAction(), &RNG::EngineRNGUpdate) << "the configured kind stays";
}

TEST(StopPositions, EngineKindDrawsFromTheEnginesGenerator) {
    const std::vector<std::uint32_t> raw{0x10000000u, 0xF0000000u, 0x7FFFFFFFu, 0x00000001u};
    std::vector<int> expected;
    {
        // The expected values use up their own source in an inner scope, so the generator below
        // starts again from the first raw word.
        engine::ScopedRandomSource source(std::make_unique<engine::SequenceRandomSource>(raw));
        // The fourth value, with length 40 again, is the first reel's stop in the second spin.
        for (int n : {40, 25, 30, 40}) expected.push_back(engine::Random::range(0, n));
    }
    engine::ScopedRandomSource source(std::make_unique<engine::SequenceRandomSource>(raw));
    RNG rng(RNGType::EngineDefault, strips({40, 25, 30}));
    rng.Update();
    EXPECT_EQ(rng.GetRandSymbols(), (std::vector<int>(expected.begin(), expected.begin() + 3)));
    rng.Update();
    EXPECT_EQ(rng.GetRandSymbols()[0], expected[3]);
}

TEST(StopPositions, EveryKindCoversTheWholeStripEvenly) {
    for (RNGType type : {RNGType::EngineDefault, RNGType::MersenneTwister}) {
        // The strip of length 1 has a single valid stop, so its draw must be 0 on every spin.
        RNG rng(type, strips({12, 1}));
        std::vector<int> seen(12, 0);
        const int spins = 24000;
        for (int i = 0; i < spins; ++i) {
            rng.Update();
            const auto& stops = rng.GetRandSymbols();
            ASSERT_GE(stops[0], 0);
            ASSERT_LT(stops[0], 12);
            ASSERT_EQ(stops[1], 0);
            ++seen[static_cast<std::size_t>(stops[0])];
        }
        // 2000 expected per position; a fair source stays far inside these bounds.
        for (int count : seen) {
            EXPECT_GT(count, 1700);
            EXPECT_LT(count, 2300);
        }
    }
}

// No seed is given here. With 1000 positions on each of three reels, twenty equal spins in a row
// would mean that both generators began from the same state.
TEST(StopPositions, FreshGeneratorsDoNotRepeatEachOther) {
    RNG a(RNGType::MersenneTwister, strips({1000, 1000, 1000}));
    RNG b(RNGType::MersenneTwister, strips({1000, 1000, 1000}));
    int same = 0;
    for (int i = 0; i < 20; ++i) {
        a.Update();
        b.Update();
        same += a.GetRandSymbols() == b.GetRandSymbols() ? 1 : 0;
    }
    EXPECT_LT(same, 20);
}

// A length of 0 leaves no range to draw from, so that reel stays at 0 while its neighbour is drawn
// as usual. With no reels at all the result is an empty vector.
TEST(StopPositions, EmptyStripStaysAtZero) {
    RNG mt(RNGType::MersenneTwister, strips({0, 5}), 1);
    RNG engine(RNGType::EngineDefault, strips({0, 5}));
    for (int i = 0; i < 50; ++i) {
        mt.Update();
        engine.Update();
        EXPECT_EQ(mt.GetRandSymbols()[0], 0);
        EXPECT_EQ(engine.GetRandSymbols()[0], 0);
    }
    RNG none(RNGType::MersenneTwister, {});
    none.Update();
    EXPECT_TRUE(none.GetRandSymbols().empty());
}

}  // namespace
