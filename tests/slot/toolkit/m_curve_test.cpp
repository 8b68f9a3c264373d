// Paths: the spline read by distance, handle edits, the generators, and moving along a path by
// tween and by the speed routine.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "slot/toolkit/m_curve.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace {

using namespace Spinwell;
using engine::Vector2;

// Compares each component within eps. An eps of 0 demands equal values, which the tests use where
// a result should be a handle itself and not something computed near it.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Three handles give five control positions, two more than the handles. Distances outside [0, L]
// wrap by the length: 2.5 becomes 0.5 and -0.5 becomes 1.5. The distance L itself is not wrapped,
// or the end of the path could not be reached.
TEST(CRCurve, ControlPointsLengthAndPositionsByDistance) {
    CRCurve c({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(c.controlPositions.size(), 5u);
    EXPECT_FLOAT_EQ(c.Length(), 2.0f);
    struct Case {
        float distance;
        Vector3 expected;
    } cases[] = {
        {0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}, {2.0f, {2, 0, 0}},     // L gives the last handle
        {0.5f, {0.4375f, 0, 0}}, {2.5f, {0.4375f, 0, 0}}, {-0.5f, {1.5625f, 0, 0}},  // wrapped into [0, L)
    };
    // Between handles the position is not linear in distance. A uniform Catmull-Rom segment from 0
    // to 1 whose outer control point repeats the first handle gives 0.4375 halfway. The far end
    // mirrors it: 2 - 0.4375 = 1.5625.
    for (const Case& k : cases) expectNear(c.GetPosition(k.distance), k.expected);
    expectNear(c.GetPosition(2.5f), c.GetPosition(0.5f), 0.0f);

    // Three points over length 2 lie at distances 0, 1 and 2, so both ends are included and the
    // step is L / (n - 1). A request for one point has no such step and must still return one
    // point.
    const auto points = c.GetPositions(3);
    ASSERT_EQ(points.size(), 3u);
    expectNear(points[1], {1, 0, 0});
    expectNear(points[2], {2, 0, 0});
    EXPECT_EQ(c.GetPositions(1).size(), 1u);
}

// With length 0 there is nothing to wrap a distance by, and a division or remainder by it would
// give NaN. One handle or several equal ones answer with that handle at whatever distance, and a
// spline without handles answers with zero.
TEST(CRCurve, DegenerateSplinesDoNotDivideByZero) {
    CRCurve point({{3, 4, 0}});  // length 0
    EXPECT_EQ(point.Length(), 0.0f);
    expectNear(point.GetPosition(5.0f), {3, 4, 0}, 0.0f);
    CRCurve same({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
    const Vector3 p = same.GetPosition(0.3f);
    EXPECT_FALSE(std::isnan(p.x));
    expectNear(p, {1, 1, 0}, 0.0f);
    CRCurve empty({});
    expectNear(empty.GetPosition(1.0f), Vector3::zero(), 0.0f);
}

// Handle x values through the edits: {0, 2, 4} refuses the removal, AddPoint(0) inserts the
// midpoint for {0, 1, 2, 4}, ChangePoint makes {0, 1, 2, 6}, and RemovePoint(3) leaves {0, 1, 2}.
// A removal is refused at three handles and allowed at four.
TEST(CRCurve, HandleEditsRebuildAndSmallSplinesKeepTheirHandles) {
    CRCurve c({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    {
        // This capture has its own scope, so the check for an empty log covers the refused removal
        // and nothing after it.
        engine::LogCapture log;
        c.RemovePoint(1);
        EXPECT_EQ(c.HandlesCount(), 3);
        EXPECT_TRUE(log.texts().empty());
    }
    engine::LogCapture log;
    c.AddPoint(0);
    EXPECT_TRUE(log.contains("Add point: 0"));
    ASSERT_EQ(c.HandlesCount(), 4);
    expectNear(c.GetHandlePosition(1), {1, 0, 0});
    c.ChangePoint(3, {6, 0, 0});
    EXPECT_FLOAT_EQ(c.Length(), 6.0f);
    c.RemovePoint(3);
    EXPECT_TRUE(log.contains("Remove point: 3"));
    EXPECT_FLOAT_EQ(c.Length(), 2.0f);
    // The overload with a position appends at the end. The length is the sum of straight distances
    // between handles, 1 + 1 + 3 = 5; a curve bending through the corner would measure more.
    c.AddPoint(Vector3{2, 3, 0});
    EXPECT_FLOAT_EQ(c.Length(), 5.0f);
    EXPECT_EQ(MultiLine({{0, 0, 0}, {3, 4, 0}, {3, 5, 0}}).Length(), 6.0f);
}

// Indexes wrap around the list in both directions. The negative case needs care because -1 % 5 is
// -1 in C++, not 4. Perpendicular turns (x, y) to (-y, x) for true and to (y, -x) for false.
TEST(CurveHelpers, ClampListPosAndPerpendicular) {
    struct Case {
        int pos, count, expected;
    } cases[] = {{-1, 5, 4}, {5, 5, 0}, {7, 5, 1}, {2, 5, 2}, {0, 5, 0}};
    for (const Case& k : cases) EXPECT_EQ(MCurve::ClampListPos(k.pos, k.count), k.expected) << k.pos;
    EXPECT_EQ(ProcCurve::Perpendicular({1, 2}, true), (Vector2{-2, 1}));
    EXPECT_EQ(ProcCurve::Perpendicular({1, 2}, false), (Vector2{2, -1}));
}

// For radius r and distance d the touching points lie at r * r / d along the line to the point,
// here 1 / 2 = 0.5, and at sqrt(1 - 0.25) = 0.866 on either side. Which side comes first is left
// open.
TEST(ProcCurve, TangentsFromAPointOutsideAndInside) {
    const auto t = ProcCurve::GetTangenteToCircleFromOuterPoint({0, 0}, 1.0f, {2, 0});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(t[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(std::abs(t[0].y), 0.8660254f, 1e-5f);
    EXPECT_NEAR(t[0].y, -t[1].y, 1e-6f);
    // The second case has radius 0 and distance 0, where r * r / d would be 0 / 0. Callers still
    // get two entries, so they can index the result without checking its size.
    struct Case {
        float radius;
        Vector2 point;
    } inside[] = {{2.0f, {1, 0}}, {0.0f, {0, 0}}};
    for (const Case& k : inside) {
        engine::LogCapture log;
        const auto r = ProcCurve::GetTangenteToCircleFromOuterPoint({0, 0}, k.radius, k.point);
        EXPECT_EQ(r, (std::vector<Vector2>{{0, 0}, {0, 0}}));
        EXPECT_TRUE(log.contains("No tangents, point inside circle"));
    }
}

TEST(ProcCurve, LinesArcsCirclesAndSpirals) {
    const auto line = ProcCurve::SimpleCurve2D(3, {0, 0, 0}, {2, 0, 0}, 1.0f);
    ASSERT_EQ(line.size(), 3u);
    expectNear(line[1], {1, 1, 0});  // the inner point lifted by |h| along (0, 1)
    expectNear(line[2], {2, 0, 0}, 0.0f);
    EXPECT_EQ(ProcCurve::SimpleCurve2D(1, {1, 1, 1}, {2, 2, 2}, 1.0f).size(), 1u);  // no division by 0
    EXPECT_TRUE(ProcCurve::SimpleCurve2D(0, {}, {}, 1.0f).empty());

    // The height 0.75 is what a parabola of height 1 has at x = -0.5 (1 - 0.25); a circle would
    // have 0.866 there. The side the arc bulges to is not fixed by the test.
    const auto arc = ProcCurve::ArcCurve2D(2, {-1, 0}, {1, 0}, 1.0f);
    ASSERT_EQ(arc.size(), 5u);  // start, one on the left, the top, one on the right, end
    EXPECT_NEAR(arc[2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(arc[2].y), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(arc[1].y), 0.75f, 1e-6f);
    // Start and end coincide, so a direction made by dividing by the chord's length would be NaN.
    const auto flat = ProcCurve::ArcCurve2D(2, {1, 1}, {1, 1}, 1.0f);  // a chord of length 0
    for (const Vector2& p : flat) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));

    // A full turn is divided by the number of points: 360 / 4 = 90 degrees a step,
    // counterclockwise. The start is not repeated at the end.
    const auto circle = ProcCurve::CirclePointsAroundZ(4, {1, 0, 0}, {0, 0, 0}, 360.0f);
    ASSERT_EQ(circle.size(), 4u);
    expectNear(circle[1], {0, 1, 0});
    expectNear(circle[2], {-1, 0, 0});

    // Unlike the circle, an arc includes both its ends: three points over 90 degrees stand 45
    // degrees apart. The z of the centre is carried into the points. Equal angles collapse to one
    // point, even when five are asked for.
    const auto quarter = ProcCurve::ArcPoints(3, {0, 0, 5}, 2.0f, 0.0f, 90.0f);
    ASSERT_EQ(quarter.size(), 3u);
    expectNear(quarter[2], {0, 2, 5});
    EXPECT_EQ(ProcCurve::ArcPoints(5, {0, 0, 0}, 1.0f, 30.0f, 30.0f).size(), 1u);
    engine::LogCapture log;
    // This overload takes the angles from the two points, 0 and 90 degrees, so the middle point
    // stands at 45 degrees.
    const auto byPoints = ProcCurve::ArcPoints(3, {0, 0, 0}, 1.0f, Vector3{1, 0, 0}, Vector3{0, 1, 0});
    expectNear(byPoints[1], {std::sqrt(0.5f), std::sqrt(0.5f), 0});
    EXPECT_TRUE(log.contains("startAngle0"));
    EXPECT_TRUE(log.contains("endAngle90"));

    // The radius grows with the angle in radians: 0 at the start and pi after 180 degrees, which
    // puts the last point at x = -pi. The {7, 7, 7} does not shift the points, and a request for
    // one point yields two.
    const auto spiral = ProcCurve::HelixPoints(3, {7, 7, 7}, 180.0f, 1.0f);
    ASSERT_EQ(spiral.size(), 3u);
    expectNear(spiral[0], {0, 0, 0});
    expectNear(spiral[2], {-3.14159265f, 0, 0}, 1e-3f);
    EXPECT_EQ(ProcCurve::HelixPoints(1, {7, 7, 7}, 180.0f, 1.0f).size(), 2u);
}

class SceneCurveTest : public tweentest::TweenTest {
protected:
    SceneCurve* make() {
        auto* go = engine::GameObject::create("path");
        auto* c = go->addComponent<SceneCurve>();
        return c;
    }
};

// The spline is made while the component is being added, so the log capture has to exist before
// make() is called.
TEST_F(SceneCurveTest, ADefaultSplineIsMadeOnWake) {
    engine::LogCapture log;
    SceneCurve* c = make();
    EXPECT_TRUE(c->Created());
    EXPECT_EQ(c->HandlesCount(), 3);
    EXPECT_TRUE(log.contains("createdTrue"));
    int changes = 0;
    c->ChangeCurveEvent.addListener([&] { ++changes; });
    // The three default handles become four, which allows the removal of index 3, the new one.
    // Each edit raises the change event once.
    c->AddPoint(Vector3{2, 0, 0});
    c->RemovePoint(3);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(c->Display().empty());
    c->displayMode = DisplayMode::DisplaySelected;
    EXPECT_TRUE(c->Display().empty());
}

// The speed routine reaches the end exactly, at the time constant acceleration from v0 to v1 takes.
TEST_F(SceneCurveTest, TheSpeedRoutineEndsAtTheEndOfThePath) {
    struct Case {
        float v0, v1;
        int framesToEnd;  // frames of 0.1 s after the one-frame wait: T = 2L/(v0+v1) with L = 2
    } cases[] = {{2.0f, 2.0f, 10}, {0.0f, 4.0f, 10}, {4.0f, 0.0f, 10}, {1.0f, 3.0f, 10}, {10.0f, 10.0f, 2}};
    // With L = 2 the first four rows take 4 / 4 = 1 s, or ten frames, and the last takes 4 / 20 =
    // 0.2 s, or two. The rows that start or end at speed 0 are the ones where a routine could
    // stall.
    for (const Case& k : cases) {
        SceneCurve* c = make();
        c->curve = std::make_unique<CRCurve>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        SceneObject mover = object("mover");
        bool done = false;
        c->MoveAlongPath(mover, engine::Handle<engine::Transform>(c->transform()), k.v0, k.v1, 0.0f,
                         [&] { done = true; });
        frame(0.1f);  // the routine's first wait
        int n = 0;
        // The cap of 100 frames turns a routine that never arrives into a failed check instead of
        // an endless loop.
        while (!done && n < 100) {
            frame(0.1f);
            ++n;
        }
        EXPECT_TRUE(done) << k.v0 << " " << k.v1;
        // One frame of slack, because adding up 0.1f steps can land just short of the end and need
        // one more frame.
        EXPECT_LE(std::abs(n - k.framesToEnd), 1) << k.v0 << " " << k.v1;
        expectNear(position(mover), {2, 0, 0}, 1e-4f);  // clamped to the end, not wrapped to the start
    }
}

// Two cases could wait forever: both speeds 0, and a path of length 0. Each must still call its
// completion exactly once, and the second also places the mover on the single handle.
TEST_F(SceneCurveTest, TheSpeedRoutineFinishesAtOnceWhenItCannotMove) {
    SceneCurve* c = make();
    SceneObject mover = object("mover");
    int done = 0;
    engine::LogCapture log;
    c->MoveAlongPath(mover, engine::Handle<engine::Transform>(c->transform()), 0.0f, 0.0f, 0.0f, [&] { ++done; });
    frames(3, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.contains("both 0"));
    c->curve = std::make_unique<CRCurve>(std::vector<Vector3>{{5, 5, 0}});  // length 0
    c->MoveAlongPath(mover, engine::Handle<engine::Transform>(c->transform()), 1.0f, 1.0f, 0.0f, [&] { ++done; });
    frames(3, 0.1f);
    EXPECT_EQ(done, 2);
    expectNear(position(mover), {5, 5, 0}, 0.0f);
}

// The EaseAnim argument selects the tween form of MoveAlongPath; a plain float in its place
// selects the speed routine. Handles are relative to the path object, so the path runs from x = 10
// to x = 12.
TEST_F(SceneCurveTest, MoveAlongPathByTween) {
    SceneCurve* c = make();
    c->curve = std::make_unique<CRCurve>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    c->transform()->setPosition({10, 0, 0});
    SceneObject mover = object("mover");
    bool done = false;
    c->MoveAlongPath(mover, engine::Handle<engine::Transform>(c->transform()), 1.0f, 0.0f, EaseAnim::EaseLinear,
                     [&] { done = true; });
    frames(5, 0.1f);
    // The tolerance admits four steps of the tween as well as five: distance 0.8 gives about 10.78
    // and distance 1 gives 11.
    expectNear(position(mover), {10.9f, 0, 0}, 0.15f);
    frames(7, 0.1f);
    EXPECT_TRUE(done);
    expectNear(position(mover), {12, 0, 0}, 1e-4f);
}

}  // namespace
