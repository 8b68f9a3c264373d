/*
 * Checks the engine's math types against fixed expected values: scalar helpers first, then
 * vectors, rotations, matrices, colours and rectangles. The tests share no state, so their order
 * does not matter. How strict a check is depends on the comparison used. EXPECT_EQ on scalars is
 * exact, EXPECT_EQ on vectors goes through an operator== that has a tolerance of its own,
 * EXPECT_FLOAT_EQ allows four units in the last place, and expectNear sets an explicit bound where
 * trigonometry leaves rounding error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/math.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Compares component by component, so a failure names the axis, and uses an absolute bound instead
// of the tolerance built into the vector's own ==. The Euler round trip passes a wider 1e-3
// because its values are degrees up to 350.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Ties go to the even neighbour, so 120.5 falls to 120 while 121.5 rises to 122. 2.4999998f is the
// last float below 2.5: it is no tie and goes to 2 simply because 2 is nearer.
TEST(Mathf, RoundToIntIsHalfToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {120.5f, 120}, {121.5f, 122},
                 {2.4999998f, 2}, {-2.6f, -3}};
    for (auto c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
}

// Converting a float outside int's range is undefined in C++, so the helpers have to catch these
// values before the cast. NaN has no nearest limit and is expected to give 0.
TEST(Mathf, IntConversionsOutOfRangeSaturate) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    // Floats just below 2^31 are 128 apart, which makes 2147483520 the largest that fits. INT_MAX
    // itself turns into 2^31 as a float, so a range test written in floats must count 2^31 as too
    // big, while -2^31 is exact and still in range.
    struct Case {
        float in;
        int round, floor, ceil;
    } cases[] = {{3e9f, top, top, top},
                 {-3e9f, bottom, bottom, bottom},
                 {inf, top, top, top},
                 {-inf, bottom, bottom, bottom},
                 {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
                 {2147483520.0f, 2147483520, 2147483520, 2147483520},  // largest float below 2^31
                 {-2147483648.0f, bottom, bottom, bottom}};
    for (auto c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
}

TEST(Mathf, ClampLerpMoveTowards) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);  // clamped
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends leave no span to divide by, and the answer is 0, not infinity.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step of 3 is longer than the remaining 1, so the result stops at the target instead of
    // reaching 12.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    // Repeat wraps into the range from 0 up to the length: -10 + 360 = 350. A plain fmod would
    // keep the sign and give -10.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    // The shortest signed turn: 10 - 350 = -340, which is the same as +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
}

TEST(Mathf, Approximately) {
    // The sum rounds to the next float above 1, so this is a difference of one step and not plain
    // equality.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(Vector, BasicsAndApproximateEquality) {
    Vector3 a{1, 2, 3};
    EXPECT_EQ(a + Vector3(1, 1, 1), Vector3(2, 3, 4));
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::Dot(a, a), 14.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    // A zero vector has no direction; normalizing it must give zero, not NaN from a division by
    // zero length.
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), Vector3(4, 0, 0));
    // The x values differ by one float step, so this passes only because == is approximate. The
    // next line shows that 0.001 is already too far.
    EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1e-7f, 0, 0), Vector3(1, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.001f, 2, 3));
    Vector2 v = Vector3(5, 6, 7).xy();
    EXPECT_EQ(v, Vector2(5, 6));
    EXPECT_FLOAT_EQ(Vector2::Angle({1, 0}, {0, 1}), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f);
}

// Each of these turns uses a single axis, which fixes the direction of rotation per axis but says
// nothing about the order in which combined angles apply.
TEST(Quaternion, EulerZRotationsRotateVectors) {
    expectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    expectNear(Quaternion::Euler(0, 0, 180) * Vector3(1, 1, 0), Vector3(-1, -1, 0));
    expectNear(Quaternion::Euler(90, 0, 0) * Vector3::up(), Vector3::forward());
    expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Composition: two 45 degree turns about z make one of 90.
    Quaternion q = Quaternion::Euler(0, 0, 45) * Quaternion::Euler(0, 0, 45);
    EXPECT_EQ(q, Quaternion::Euler(0, 0, 90));
    expectNear((Quaternion::Inverse(q) * q) * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

// One rotation can be written as several angle triples, so the inputs are given in the form
// eulerAngles returns, within 0 to 360. That is why 350 and 270 appear here instead of -10 and
// -90.
TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 30}}, {{0, 0, 270}}, {{12, 0, 0}}, {{350, 0, 0}}, {{10, 20, 30}}, {{0, 45, 0}}};
    for (auto c : cases) {
        Vector3 back = Quaternion::Euler(c.euler).eulerAngles();
        expectNear(back, c.euler, 1e-3f);
    }
    EXPECT_EQ(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270.0f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 60)), 60.0f);
    expectNear(Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right(), Vector3::up());
}

TEST(Matrix4x4, TrsMultiplyPointAndInverse) {
    Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (1,0,0) becomes (2,0,0), then (0,2,0),
    // then (10,2,0). multiplyVector below leaves out the translation.
    expectNear(m.multiplyPoint3x4({1, 0, 0}), {10, 2, 0});
    expectNear(m.multiplyPoint({1, 0, 0}), {10, 2, 0});
    expectNear(m.multiplyVector({1, 0, 0}), {0, 2, 0});
    expectNear(m.inverse().multiplyPoint3x4({10, 2, 0}), {1, 0, 0});
    Matrix4x4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    // The determinant is the product of the scales, 2 * 2 * 2, since a rotation contributes 1.
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
}

TEST(Color, ConversionsRoundHalfToEven) {
    EXPECT_EQ(Color32(Color(1, 0, 0.5f, 1)), (Color32{255, 0, 128, 255}));  // 127.5 -> 128
    EXPECT_EQ(Color32(Color(2, -1, 0, 0)), (Color32{255, 0, 0, 0}));      // clamped
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every ordered comparison, so a clamp alone may let it through to the integer cast.
    // It must come out as 0.
    EXPECT_EQ(Color32(Color(nan, 1, nan, nan)), (Color32{0, 255, 0, 0}));
    Color back = Color32{255, 0, 51, 255};
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color{}, Color::clear());
    float h, s, v;
    Color::RGBToHSV(Color(1, 0.5f, 0, 1), h, s, v);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(1, 0.5f, 0, 1));
}

TEST(Rect, EdgesAndContains) {
    Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.contains({0, 0}));
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles laid
    // side by side never share a point.
    EXPECT_FALSE(r.contains({10, 5}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    Rect flipped{10, 5, -10, -5};
    // A negative size extends backwards from the origin: 10 + (-10) = 0 becomes the minimum, and
    // contains must work with the ordered edges.
    EXPECT_EQ(flipped.xMin(), 0.0f);
    EXPECT_TRUE(flipped.contains({5, 2}));
    EXPECT_TRUE(r.overlaps(Rect::MinMaxRect(9, 4, 20, 20)));
    // The two only touch along x = 10, which does not count as overlap.
    EXPECT_FALSE(r.overlaps(Rect::MinMaxRect(10, 0, 20, 20)));
}

}  // namespace
