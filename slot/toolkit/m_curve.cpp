/*
 * Builds paths from editable handle points, samples them by distance and moves scene objects along
 * them. CRCurve derives its control points and distance table from the handles, so its edits end
 * in rebuild() before the next sampling. SceneCurve owns one CRCurve, forwards edits to it and
 * then raises ChangeCurveEvent. Both MoveAlongPath forms turn time into a distance and hand it to
 * place(), which samples the curve and maps the point through a frame transform. The ProcCurve
 * generators keep no state and simply return point lists.
 */
#include "slot/toolkit/m_curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "slot/toolkit/math_zq.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {
using engine::Vector2;

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents. At t = 0 only
// 0.5 * 2 * p1 remains.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Gives (p2 - p0) / 2 at t = 0 and (p3 - p1) / 2 at t = 1. Neighbouring segments therefore share
// the tangent at their joint, which keeps the path free of kinks.
Vector3 CatmullRomDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

namespace {

// Without a transform the point is returned unchanged, so local coordinates then serve as world
// coordinates.
Vector3 toWorld(const engine::Transform* transform, const Vector3& p) {
    return transform ? transform->transformPoint(p) : p;
}

}  // namespace

// ---- MCurve ----

void MCurve::RemovePoint(int index) {
    engine::Log::info("Remove point: " + std::to_string(index));
    if (validHandle(index)) handlesPositions.erase(handlesPositions.begin() + index);
}

void MCurve::AddPoint(int index) {
    engine::Log::info("Add point: " + std::to_string(index));
    if (!validHandle(index) || !validHandle(index + 1)) return;  // no next handle to halve towards
    // The new handle takes index + 1, halfway to the old next one. With handles at x = 0 and x =
    // 4, index 0 inserts x = 2 between them.
    const Vector3 mid = (handlesPositions[index] + handlesPositions[index + 1]) * 0.5f;
    handlesPositions.insert(handlesPositions.begin() + index + 1, mid);
}

void MCurve::ChangePoint(int index, const Vector3& position) {
    if (validHandle(index)) handlesPositions[index] = position;
}

void MCurve::AddPoint(const Vector3& position) { handlesPositions.push_back(position); }

Vector3 MCurve::GetPosition(float) const { return Vector3::zero(); }

std::vector<Vector3> MCurve::GetPositions(int) const { return {}; }

std::vector<GuideSegment> MCurve::Display(const engine::Transform*) const {
    engine::Log::info("base display");
    return {};
}

Vector3 MCurve::GetHandlePosition(int index) const {
    return validHandle(index) ? handlesPositions[index] : Vector3::zero();
}

// Wraps an index that has run slightly off a closed list. With count 5, -1 gives 4, 5 gives 0 and
// 6 gives 1. It is no general modulo: any negative value gives the last index and anything above
// count gives 1.
int MCurve::ClampListPos(int pos, int count) {
    if (pos < 0) pos = count - 1;
    if (pos > count) return 1;
    if (pos == count) return 0;
    return pos;
}

// The first entry is 0 and the last is the full length: points at x = 0, 3 and 7 give 0, 3, 7. No
// points give an empty table, which Length() reads as 0.
std::vector<float> MCurve::cumulativeDistances(const std::vector<Vector3>& points) {
    std::vector<float> d(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) d[i] = d[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    return d;
}

// ---- CRCurve ----

CRCurve::CRCurve(std::vector<Vector3> handles) : MCurve(std::move(handles)) { rebuild(); }

// Doubles the first and last handle, because a four-point segment needs a neighbour on either side
// even at the ends. Handles A, B, C become A, A, B, C, C. The doubled points add no length, so
// with AB = 4 and BC = 6 the distances are 0, 0, 4, 10, 10.
void CRCurve::rebuild() {
    controlPositions.clear();
    if (!handlesPositions.empty()) {
        controlPositions.push_back(handlesPositions.front());
        controlPositions.insert(controlPositions.end(), handlesPositions.begin(), handlesPositions.end());
        controlPositions.push_back(handlesPositions.back());
    }
    distances = cumulativeDistances(controlPositions);
}

void CRCurve::RemovePoint(int index) {
    if (HandlesCount() < 4) return;  // a spline keeps at least three handles
    MCurve::RemovePoint(index);
    // The control points and distances are copies derived from the handles, so each edit has to
    // refresh them. Otherwise GetPosition and Length would still describe the old path.
    rebuild();
}

void CRCurve::AddPoint(int index) {
    MCurve::AddPoint(index);
    rebuild();
}

void CRCurve::ChangePoint(int index, const Vector3& position) {
    MCurve::ChangePoint(index, position);
    rebuild();
}

void CRCurve::AddPoint(const Vector3& position) {
    MCurve::AddPoint(position);
    rebuild();
}

Vector3 CRCurve::GetPosition(float x) const {
    const int n = static_cast<int>(controlPositions.size());
    if (n == 0) return Vector3::zero();
    const float L = Length();
    // A path of length 0 has one place: wrapping by L would divide by zero.
    if (!(L > 0.0f)) return controlPositions.front();
    // Distances outside the path wrap around: with L = 10, 12 becomes 2 and -1 becomes 9. L itself
    // is exempt, as it would wrap to 0 and put the end of a move back at the start. The clamp
    // catches rounding just outside the range.
    if (x != L) x = engine::Mathf::Clamp(x - L * std::floor(x / L), 0.0f, L);
    // Finds the first control point beyond x. The preset n - 1 remains only for x = L, where no
    // entry is larger; the two doubled end points then give a span of 0, so t is 0 and the last
    // handle is returned.
    int i = n - 1;
    for (int k = 0; k <= n - 2; ++k) {
        if (distances[k] > x) {
            i = k;
            break;
        }
    }
    const int j = (i - 1 + n) % n;
    const float span = distances[i] - distances[j];
    // With distances 0, 0, 4, 10, 10 and x = 6, i is 3 and j is 2, so t = (6 - 4) / 6, a third of
    // the way from the second handle to the third. The distance is measured along straight chords,
    // so speed on the curve itself varies a little.
    const float t = span == 0.0f ? 0.0f : engine::Mathf::Clamp01((x - distances[j]) / span);
    return CatmullRom(controlPositions[(i - 2 + n) % n], controlPositions[j], controlPositions[i % n],
                      controlPositions[(i + 1) % n], t);
}

std::vector<Vector3> CRCurve::GetPositions(int count) const {
    std::vector<Vector3> out;
    const float L = Length();
    // Spaces the samples evenly by distance: count 5 on length 8 gives 0, 2, 4, 6 and 8. The last
    // one is added separately to hit L exactly. For a count of 1 or less the loop is skipped,
    // which avoids the division by zero and leaves just the end point.
    for (int k = 0; k <= count - 2; ++k) out.push_back(GetPosition(static_cast<float>(k) * L / (count - 1)));
    out.push_back(GetPosition(L));
    return out;
}

std::vector<GuideSegment> CRCurve::Display(const engine::Transform* transform) const {
    std::vector<GuideSegment> out;
    if (HandlesCount() < 2) return out;
    const int n = static_cast<int>(controlPositions.size());
    const auto& cp = controlPositions;
    // Leaves out the zero-length pairs made by the doubled ends. Three handles give n = 5, so i is
    // 1 and 2: one segment per gap between handles, each drawn as five pieces.
    for (int i = 1; i < n - 2; ++i) {
        Vector3 prev = toWorld(transform, cp[i]);
        for (int s = 1; s <= 5; ++s) {
            const Vector3 p = CatmullRom(cp[ClampListPos(i - 1, n)], cp[i], cp[ClampListPos(i + 1, n)],
                                         cp[ClampListPos(i + 2, n)], 0.2f * static_cast<float>(s));
            const Vector3 w = toWorld(transform, p);
            out.emplace_back(prev, w);
            prev = w;
        }
    }
    return out;
}

// ---- MultiLine ----

MultiLine::MultiLine(std::vector<Vector3> handles) : MCurve(std::move(handles)) {
    // Measured over the handles themselves, since straight lines need no doubled end points.
    distances = cumulativeDistances(handlesPositions);
}

std::vector<GuideSegment> MultiLine::Display(const engine::Transform* transform) const {
    std::vector<GuideSegment> out;
    // Starting at 1 pairs each handle with the one before it, so fewer than two handles give no
    // lines.
    for (std::size_t i = 1; i < handlesPositions.size(); ++i)
        out.emplace_back(toWorld(transform, handlesPositions[i - 1]), toWorld(transform, handlesPositions[i]));
    return out;
}

// ---- SceneCurve ----

SceneCurve::SceneCurve(const SceneCurve& other)
    : engine::Component(other),
      curve(other.curve ? std::make_unique<CRCurve>(*other.curve) : nullptr),
      displayMode(other.displayMode),
      color(other.color),
      created(other.created),
      ChangeCurveEvent(other.ChangeCurveEvent),
      selected(other.selected) {}

// A copied component brings its created flag and its own copy of the curve, so it keeps its
// handles instead of being reset to the default shape.
void SceneCurve::awake() {
    if (!created) SetInitial();
}

void SceneCurve::RemovePoint(int index) {
    if (!curve) return;
    curve->RemovePoint(index);
    // Raised after the edit so that listeners read the new path. It also fires when the curve
    // ignored the call, for example for an index out of range.
    ChangeCurveEvent.invoke();
}

void SceneCurve::AddPoint(int index) {
    if (!curve) return;
    curve->AddPoint(index);
    ChangeCurveEvent.invoke();
}

void SceneCurve::AddPoint(const Vector3& position) {
    if (!curve) return;
    curve->AddPoint(position);
    ChangeCurveEvent.invoke();
}

void SceneCurve::ChangePoint(int index, const Vector3& position) {
    if (!curve) return;
    curve->ChangePoint(index, position);
    ChangeCurveEvent.invoke();
}

Vector3 SceneCurve::GetHandlePosition(int index) const {
    return curve ? curve->GetHandlePosition(index) : Vector3::zero();
}

void SceneCurve::SetInitial() {
    std::vector<Vector3> handles;
    if (const auto* rt = gameObject()->getComponent<engine::RectTransform>()) {
        const float hgt = rt->rect().height;
        // Spreads four handles evenly from the bottom edge to the top: a height of 120 gives y =
        // -60, -20, 20 and 60. Objects without a RectTransform get a small V shape of three
        // handles instead.
        handles = {{0, -hgt / 2, 0}, {0, -hgt / 6, 0}, {0, hgt / 6, 0}, {0, hgt / 2, 0}};
    } else {
        handles = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    }
    // Replaces the current curve, so calling this again discards any edited handles, and pointers
    // taken from Curve() before it become invalid.
    curve = std::make_unique<CRCurve>(handles);
    ChangeCurveEvent.invoke();
    created = true;
    engine::Log::info("created" + engine::toString(created));
}

std::vector<GuideSegment> SceneCurve::Display() const {
    const bool show = displayMode == DisplayMode::Display || (displayMode == DisplayMode::DisplaySelected && selected);
    if (!show || !curve) return {};
    return curve->Display(transform());
}

void SceneCurve::place(const SceneObject& object, const engine::Handle<engine::Transform>& frame,
                       float distance) const {
    engine::GameObject* go = object.get();
    const engine::Transform* f = frame.get();
    // The sampled point is local to the frame passed in, not to this component's own transform. If
    // the object, the frame or the curve is gone, nothing moves.
    if (go && f && curve) go->transform()->setPosition(f->transformPoint(curve->GetPosition(distance)));
}

void SceneCurve::MoveAlongPath(const SceneObject& object, engine::Handle<engine::Transform> frame, float time,
                               float delay, EaseAnim ease, std::function<void()> completion) {
    // The tween's callback can run after this component is destroyed. A handle then resolves to
    // null and the step is skipped, where a captured this would dangle.
    engine::Handle<SceneCurve> self(this);
    // The tweened value is a distance, not a 0 to 1 fraction. Length() is read once here, so later
    // edits to the curve do not change the range of a running move.
    SimpleTween::Value(object, 0.0f, Length(), time)
        .SetEase(ease)
        .SetDelay(delay)
        .SetOnUpdate([self, object, frame](float v) {
            if (SceneCurve* c = self.get()) c->place(object, frame, v);
        })
        .AddCompleteCallBack(std::move(completion));
}

void SceneCurve::MoveAlongPath(const SceneObject& object, engine::Handle<engine::Transform> frame, float startSpeed,
                               float endSpeed, float delay, std::function<void()> completion) {
    (void)delay;  // a one-frame wait, as the scheduler takes a plain value
    startRoutine(speedRoutine(object, std::move(frame), startSpeed, endSpeed, std::move(completion)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first co_await.
engine::Routine SceneCurve::speedRoutine(SceneObject object, engine::Handle<engine::Transform> frame,
                                         float startSpeed, float endSpeed, std::function<void()> completion) {
    co_await engine::nextFrame();
    const float L = Length();
    // Negative speeds would never reach the end; they count as standing still.
    const float v0 = std::max(startSpeed, 0.0f), v1 = std::max(endSpeed, 0.0f);
    if (L > 0.0f && v0 + v1 > 0.0f) {
        // Constant acceleration from v0 to v1 over L: v1² = v0² + 2aL, reached at T = 2L / (v0 + v1).
        const float a = (v1 * v1 - v0 * v0) / (2.0f * L);
        const float total = 2.0f * L / (v0 + v1);
        float elapsed = 0.0f;
        float travelled = 0.0f;
        while (L - travelled > 0.0f) {
            engine::Log::info("move: " + engine::toString(travelled));
            elapsed += engine::Time::deltaTime();
            // Snaps to L once the time is up, so rounding cannot leave the loop just short of the
            // end. That matters most when braking to 0, as the formula would run backwards after
            // total.
            travelled = elapsed >= total ? L : std::min(L, v0 * elapsed + 0.5f * a * elapsed * elapsed);
            place(object, frame, travelled);
            co_await engine::endOfFrame();
        }
    } else if (!(L > 0.0f)) {
        // A path without length has a single place, so the object is put there at once.
        place(object, frame, 0.0f);
    } else {
        engine::Log::warning("SceneCurve: start and end speed are both 0; the object stays where it is");
    }
    // Runs after each of the three branches, also when nothing moved, so a caller waiting for the
    // end of the move can go on.
    if (completion) completion();
}

// ---- ProcCurve ----

std::vector<Vector3> ProcCurve::SimpleCurve2D(int count, const Vector3& start, const Vector3& end, float h) {
    if (count <= 0) return {};
    if (count == 1) return {start};
    std::vector<Vector3> out(static_cast<std::size_t>(count));
    const Vector3 d = end - start;
    Vector3 shift = Vector3::zero();
    if (end.x != start.x) {
        const Vector3 v{-d.y * h / d.x, h, 0.0f};
        // This vector is perpendicular to the chord in the XY plane: its dot product with d is
        // -d.y * h + d.y * h = 0. Its y has the sign of h, and it is rescaled to length |h|. A
        // vertical chord would divide by zero, so it keeps a zero shift and stays a straight line.
        shift = (v.magnitude() <= 1e-5f ? Vector3::zero() : v.normalized()) * std::abs(h);
    }
    for (int i = 0; i < count; ++i) {
        out[i] = start + static_cast<float>(i) * d / static_cast<float>(count - 1);
        // Inner points all move by the same shift. From (0, 0) to (4, 0) with count 5 and h = 1
        // the result is (0, 0), (1, 1), (2, 1), (3, 1), (4, 0).
        if (i > 0 && i < count - 1) out[i] += shift;
    }
    out.front() = start;
    out.back() = end;
    return out;
}

std::vector<Vector2> ProcCurve::ArcCurve2D(int n, Vector2 start, Vector2 end, float h) {
    const Vector2 d = end - start;
    const Vector2 mid = (start + end) * 0.5f;
    const float half = d.magnitude() * 0.5f;
    // Makes the offset k * s * s + h a parabola: h at the midpoint, 0 at both ends. Coinciding
    // ends get k = 0 to avoid dividing by zero.
    const float k = half == 0.0f ? 0.0f : -h / (half * half);
    const float len = d.magnitude();
    // Points to the right of the direction from start to end, so a positive h bulges to that side.
    // From (0, 0) to (4, 0) with h = 1 the peak is (2, -1).
    const Vector2 normal = len < 1e-5f ? Vector2::zero() : Vector2{d.y, -d.x} / len;
    const int m = std::max(n, 1);
    auto at = [&](int i, float sign) {
        const float s = static_cast<float>(i) * half / static_cast<float>(m);
        return mid + sign * static_cast<float>(i) * (d / 2.0f) / static_cast<float>(m) + normal * (k * s * s + h);
    };
    std::vector<Vector2> out{start};
    // Walks in from the start to the middle, then out again, with i = 0 left to the second loop so
    // that the peak appears once. For n of 1 or more this gives 2n + 1 points; n = 2 gives five.
    for (int i = n - 1; i >= 1; --i) out.push_back(at(i, -1.0f));
    for (int i = 0; i < m; ++i) out.push_back(at(i, 1.0f));
    out.push_back(end);
    return out;
}

std::vector<Vector3> ProcCurve::CirclePointsAroundZ(int count, const Vector3& start, const Vector3& centre,
                                                    float angleDeg) {
    if (count <= 0) return {};
    std::vector<Vector3> out(static_cast<std::size_t>(count));
    out[0] = start;
    const float r = Vector3::Distance(start, centre);
    const float a0 = MathZq::GetFullAngleOX(Vector2(start - centre)) * engine::Mathf::Deg2Rad;
    for (int i = 1; i < count; ++i) {
        // Divides by count, not count - 1, so the final angle itself is left out. A full 360
        // degrees with count 4 gives offsets 0, 90, 180 and 270 without repeating the start.
        const float a = a0 + static_cast<float>(i) * angleDeg * engine::Mathf::Deg2Rad / static_cast<float>(count);
        out[i] = centre + Vector3{r * std::cos(a), r * std::sin(a), 0.0f};
    }
    return out;
}

std::vector<Vector2> ProcCurve::GetTangenteToCircleFromOuterPoint(Vector2 centre, float radius, Vector2 point) {
    const Vector2 dv = point - centre;
    const float d = dv.magnitude();
    // A point on the centre itself has no tangent either (and would divide by zero).
    if (radius > d || d == 0.0f) {
        engine::Log::info("No tangents, point inside circle");
        // Returns the centre twice, so the result has two entries in this case as well.
        return {centre, centre};
    }
    const float r2 = radius * radius, d2 = d * d;
    const Vector2 foot = centre + dv * (r2 / d2);
    // Half the distance between the touch points. For centre (0, 0), radius 3 and point (5, 0),
    // foot is (1.8, 0) and hc is sqrt(9 - 81 / 25) = 2.4, giving (1.8, 2.4) and (1.8, -2.4). The
    // max keeps rounding from putting a negative number under the root when the point lies on the
    // circle.
    const float hc = std::sqrt(std::max(0.0f, r2 - r2 * r2 / d2));
    const Vector2 side = Vector2{-dv.y, dv.x} / d;
    return {foot + side * hc, foot - side * hc};
}

Vector2 ProcCurve::Perpendicular(Vector2 v, bool counterClockwise) {
    // A quarter turn without trigonometry: (1, 0) becomes (0, 1) counterclockwise and (0, -1)
    // clockwise. The length is kept.
    return counterClockwise ? Vector2{-v.y, v.x} : Vector2{v.y, -v.x};
}

namespace {

std::vector<Vector3> arc(int count, const Vector3& centre, float radius, float a0, float a1) {
    auto point = [&](float a) { return Vector3{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z}; };
    if (count < 2 || a0 == a1) return {point(a0)};
    std::vector<Vector3> out;
    // Both end angles are included, hence count - 1: three points from 0 to 90 degrees lie at 0,
    // 45 and 90. If a1 is smaller than a0, the points run clockwise.
    for (int i = 0; i < count; ++i) out.push_back(point(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(count - 1)));
    return out;
}

}  // namespace

std::vector<Vector3> ProcCurve::ArcPoints(int count, const Vector3& centre, float radius, float startAngleDeg,
                                          float endAngleDeg) {
    return arc(count, centre, radius, startAngleDeg * engine::Mathf::Deg2Rad, endAngleDeg * engine::Mathf::Deg2Rad);
}

std::vector<Vector3> ProcCurve::ArcPoints(int count, const Vector3& centre, float radius, const Vector3& startPoint,
                                          const Vector3& endPoint) {
    // The two points supply only directions from the centre. The distance comes from radius, so
    // the arc passes through them only if they lie on that circle.
    const float startAngle = MathZq::GetFullAngleOX(Vector2(startPoint - centre));
    const float endAngle = MathZq::GetFullAngleOX(Vector2(endPoint - centre));
    engine::Log::info("startAngle" + engine::toString(startAngle));
    engine::Log::info("endAngle" + engine::toString(endAngle));
    const float a0 = startAngle * engine::Mathf::Deg2Rad;
    // Points closer than about 1e-5 count as the same and give a single arc point.
    if ((startPoint - endPoint).sqrMagnitude() < 1e-10f) return arc(1, centre, radius, a0, a0);
    return arc(count, centre, radius, a0, endAngle * engine::Mathf::Deg2Rad);
}

std::vector<Vector3> ProcCurve::HelixPoints(int count, const Vector3& point, float angleDeg, float growth) {
    if (angleDeg == 0.0f || count < 2) return {point, point};
    const float step = angleDeg * engine::Mathf::Deg2Rad / static_cast<float>(count - 1);
    std::vector<Vector3> out;
    float r = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * step;
        out.push_back({r * std::cos(a), r * std::sin(a), 0.0f});
        // The radius grows after each point, so the first lies at the origin and point i has
        // radius i * step * growth. With 180 degrees, count 3 and growth 2, step is pi / 2 and the
        // radii are 0, pi and 2 pi.
        r += step * growth;
    }
    return out;
}

}  // namespace Spinwell
