/*
 * Pins down the numeric behaviour of the Lerp, Difference and angle functions, then of the
 * counters that run on tweens, then of the delay and colour helpers. The MathZq cases are plain
 * calls; the rest take a fresh engine from TweenTest and move time only through frame(), so a
 * reported value can be predicted from elapsed time over duration. Callbacks append to local
 * vectors or bump local ints, which have to outlive the tweens that call them. Frame lengths of
 * 0.25 and 0.5 are exact in binary, so their sums land exactly on a tween's end.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "slot/toolkit/math_zq.h"
#include "slot/toolkit/tween_ext.h"
#include "slot/toolkit/tween_int_value.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace tweentest {
namespace {

using Spinwell::Color;
using Spinwell::MathZq;
using Spinwell::TweenExt;
using Spinwell::TweenIntValue;
using Spinwell::TweenLongValue;
using ::testing::ElementsAre;

using TweenHelpersTest = TweenTest;

// ---- MathZq -------------------------------------------------------------------------------------

TEST(MathZqTest, IntegerLerpRoundsHalfToEvenAndClamps) {
    // The product of difference and t is rounded first and then added to a: from -3 to 2 at 0.5
    // the offset 2.5 goes to 2 and the result is -1, whereas rounding the sum -0.5 to even would
    // give 0. A t outside 0 to 1 is clamped, so 1.5 gives b and -1 gives a.
    struct Case {
        std::int32_t a, b;
        float t;
        std::int32_t expected;
    } cases[] = {
        {0, 5, 0.5f, 2},    {0, 7, 0.5f, 4},     {0, 3, 0.5f, 2},      {10, 20, 1.5f, 20},
        {10, 20, -1.0f, 10}, {0, -5, 0.5f, -2},  {100, 0, 0.25f, 75},  {0, 10, 0.26f, 3},
        {7, 7, 0.5f, 7},     {-3, 2, 0.5f, -1},  {0, 1, 0.5f, 0},      {0, 10, 1.0f, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathZq::Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
        // The 64-bit overload has to agree with the 32-bit one on small values.
        EXPECT_EQ(MathZq::Lerp(std::int64_t{c.a}, std::int64_t{c.b}, c.t), c.expected) << c.a << " " << c.b;
    }
}

TEST(MathZqTest, IntegerLerpMultipliesInSinglePrecision) {
    // 16777217 is not a float: the difference rounds to 16777216 before the product.
    EXPECT_EQ(MathZq::Lerp(0, 16777217, 0.5f), 8388608);
    EXPECT_EQ(MathZq::Lerp(std::int64_t{0}, std::int64_t{16777217}, 0.5f), 8388608);
}

TEST(MathZqTest, IntegerLerpEndsExactlyOnFarTargets) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // At t = 1 the target itself must come back; adding the single-precision difference would give
    // 16777216.
    EXPECT_EQ(MathZq::Lerp(0, 16777217, 1.0f), 16777217);
    EXPECT_EQ(MathZq::Lerp(lo, hi, 1.0f), hi);  // the difference does not fit 32 bits
    EXPECT_EQ(MathZq::Lerp(hi, lo, 1.0f), lo);
    EXPECT_EQ(MathZq::Lerp(lo, hi, 0.0f), lo);
    // The difference 2^32 - 1 becomes 2^32 as a float, half of it is 2^31, and lo plus that is 0.
    // The tolerance leaves room for float spacing.
    const std::int32_t mid = MathZq::Lerp(lo, hi, 0.5f);
    EXPECT_NEAR(static_cast<double>(mid), 0.0, 256.0);
    // Just short of the end the single-precision product shows: 2^31 * (1 - 2^-24).
    EXPECT_EQ(MathZq::Lerp(0, hi, 0.99999994f), 2147483520);

    constexpr auto llo = std::numeric_limits<std::int64_t>::min();
    constexpr auto lhi = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(MathZq::Lerp(llo, lhi, 1.0f), lhi);
    EXPECT_EQ(MathZq::Lerp(lhi, llo, 1.0f), llo);
    // 2^63 - 1 becomes 2^63 as a float, and 2^63 * (1 - 2^-24) = 2^63 - 2^39.
    EXPECT_EQ(MathZq::Lerp(std::int64_t{0}, lhi, 0.99999994f), 9223371487098961920LL);
    EXPECT_LE(MathZq::Lerp(llo, lhi, 0.75f), lhi);
}

TEST(MathZqTest, DifferenceIsRoundedOnceFromTheExactValue) {
    constexpr auto llo = std::numeric_limits<std::int64_t>::min();
    constexpr auto lhi = std::numeric_limits<std::int64_t>::max();
    // Doubles at 2^62 are 1024 apart, so converting before subtracting would give 0. The
    // subtraction has to be exact, with one rounding to float after it.
    const std::int64_t big = std::int64_t{1} << 62;
    EXPECT_EQ(MathZq::Difference(big, big + 1), 1.0f);  // the same double, one apart
    EXPECT_EQ(MathZq::Difference(big + 1, big), -1.0f);
    EXPECT_EQ(MathZq::Difference(0, 16777217), 16777216.0f);
    // The exact difference 2^64 - 1 rounds to 2^64.
    EXPECT_EQ(MathZq::Difference(llo, lhi), 18446744073709551616.0f);  // does not fit 64 bits
    EXPECT_EQ(MathZq::Difference(lhi, llo), -18446744073709551616.0f);
}

TEST(MathZqTest, FloatingLerpDoesNotRound) {
    EXPECT_DOUBLE_EQ(MathZq::Lerp(0.0, 5.0, 0.5f), 2.5);
    // The fraction is clamped here too: 2 gives the end 3 rather than 5, and -2 gives the start 1.
    EXPECT_DOUBLE_EQ(MathZq::Lerp(1.0, 3.0, 2.0f), 3.0);
    EXPECT_DOUBLE_EQ(MathZq::Lerp(1.0, 3.0, -2.0f), 1.0);
}

TEST(MathZqTest, FullAngleFromPlusX) {
    // Angles run counterclockwise from +X and do not go negative: (1, -1) is 315, not -45. The
    // zero vector counts as 0.
    struct Case {
        float x, y, degrees;
    } cases[] = {
        {1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {0, 0, 0}, {1, 1, 45}, {1, -1, 315}, {-2, -2, 225},
    };
    for (const Case& c : cases) EXPECT_NEAR(MathZq::GetFullAngleOX({c.x, c.y}), c.degrees, 1e-4) << c.x << "," << c.y;
    EXPECT_EQ(MathZq::GetFullAngleOX({1e-20f, -1e-20f}), 360.0f);  // a vector too short to have a direction
}

// ---- counters -----------------------------------------------------------------------------------

TEST_F(TweenHelpersTest, CounterConstructionBoundsTheTimes) {
    const SceneObject g = object();
    // A minimum above the maximum is brought down to it, so 3 and 1 become 1 and 1. Negative times
    // become 0.
    TweenIntValue a(g, 5, 3.0f, 1.0f, false, nullptr);
    EXPECT_EQ(a.minTweenTime(), 1.0f);
    EXPECT_EQ(a.maxTweenTime(), 1.0f);
    TweenIntValue b(g, 5, -1.0f, -2.0f, false, nullptr);
    EXPECT_EQ(b.minTweenTime(), 0.0f);
    EXPECT_EQ(b.maxTweenTime(), 0.0f);
    std::vector<std::int32_t> shown;
    TweenIntValue c(g, 7, 0.5f, 2.0f, true, [&](std::int32_t v) { shown.push_back(v); });
    EXPECT_EQ(c.value(), 7);
    EXPECT_TRUE(shown.empty());  // nothing reported at construction
    // Before the first Tween call there is no tween behind the counter, and the id reads 0.
    EXPECT_EQ(c.tweenId(), 0);
}

TEST_F(TweenHelpersTest, CounterTimeIsRaisedToTheMinimumAndCappedAtTheMaximum) {
    const SceneObject g = object();
    std::vector<std::int32_t> shown;
    TweenIntValue counter(g, 100, 1.0f, 3.0f, false, [&](std::int32_t v) { shown.push_back(v); });
    // Duration is distance over rate, 300 / 100. That makes 12 frames of 25 units, hence a first
    // report of 125 and 12 reports in total.
    counter.Tween(400, 100);  // 3 s at that speed, within the bounds
    frames(11, 0.25f);
    EXPECT_LT(counter.value(), 400);
    frame(0.25f);
    EXPECT_EQ(counter.value(), 400);
    EXPECT_EQ(shown.front(), 125);
    EXPECT_EQ(shown.size(), 12u);

    shown.clear();
    counter.Tween(450, 100);  // 0.5 s raised to 1 s
    frames(3, 0.25f);
    EXPECT_EQ(counter.value(), 438);  // 400 + 50 * 0.75 = 437.5, to even
    frame(0.25f);
    EXPECT_EQ(counter.value(), 450);
    // The offsets 12.5, 25, 37.5 and 50 round to 12, 25, 38 and 50 before 400 is added.
    EXPECT_THAT(shown, ElementsAre(412, 425, 438, 450));

    counter.Tween(10450, 100);  // 100 s capped at 3 s
    // Without the cap, 12 frames would cover only 300 of the 10000 units.
    frames(12, 0.25f);
    EXPECT_EQ(counter.value(), 10450);
}

TEST_F(TweenHelpersTest, OnlyPositiveCounterJumpsDownAtOnce) {
    const SceneObject g = object();
    std::vector<std::int32_t> shown;
    // With the fifth argument true only a rise is animated; a lower or equal target is stored and
    // reported inside Tween itself, with no frame needed.
    TweenIntValue up(g, 100, 0.5f, 2.0f, true, [&](std::int32_t v) { shown.push_back(v); });
    up.Tween(50, 100);
    EXPECT_THAT(shown, ElementsAre(50));
    EXPECT_EQ(up.value(), 50);
    up.Tween(50, 100);  // not higher either: shown at once
    EXPECT_THAT(shown, ElementsAre(50, 50));

    std::vector<std::int32_t> both;
    // With false a fall is animated like a rise: 50 at 100/s takes 0.5 s, and nothing is reported
    // until the first frame.
    TweenIntValue down(g, 100, 0.5f, 2.0f, false, [&](std::int32_t v) { both.push_back(v); });
    down.Tween(50, 100);
    EXPECT_TRUE(both.empty());
    frames(2, 0.25f);
    EXPECT_THAT(both, ElementsAre(75, 50));
}

TEST_F(TweenHelpersTest, SecondCountContinuesFromTheValueReached) {
    const SceneObject g = object();
    std::vector<std::int32_t> shown;
    TweenIntValue counter(g, 0, 0.0f, 10.0f, false, [&](std::int32_t v) { shown.push_back(v); });
    counter.Tween(100, 100);  // 1 s
    frames(2, 0.25f);
    EXPECT_EQ(counter.value(), 50);
    counter.Tween(60, 20);  // from 50, not from 100: 10 at 20/s is 0.5 s
    EXPECT_EQ(counter.value(), 50);
    frame(0.25f);
    EXPECT_EQ(counter.value(), 55);
    frame(0.25f);
    EXPECT_EQ(counter.value(), 60);
    // These frames would carry the first count past its 1 s end, to 100, if it were still running.
    frames(4, 0.25f);
    EXPECT_EQ(counter.value(), 60);  // the first count was cancelled for good
    // The cancel's one report repeats the value reached; there is no jump.
    EXPECT_THAT(shown, ElementsAre(25, 50, 50, 55, 60));
}

TEST_F(TweenHelpersTest, RateBelowOneCountsAsOne) {
    const SceneObject g = object();
    TweenIntValue counter(g, 0, 0.0f, 100.0f, false, nullptr);
    // A rate of 0 is raised to 1, which keeps the division defined and gives 2 / 1 = 2 s.
    counter.Tween(2, 0);  // 2 s
    frames(3, 0.5f);
    EXPECT_EQ(counter.value(), 2);  // 1.5, to even
    frame(0.5f);
    EXPECT_EQ(counter.value(), 2);
    // The counter keeps the id of its last tween after that tween has ended and its slot is free.
    // The pool is new for this test, so the front slot is the one the counter used.
    const int id = counter.tweenId();
    EXPECT_TRUE(SimpleTween::tweenObjects().front()->IsFree);
    EXPECT_EQ(SimpleTween::tweenObjects().front()->ID(), id);
}

TEST_F(TweenHelpersTest, CounterEndsExactlyOnFarTargets) {
    const SceneObject g = object();
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t from, to;
    } cases[] = {{0, 16777217}, {0, 123456789}, {lo, hi}, {hi, lo}, {-5, 2000000001}};
    // At 1000 units a second these distances would take hours or longer, so the 1 s maximum
    // applies: two frames are half way and four are the end.
    for (const Case& c : cases) {
        TweenIntValue counter(g, c.from, 0.5f, 1.0f, false, nullptr);
        counter.Tween(c.to, 1000);
        frames(2, 0.25f);
        // Half way only the bounds are checked, since the exact value depends on float precision.
        const std::int64_t mid = counter.value();
        EXPECT_GE(mid, std::min<std::int64_t>(c.from, c.to));
        EXPECT_LE(mid, std::max<std::int64_t>(c.from, c.to));
        frames(2, 0.25f);
        EXPECT_EQ(counter.value(), c.to) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenHelpersTest, LongCounterCountsTheSameWay) {
    const SceneObject g = object();
    std::vector<std::int64_t> shown;
    TweenLongValue counter(g, 5000000000LL, 1.0f, 3.0f, true, [&](std::int64_t v) { shown.push_back(v); });
    // 400 at 100/s would take 4 s and is capped at 3 s, hence 12 frames.
    counter.Tween(5000000400LL, 100);
    frames(12, 0.25f);
    EXPECT_EQ(counter.value(), 5000000400LL);
    EXPECT_EQ(shown.front(), 5000000033LL);  // 400 / 12 = 33.33
    // A fall on a counter that animates rises only, so 7 is reported without a frame.
    counter.Tween(7, 100);
    EXPECT_EQ(shown.back(), 7);
    constexpr auto lhi = std::numeric_limits<std::int64_t>::max();
    // The distance lhi - 7 at rate lhi comes to about 1 s, which is also the minimum: four frames.
    counter.Tween(lhi, lhi);
    frames(4, 0.25f);
    EXPECT_EQ(counter.value(), lhi);
}

TEST_F(TweenHelpersTest, LongCounterSeesARiseTooSmallForADouble) {
    // 2^62 + 1 and 2^62 are the same double: the rise must still count, not jump as if it were none.
    const SceneObject g = object();
    const std::int64_t big = std::int64_t{1} << 62;
    std::vector<std::int64_t> shown;
    TweenLongValue counter(g, big, 1.0f, 2.0f, true, [&](std::int64_t v) { shown.push_back(v); });
    counter.Tween(big + 1, 100);  // 0.01 s, raised to 1 s
    EXPECT_TRUE(shown.empty());
    frames(4, 0.25f);
    // The offsets 0.25, 0.5, 0.75 and 1 round to 0, 0, 1 and 1.
    EXPECT_THAT(shown, ElementsAre(big, big, big + 1, big + 1));  // 0.5 rounds to even
}

TEST_F(TweenHelpersTest, CounterStopsWhenItsObjectOrItselfIsGone) {
    const SceneObject g = object();
    std::vector<std::int32_t> shown;
    TweenIntValue counter(g, 0, 1.0f, 1.0f, false, [&](std::int32_t v) { shown.push_back(v); });
    counter.Tween(100, 100);
    frame(0.25f);
    // Destroying the owner ends the count with no final report, so 25 stays the last value shown.
    destroy(g);
    frames(4, 0.25f);
    EXPECT_THAT(shown, ElementsAre(25));

    const SceneObject h = object();
    int calls = 0;
    {
        // The tween must end with the counter, because a later frame would otherwise report for a
        // counter that is gone. It ends silently: calls stays at the 1 from the single frame,
        // unlike the cancel made by a second Tween call, which reports once.
        TweenIntValue shortLived(h, 0, 1.0f, 1.0f, false, [&](std::int32_t) { ++calls; });
        shortLived.Tween(100, 100);
        frame(0.25f);
    }
    frames(4, 0.25f);
    EXPECT_EQ(calls, 1);
    // No slot may stay in use by a destroyed owner or counter.
    for (const auto& t : SimpleTween::tweenObjects()) EXPECT_TRUE(t->IsFree);
}

// ---- TweenExt -----------------------------------------------------------------------------------

TEST_F(TweenHelpersTest, DelayActionRunsAfterTheDelay) {
    const SceneObject g = object();
    int runs = 0;
    // The action runs in the frame where elapsed time reaches 0.5 s, the second one; the later
    // frames show that it does not repeat.
    TweenExt::DelayAction(g, 0.5f, [&] { ++runs; });
    frame(0.25f);
    EXPECT_EQ(runs, 0);
    frame(0.25f);
    EXPECT_EQ(runs, 1);
    frames(3, 0.25f);
    EXPECT_EQ(runs, 1);
}

TEST_F(TweenHelpersTest, DelayActionIsDroppedByACancelWithoutCompletion) {
    const SceneObject g = object();
    int runs = 0;
    TweenExt::DelayAction(g, 0.5f, [&] { ++runs; });
    TweenExt::DelayAction(g, 0.5f, [&] { ++runs; });
    // Cancelling goes by owner, so both pending actions are dropped together.
    SimpleTween::ForceCancel(g);
    frames(4, 0.25f);
    EXPECT_EQ(runs, 0);
    TweenExt::DelayAction(g, 0.5f, [&] { ++runs; });
    SimpleTween::Cancel(g, true);  // with completion: at once
    EXPECT_EQ(runs, 1);
}

TEST_F(TweenHelpersTest, TweenColorBlendsEveryChannelAfterItsDelay) {
    const SceneObject g = object();
    std::vector<Color> seen;
    int done = 0;
    // The first frame uses up the 0.25 s delay without a callback, and the next four give
    // fractions 0.25 to 1. At 0.25 red is 1 - 0.25 = 0.75 and green is 0.25.
    TweenExt::TweenColor(g, Color{1, 0, 0.5f, 1}, Color{0, 1, 0.5f, 0}, 1.0f, 0.25f,
                         [&](const Color& c) { seen.push_back(c); }, [&] { ++done; });
    frame(0.25f);
    EXPECT_TRUE(seen.empty());
    frames(4, 0.25f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (Color{0.75f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(seen[3], (Color{0, 1, 0.5f, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenHelpersTest, TweenColorClampsTheFractionAndSkipsAnEmptyAction) {
    const SceneObject g = object();
    std::vector<Color> seen;
    TweenExt::TweenColor(g, Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 1.0f, 0.0f,
                         [&](const Color& c) { seen.push_back(c); }, nullptr)
        .SetEase(Spinwell::EaseAnim::EaseOutBack);  // overshoots above 1
    frames(3, 0.25f);
    ASSERT_EQ(seen.size(), 3u);
    // At 0.75 s the ease is already past 1, so without the clamp the channels would exceed the
    // target colour.
    EXPECT_EQ(seen[2], (Color{1, 1, 1, 1}));
    int done = 0;
    // An empty action must be skipped rather than called, and the completion still fires after 0.5
    // s.
    TweenExt::TweenColor(g, Color{}, Color{}, 0.5f, 0.0f, nullptr, [&] { ++done; });
    frames(2, 0.25f);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace tweentest
