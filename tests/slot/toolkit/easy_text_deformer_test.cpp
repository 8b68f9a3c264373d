// Curved and spaced text: the densely sampled spline read by distance (ends continued along their
// tangents), and the glyphs of a label spread and laid along it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "slot/toolkit/easy_text_deformer.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace {

using namespace Spinwell;
using engine::TextAnchor;
using engine::UIVertex;

// Checks text laid along a curve, in two layers. The first group builds a CatmullRommCurve from
// handles and looks at its samples, its length and GetPositionEL, which turns a distance into a
// point and a direction. The second group puts an EasyTextDeformer on a label and compares the
// vertex stream with and without the effect. Asking for the stream is what runs the effect, and
// the first run with the curve on makes the handles and basePos, so tests that need those ask once
// before they change the handles.
constexpr float kPi = 3.14159265f;

// Nine handles on a half circle, from the left over the top.
std::vector<Vector3> semicircle(float r) {
    std::vector<Vector3> h;
    for (int k = 0; k <= 8; ++k) {
        // The angle falls from pi to 0, so the handles run left to right: k = 0 gives (-r, 0), k =
        // 4 the top (0, r) and k = 8 gives (r, 0), up to rounding.
        const float a = kPi - static_cast<float>(k) * kPi / 8.0f;
        h.push_back({r * std::cos(a), r * std::sin(a), 0.0f});
    }
    return h;
}

TEST(CatmullRommCurveTest, SamplesTwentyPerSpanWithRepeatedEndsAndTheirTangents) {
    const CatmullRommCurve c({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, 0.05f);
    const auto& s = c.controlPositionsExt;
    // A resolution of 0.05 gives 1 / 0.05 = 20 samples per span. Two spans make 40, the start
    // handle adds one, and each end is stored twice, so the total is 43 and the real samples run
    // from s[1] to s[size - 2].
    ASSERT_EQ(s.size(), 2u + 2u * 20u + 1u);
    EXPECT_EQ(s[0].Dist(), 0.0f);
    EXPECT_EQ(s[1].Dist(), 0.0f);
    EXPECT_EQ(s[s.size() - 1].Dist(), s[s.size() - 2].Dist());
    EXPECT_NEAR(c.LengthCPE(), 100.0f, 1e-3f);
    EXPECT_TRUE(tweentest::same(s[0].DirToNext(), s[1].DirToNext()));
    // The last two entries share one position and have no step of their own to take a direction
    // from, so both carry that of the third from last.
    EXPECT_TRUE(tweentest::same(s[s.size() - 1].DirToNext(), s[s.size() - 3].DirToNext()));
    EXPECT_TRUE(tweentest::same(s[s.size() - 2].DirToNext(), s[s.size() - 3].DirToNext()));
    EXPECT_TRUE(tweentest::same(c.leftTangente.dir, -s[1].DirToNext()));
    EXPECT_TRUE(tweentest::same(c.leftTangente.startPosL, Vector3(0, 0, 0)));
    EXPECT_TRUE(tweentest::same(c.rightTangente.startPosL, Vector3(100, 0, 0)));
    // Each sample's distance is the running length of the steps before it.
    for (std::size_t i = 2; i + 1 < s.size(); ++i)
        EXPECT_NEAR(s[i].Dist() - s[i - 1].Dist(), (s[i].PosL() - s[i - 1].PosL()).magnitude(), 1e-4f) << i;
    // The first spline sample carries the spline's derivative at t = 0.05 of its span (0, 0, 50, 100).
    EXPECT_NEAR(s[2].FirstDer().x, 29.8125f, 1e-4f);
}

TEST(CatmullRommCurveTest, FewerThanTwoHandlesGiveAnEmptyCurve) {
    for (const auto& handles : {std::vector<Vector3>{}, std::vector<Vector3>{{5, 5, 0}}}) {
        const CatmullRommCurve c(handles, 0.05f);
        EXPECT_TRUE(c.controlPositionsExt.empty());
        EXPECT_EQ(c.LengthCPE(), 0.0f);
        Vector3 dir{1, 1, 1};
        EXPECT_TRUE(tweentest::same(c.GetPositionEL(3.0f, dir), Vector3::zero()));
        EXPECT_TRUE(tweentest::same(dir, Vector3::zero()));
    }
}

TEST(CatmullRommCurveTest, AResolutionIsKeptBetweenOneAndTenThousandSamplesPerSpan) {
    engine::LogCapture log;
    const CatmullRommCurve c({{0, 0, 0}, {10, 0, 0}}, 0.0f);
    EXPECT_EQ(c.controlPositionsExt.size(), 4u);
    EXPECT_NEAR(c.LengthCPE(), 10.0f, 1e-5f);
    EXPECT_TRUE(log.contains("gives no samples per span"));
    const CatmullRommCurve fine({{0, 0, 0}, {10, 0, 0}}, 1e-7f);
    // A step of 1e-7 would ask for ten million samples, so the count is held at 10000, plus the
    // start and the two repeated ends.
    EXPECT_EQ(fine.controlPositionsExt.size(), 3u + 10000u);
    // With the count capped, the step has to follow the count and not the requested 1e-7, or the
    // samples would stop close to the start.
    EXPECT_TRUE(tweentest::same(fine.controlPositionsExt[fine.controlPositionsExt.size() - 2].PosL(), Vector3(10, 0, 0)));
    EXPECT_TRUE(log.contains("is too fine"));
}

// One distance to look up, with the expected point and heading; each row builds its own curve.
struct PointCase {
    const char* what;
    std::vector<Vector3> handles;
    float distance;     // < 0 or > length: beyond the ends; NaN: half the length
    Vector3 point;
    Vector3 direction;  // normalised; compared as a direction
    float tolerance;
};

TEST(CatmullRommCurveTest, PointsByDistanceAlongAndBeyondTheCurve) {
    const std::vector<Vector3> line{{0, 0, 0}, {100, 0, 0}};
    const std::vector<Vector3> rising{{0, 0, 0}, {30, 40, 0}};
    const float nan = std::nanf("");
    // The slope from (0, 0) to (30, 40) is 50 long with unit direction (0.6, 0.8). Distance -5 is
    // therefore (-3, -4), and 55 is 5 past the end, (30 + 3, 40 + 4) = (33, 44). By symmetry, half
    // the arc's length is its top.
    const PointCase cases[] = {
        {"line start", line, 0.0f, {0, 0, 0}, {1, 0, 0}, 1e-3f},
        {"line middle", line, 50.0f, {50, 0, 0}, {1, 0, 0}, 0.2f},
        {"line end", line, 100.0f, {100, 0, 0}, {1, 0, 0}, 1e-3f},
        {"before the line", line, -10.0f, {-10, 0, 0}, {1, 0, 0}, 1e-3f},
        {"after the line", line, 110.0f, {110, 0, 0}, {1, 0, 0}, 1e-3f},
        {"before a slope", rising, -5.0f, {-3, -4, 0}, {0.6f, 0.8f, 0}, 1e-3f},
        {"after a slope", rising, 55.0f, {33, 44, 0}, {0.6f, 0.8f, 0}, 1e-3f},
        {"arc top", semicircle(100), nan, {0, 100, 0}, {1, 0, 0}, 0.5f},
    };
    for (const PointCase& c : cases) {
        const CatmullRommCurve curve(c.handles, 0.05f);
        // The arc's length is known only once the curve is built, so its row carries NaN. A
        // negative number could not mark it, because that stands for a point before the start.
        const float d = std::isnan(c.distance) ? curve.LengthCPE() / 2.0f : c.distance;
        Vector3 dir;
        const Vector3 p = curve.GetPositionEL(d, dir);
        EXPECT_NEAR(p.x, c.point.x, c.tolerance) << c.what;
        EXPECT_NEAR(p.y, c.point.y, c.tolerance) << c.what;
        EXPECT_EQ(p.z, 0.0f) << c.what;
        const Vector3 u = dir.normalized();
        EXPECT_NEAR(u.x, c.direction.x, 0.05f) << c.what;
        EXPECT_NEAR(u.y, c.direction.y, 0.05f) << c.what;
    }
}

TEST(CatmullRommCurveTest, AnArcKeepsItsRadiusAndRunsOnStraightPastBothEnds) {
    const CatmullRommCurve c(semicircle(100), 0.05f);
    const auto& s = c.controlPositionsExt;
    EXPECT_NEAR(c.LengthCPE(), kPi * 100.0f, 0.5f);
    for (float d = 0.0f; d <= c.LengthCPE(); d += 10.0f) {
        Vector3 dir;
        EXPECT_NEAR(c.GetPositionEL(d, dir).magnitude(), 100.0f, 1.0f) << d;
    }
    // Past the ends: straight on along the first and the third-from-last steps.
    const Vector3 out = s[s.size() - 3].DirToNext().normalized();
    const Vector3 in = s[1].DirToNext().normalized();
    EXPECT_LT(out.y, -0.95f);
    EXPECT_GT(in.y, 0.95f);
    Vector3 dir;
    const Vector3 after = c.GetPositionEL(c.LengthCPE() + 20.0f, dir);
    // The continuation starts at the last handle, (100, 0), and goes 20 units along out; the left
    // side does the same backwards from (-100, 0).
    EXPECT_NEAR(after.x, 100.0f + 20.0f * out.x, 1e-3f);
    EXPECT_NEAR(after.y, 20.0f * out.y, 1e-3f);
    EXPECT_TRUE(tweentest::same(dir, s[s.size() - 3].DirToNext()));
    const Vector3 before = c.GetPositionEL(-20.0f, dir);
    EXPECT_NEAR(before.x, -100.0f - 20.0f * in.x, 1e-3f);
    EXPECT_NEAR(before.y, -20.0f * in.y, 1e-3f);
    EXPECT_TRUE(tweentest::same(dir, s[1].DirToNext()));
}

// Holds the label builders shared by the effect's tests. A mesh is read as six vertices per
// character, blanks included until the effect drops them.
class TextDeformerTest : public tweentest::TweenTest {
protected:
    engine::LogCapture log;

    engine::Text* label(const std::string& s, TextAnchor a) {
        engine::GameObject* go = engine::GameObject::create("Label");
        go->addComponent<engine::RectTransform>()->setSizeDelta({400, 100});
        auto* t = go->addComponent<engine::Text>();
        t->setFontSize(20);
        t->setAlignment(a);
        t->setText(s);
        return t;
    }
    static EasyTextDeformer* deformer(engine::Text* t, bool curve, float spacing) {
        auto* d = t->gameObject()->addComponent<EasyTextDeformer>();
        d->useCurve = curve;
        d->m_Spacing = spacing;
        return d;
    }
    // The label's own mesh, without the effect.
    static std::vector<UIVertex> plain(engine::Text* t) {
        auto* d = t->gameObject()->getComponent<EasyTextDeformer>();
        // Must be switched off before the stream is asked for, since that request runs the effect.
        // It is switched on again whatever its earlier state, so a test that wants it off has to
        // do that after this call.
        if (d) d->setEnabled(false);
        auto s = t->vertexStream();
        if (d) d->setEnabled(true);
        return s;
    }
    // Six vertices form the two triangles of a glyph, with index 4 at the bottom left and index 2
    // at the bottom right. Glyph 1 therefore has its bottom left at 6 * 1 + 4 = 10.
    static Vector3 bl(const std::vector<UIVertex>& s, std::size_t glyph) { return s[6 * glyph + 4].position; }
};

struct SpacingCase {
    const char* text;
    TextAnchor anchor;
    std::vector<float> moves;
};

TEST_F(TextDeformerTest, SpacingSpreadsEachLineAboutItsAlignment) {
    // With spacing 10 and n glyphs, glyph i moves by 10 * (i - (n - 1) / 2) when centred, so ABCD
    // starts at -15. Left alignment fixes the first glyph, giving 10 * i, and right alignment
    // fixes the last, giving 10 * (i - (n - 1)).
    const SpacingCase cases[] = {
        {"ABCDE", TextAnchor::MiddleCenter, {-20, -10, 0, 10, 20}},
        {"ABCD", TextAnchor::UpperCenter, {-15, -5, 5, 15}},
        {"ABC", TextAnchor::LowerLeft, {0, 10, 20}},
        {"ABC", TextAnchor::MiddleRight, {-20, -10, 0}},
    };
    for (const SpacingCase& c : cases) {
        engine::Text* t = label(c.text, c.anchor);
        deformer(t, false, 10.0f);
        const auto before = plain(t);
        const auto after = t->vertexStream();
        ASSERT_EQ(after.size(), before.size()) << c.text;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            for (std::size_t v = 0; v < 6; ++v) {
                EXPECT_FLOAT_EQ(after[6 * i + v].position.x, before[6 * i + v].position.x + c.moves[i]) << c.text << i;
                EXPECT_FLOAT_EQ(after[6 * i + v].position.y, before[6 * i + v].position.y) << c.text << i;
            }
        }
    }
}

TEST_F(TextDeformerTest, BlanksAreDroppedOnlyWhenTheEffectRuns) {
    engine::Text* t = label("A B\nC", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, false, 0.0f);
    EXPECT_EQ(t->vertexStream().size(), 5u * 6u);  // nothing to do: passed through
    d->SetSpacing(2.0f);
    // The passed-through mesh holds 5 characters, the space and the line break among them. Once
    // the spacing is non-zero, only A, B and C are left, 18 vertices.
    EXPECT_EQ(t->vertexStream().size(), 3u * 6u);
    ASSERT_EQ(d->lines.size(), 2u);
    EXPECT_EQ(d->lines[0].CharsToString(), "AB");
    EXPECT_EQ(d->lines[1].CharsToString(), "C");
    EXPECT_EQ(d->lines[0].vChars[1].charCode, 'B');
}

// Six vertices make one glyph, so a shorter stream holds none. Both the curve and a spacing are
// on, which shows that the early return comes before either is applied or any handle is made.
TEST_F(TextDeformerTest, FewerThanSixVerticesPassThroughUnchanged) {
    engine::Text* t = label("AB", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, true, 5.0f);
    std::vector<UIVertex> s(5);
    for (int i = 0; i < 5; ++i) s[static_cast<std::size_t>(i)].position = {static_cast<float>(i), 1, 0};
    const auto copy = s;
    d->ModifyVertices(s);
    ASSERT_EQ(s.size(), copy.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_TRUE(tweentest::same(s[i].position, copy[i].position));
    EXPECT_FALSE(d->curveCreated);
}

TEST_F(TextDeformerTest, TheFirstPassPutsFourHandlesAlongTheFirstLineAndTheTextStaysPut) {
    engine::Text* t = label("ABCD\nEF", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, true, 0.0f);
    const auto before = plain(t);
    const auto after = t->vertexStream();
    t->vertexStream();
    EXPECT_EQ(log.count("create initial curve"), 1u);
    ASSERT_TRUE(d->curveCreated);
    ASSERT_EQ(d->HandlesCount(), 4);
    const Vector3 a = bl(before, 0);
    const Vector3 b = before[6 * 3 + 2].position;  // bottom-right of "D"
    EXPECT_TRUE(tweentest::same(d->handlesPositions[0], Vector3(a.x, a.y, 0)));
    EXPECT_NEAR(d->handlesPositions[1].x, a.x + (b.x - a.x) / 3.0f, 1e-4f);
    EXPECT_NEAR(d->handlesPositions[2].x, a.x + (b.x - a.x) * 2.0f / 3.0f, 1e-4f);
    EXPECT_TRUE(tweentest::same(d->handlesPositions[3], Vector3(b.x, b.y, 0)));
    EXPECT_TRUE(tweentest::same(d->basePos, Vector3(a.x, a.y, 0)));
    ASSERT_EQ(d->curves.size(), 1u);
    // A straight curve under the first line: both lines keep their places.
    ASSERT_EQ(after.size(), 6u * 6u);
    for (std::size_t g : {0u, 1u, 2u, 3u}) {
        EXPECT_NEAR(bl(after, g).x, bl(before, g).x, 0.05f) << g;
        EXPECT_NEAR(bl(after, g).y, bl(before, g).y, 0.05f) << g;
    }
    for (std::size_t g : {4u, 5u}) {  // "EF": glyphs 5 and 6 of the text, after the line break
        EXPECT_NEAR(bl(after, g).x, bl(before, g + 1).x, 0.05f) << g;
        EXPECT_NEAR(bl(after, g).y, bl(before, g + 1).y, 0.05f) << g;
    }
    d->SetInitial();
    t->vertexStream();
    EXPECT_EQ(log.count("create initial curve"), 2u);
}

// The alignment decides where along the curve the base point sits: its start for left, its middle
// for centre, its end for right.
struct StraightUpCase {
    TextAnchor anchor;
    float anchorShare;  // of the curve's length at the base point
};

// A vertical curve of length 10 from the base point: every glyph's bottom-left lands on the line x =
// base x, at its distance along the text (beyond the ends, on the continuation of the tangent).
TEST_F(TextDeformerTest, GlyphsBeyondTheCurveGoOnAlongItsEndTangents) {
    const StraightUpCase cases[] = {
        {TextAnchor::UpperLeft, 0.0f}, {TextAnchor::MiddleCenter, 0.5f}, {TextAnchor::LowerRight, 1.0f}};
    for (const StraightUpCase& c : cases) {
        engine::Text* t = label("ABCDEFG", c.anchor);
        EasyTextDeformer* d = deformer(t, true, 0.0f);
        const auto before = plain(t);
        t->vertexStream();  // makes the handles and base point
        const Vector3 base = d->basePos;
        d->handlesPositions = {base, base + Vector3(0, 10, 0)};
        const auto after = t->vertexStream();
        ASSERT_EQ(after.size(), 7u * 6u);
        for (std::size_t g = 0; g < 7; ++g) {
            // A glyph 24 to the right of the base with left alignment would be at distance 24,
            // which is 14 past the end. One 24 to the left with right alignment would be at -24 +
            // 10 = -14, before the start.
            const float along = bl(before, g).x - base.x + 10.0f * c.anchorShare;
            EXPECT_NEAR(bl(after, g).x, base.x, 1e-3f) << g;
            EXPECT_NEAR(bl(after, g).y, base.y + along, 1e-3f) << g;
            // Not turned: the glyph keeps its own width along x.
            EXPECT_NEAR(after[6 * g + 2].position.x - bl(after, g).x, before[6 * g + 2].position.x - bl(before, g).x, 1e-3f);
        }
    }
}

TEST_F(TextDeformerTest, RotatedGlyphsFollowTheArc) {
    engine::Text* t = label("CURVED", TextAnchor::MiddleCenter);
    EasyTextDeformer* d = deformer(t, true, 0.0f);
    d->rotateSymbols = true;
    t->vertexStream();
    const Vector3 base = d->basePos;
    // With centred text the base point belongs to half the curve's length, which on this arc is
    // the top. Shifting the arc so that its top meets the base keeps the text centred over it.
    std::vector<Vector3> arc = semicircle(60);
    for (auto& p : arc) p = p + base + Vector3(0, -60, 0);  // top of the arc at the base point
    d->handlesPositions = arc;
    const auto after = t->vertexStream();
    ASSERT_EQ(after.size(), 6u * 6u);
    const Vector3 centre = base + Vector3(0, -60, 0);
    for (std::size_t g = 0; g < 6; ++g) {
        const Vector3 p = bl(after, g);
        EXPECT_NEAR((p - centre).magnitude(), 60.0f, 1.0f) << g;
        // The bottom edge runs along the curve: square to the radius there.
        const Vector3 edge = (after[6 * g + 2].position - p).normalized();
        const Vector3 radial = (p - centre).normalized();
        // A dot product of unit vectors is 0 at a right angle. The limit of 0.12 allows about 7
        // degrees, because a flat glyph edge cannot follow a bending arc exactly.
        EXPECT_NEAR(edge.x * radial.x + edge.y * radial.y, 0.0f, 0.12f) << g;
        EXPECT_GT(edge.x, 0.0f) << g;  // left to right over the top
    }
    EXPECT_GT(bl(after, 1).y, bl(after, 0).y);  // rising towards the top
    EXPECT_LT(bl(after, 5).y, bl(after, 4).y);  // and falling after it
}

TEST_F(TextDeformerTest, TooFewHandlesLeaveTheTextStraight) {
    engine::Text* t = label("ABC", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, true, 0.0f);
    t->vertexStream();
    // The pass above made four handles. Each removal shifts the rest down, so removing index 0
    // three times leaves one, which is too few for a span.
    d->RemovePoint(0);
    d->RemovePoint(0);
    d->RemovePoint(0);
    d->RemovePoint(7);  // out of range: nothing
    EXPECT_EQ(d->HandlesCount(), 1);
    const auto before = plain(t);
    const auto after = t->vertexStream();
    EXPECT_TRUE(log.contains("the curve needs at least 2 handles"));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(tweentest::same(after[i].position, before[i].position));
}

TEST_F(TextDeformerTest, HandleEditsLogAndGuardTheirIndex) {
    engine::Text* t = label("ABC", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, true, 0.0f);
    d->handlesPositions = {{0, 0, 0}, {10, 20, 0}};
    d->AddPoint(0);
    ASSERT_EQ(d->HandlesCount(), 3);
    // The new handle goes right after the given one, halfway to the next: between (0, 0) and (10,
    // 20) that is (5, 10).
    EXPECT_TRUE(tweentest::same(d->handlesPositions[1], Vector3(5, 10, 0)));
    d->AddPoint(2);  // the last handle has no next one
    EXPECT_EQ(d->HandlesCount(), 3);
    // The refused call is logged as well, so the count is 2 although one handle was added.
    EXPECT_EQ(log.count("Add point: "), 2u);
    d->RemovePoint(1);
    EXPECT_TRUE(log.contains("Remove point: 1"));
    EXPECT_EQ(d->HandlesCount(), 2);
    const int version = t->verticesVersion();
    d->OnChangeSpline();
    EXPECT_GT(t->verticesVersion(), version);
}

TEST_F(TextDeformerTest, GuideLinesOnlyWhileSelected) {
    engine::Text* t = label("ABC", TextAnchor::UpperLeft);
    EasyTextDeformer* d = deformer(t, true, 0.0f);
    t->vertexStream();
    EXPECT_TRUE(d->Display().empty());
    d->Selected = true;
    // One line joins each pair of neighbouring samples, so n samples give n - 1 lines.
    EXPECT_EQ(d->Display().size(), d->curves.front().controlPositionsExt.size() - 1);
}

TEST_F(TextDeformerTest, OnAnImageTheMeshIsLeftAlone) {
    engine::GameObject* go = engine::GameObject::create("Picture");
    go->addComponent<engine::RectTransform>()->setSizeDelta({50, 50});
    auto* image = go->addComponent<engine::Image>();
    go->addComponent<EasyTextDeformer>()->m_Spacing = 3.0f;
    EXPECT_EQ(image->vertexStream().size(), 6u);
}

}  // namespace
