/*
 * Checks the range limits, the repeatability and the output format of the random helpers. Exact
 * limits are forced with a scripted source of raw 32-bit values, while the statistical loops use a
 * fixed seed and so draw the same numbers on each run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace {

using engine::Random;

TEST(Random, FloatRangeIsInclusiveOfBothEnds) {
    {
        // The lowest raw value must give 2.0 and the highest 5.0. The braces end the scripted
        // source before the seeded draws start.
        engine::ScopedRandomSource s(std::make_unique<engine::SequenceRandomSource>(
            std::vector<std::uint32_t>{0u, 0xFFFFFFFFu}));
        EXPECT_EQ(Random::range(2.0f, 5.0f), 2.0f);
        EXPECT_EQ(Random::range(2.0f, 5.0f), 5.0f);
    }
    Random::initState(7);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, IntRangeExcludesTheUpperBound) {
    Random::initState(42);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    // The values 3 to 7 are five, so this also fails if one of them is never drawn.
    EXPECT_EQ(seen.size(), 5u);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::range(4, 4), 4);
    engine::ScopedRandomSource s(std::make_unique<engine::SequenceRandomSource>(std::vector<std::uint32_t>{0xFFFFFFFFu}));
    // The highest raw value must map to 9, not round up to the excluded 10.
    EXPECT_EQ(Random::range(0, 10), 9);
    EXPECT_EQ(Random::range(0, 1), 0);
}

TEST(Random, SeedingRepeatsTheSequence) {
    Random::initState(123);
    std::vector<float> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(Random::value());
    Random::initState(123);
    for (int i = 0; i < 20; ++i) b.push_back(Random::value());
    EXPECT_EQ(a, b);
}

TEST(SecureRandom, BytesAndIds) {
    EXPECT_EQ(engine::SecureRandom::bytes(32).size(), 32u);
    EXPECT_NE(engine::SecureRandom::hex(16), engine::SecureRandom::hex(16));
    std::string id = engine::SecureRandom::uuid();
    ASSERT_EQ(id.size(), 36u);
    // In the 8-4-4-4-12 text layout, index 14 is the version digit and index 19 the variant digit,
    // which is 8, 9, a or b.
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
}

}  // namespace
