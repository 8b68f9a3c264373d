/*
 * Checks gradients and animation curves against values worked out by hand. A gradient keeps colour
 * keys and alpha keys on separate time lines, looks up each on its own and joins the results; its
 * mode decides between blending and fixed steps. A curve interpolates between keys that have
 * tangents. Both hold their end values outside the range of their keys.
 */
#include <gtest/gtest.h>

#include "engine/math/animation_curve.h"
#include "engine/math/gradient.h"

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;
using engine::GradientMode;

// Compares by channel with a small tolerance, because blending rounds. The label and position name
// the failing table row.
void expectColor(Color got, Color want, const char* what, float t) {
    EXPECT_NEAR(got.r, want.r, 1e-6f) << what << " at " << t;
    EXPECT_NEAR(got.g, want.g, 1e-6f) << what << " at " << t;
    EXPECT_NEAR(got.b, want.b, 1e-6f) << what << " at " << t;
    EXPECT_NEAR(got.a, want.a, 1e-6f) << what << " at " << t;
}

TEST(GradientTest, EvaluatesBlendedAndFixedKeys) {
    Gradient g;
    // Alpha falls from 1 at 0 to 0 at 0.5, apart from the colour times. Blending at 0.4 is halfway
    // from red (0.2) to green (0.6), giving (0.5, 0.5, 0), while alpha is 1 - 0.4 / 0.5 = 0.2.
    g.setKeys({{Color(1, 0, 0, 1), 0.2f}, {Color(0, 1, 0, 1), 0.6f}, {Color(0, 0, 1, 1), 1.0f}},
              {{1.0f, 0.0f}, {0.0f, 0.5f}});
    struct Case {
        GradientMode mode;
        float t;
        Color want;
    };
    const Case cases[] = {
        // Before the first key and after the last one the end keys hold.
        {GradientMode::Blend, 0.0f, {1, 0, 0, 1}},
        {GradientMode::Blend, -3.0f, {1, 0, 0, 1}},
        {GradientMode::Blend, 0.2f, {1, 0, 0, 0.6f}},
        {GradientMode::Blend, 0.4f, {0.5f, 0.5f, 0, 0.2f}},
        {GradientMode::Blend, 0.5f, {0.25f, 0.75f, 0, 0}},
        {GradientMode::Blend, 0.8f, {0, 0.5f, 0.5f, 0}},
        {GradientMode::Blend, 1.0f, {0, 0, 1, 0}},
        {GradientMode::Blend, 7.0f, {0, 0, 1, 0}},
        // Fixed: the first key at or after the position.
        {GradientMode::Fixed, 0.0f, {1, 0, 0, 1}},
        {GradientMode::Fixed, 0.2f, {1, 0, 0, 0}},  // alpha: the key at 0.5
        {GradientMode::Fixed, 0.21f, {0, 1, 0, 0}},
        {GradientMode::Fixed, 0.6f, {0, 1, 0, 0}},
        {GradientMode::Fixed, 0.61f, {0, 0, 1, 0}},
        {GradientMode::Fixed, 1.0f, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        // The mode is read at evaluation, so one gradient serves both halves of the table without
        // setting its keys again.
        g.mode = c.mode;
        expectColor(g.Evaluate(c.t), c.want, c.mode == GradientMode::Blend ? "blend" : "fixed", c.t);
    }
}

TEST(GradientTest, DefaultsAndKeyLimits) {
    Gradient g;
    expectColor(g.Evaluate(0.3f), Color::white(), "default", 0.3f);
    // Keys are sorted, clamped to 0..1 and at most eight.
    std::vector<engine::GradientColorKey> many;
    // Ten keys with times from 1.5 down to 0.6: too many, in reverse order and partly above 1, so
    // one call tests all three rules.
    for (int i = 0; i < 10; ++i) many.push_back({Color(static_cast<float>(i) / 10.0f, 0, 0, 1), 1.5f - static_cast<float>(i) * 0.1f});
    g.setKeys(many, {});
    ASSERT_EQ(g.colorKeys().size(), 8u);
    EXPECT_LE(g.colorKeys().front().time, g.colorKeys().back().time);
    EXPECT_EQ(g.colorKeys().back().time, 1.0f);
    EXPECT_EQ(g.Evaluate(0.5f).a, 1.0f);  // no alpha keys: opaque
    // NaN compares false with everything and would slip past a plain range check; it has to act
    // like position 0.
    EXPECT_EQ(g.Evaluate(std::numeric_limits<float>::quiet_NaN()), g.Evaluate(0.0f));
}

TEST(AnimationCurveTest, LinearConstantAndHermiteWidths) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t, want;
    };
    // With flat tangents the curve is 3t² - 2t³, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
    AnimationCurve eased({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});  // flat tangents: smoothstep
    const Case cases[] = {
        {"linear start", AnimationCurve::Linear(0, 0.2f, 1, 1.0f), 0.0f, 0.2f},
        {"linear middle", AnimationCurve::Linear(0, 0.2f, 1, 1.0f), 0.5f, 0.6f},
        {"linear quarter", AnimationCurve::Linear(0, 0.2f, 1, 1.0f), 0.25f, 0.4f},
        {"linear before", AnimationCurve::Linear(0, 0.2f, 1, 1.0f), -1.0f, 0.2f},
        {"linear after", AnimationCurve::Linear(0, 0.2f, 1, 1.0f), 2.0f, 1.0f},
        {"constant", AnimationCurve::Constant(0, 1, 0.3f), 0.7f, 0.3f},
        {"eased quarter", eased, 0.25f, 0.15625f},
        {"eased middle", eased, 0.5f, 0.5f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.want, 1e-6f) << c.what;
    AnimationCurve three = AnimationCurve::Linear(0, 0, 1, 1);
    // The new key lies far above the straight line, which passes through 0.5 at this time, so the
    // value 2 shows that the curve now goes through it.
    three.addKey(0.5f, 2.0f);
    EXPECT_EQ(three.length(), 3);
    EXPECT_NEAR(three.Evaluate(0.5f), 2.0f, 1e-6f);
    three.addKey(0.5f, 3.0f);  // same time: replaced
    EXPECT_EQ(three.length(), 3);
}

}  // namespace
