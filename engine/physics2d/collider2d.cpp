/*
 * Keeps the shared list of enabled 2D colliders and answers point, ray and bounds questions about
 * their shapes. A shape stores local data only, and each question carries it through the transform
 * afresh, so nothing has to be refreshed after a move. Boxes and polygons become world outlines
 * that pass through the same flatness, edge and inside tests, while circles are solved by formula.
 * onEnable and onDisable work as a pair: slot_ ties a collider to its list entry until the entry
 * is removed.
 */
#include "engine/physics2d/collider2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

struct LiveColliders {
    std::vector<Handle<Collider2D>> list;
};

LiveColliders& live() { return detail::perRun<LiveColliders>(); }

// Positive when b lies counter-clockwise of a, zero when they are parallel: (1, 0) with (0, 1)
// gives 1.
float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// A run of points without owning them (boxes keep theirs on the stack).
struct Outline {
    // Borrowed: the array must outlive the Outline.
    const Vector2* points;
    std::size_t n;
    std::size_t size() const { return n; }
    const Vector2& operator[](std::size_t i) const { return points[i]; }
    const Vector2* begin() const { return points; }
    const Vector2* end() const { return points + n; }
};

// Twice the signed area; near zero for a shape seen edge-on.
float doubleArea(Outline p) {
    float a = 0.0f;
    // j trails i by one and starts at the last point, so the closing edge is counted too.
    // Counter-clockwise outlines sum positive; a unit square gives 2.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross(p[j], p[i]);
    return a;
}

// Seen edge-on, a shape keeps float noise for its area: less than a millionth of its box's
// counts as none.
bool flat(Outline p) {
    if (p.size() < 3) return true;
    Vector2 lo = p[0], hi = p[0];
    for (const Vector2& q : p) {
        lo = Vector2::Min(lo, q);
        hi = Vector2::Max(hi, q);
    }
    Vector2 span = hi - lo;
    float box = Mathf::Max(span.x, span.y);
    // The limit grows with the square of the longer side, so the test works at any scale: a 2 by 1
    // box has 4 here against a limit of 0.000004. Using <= also catches points that all coincide,
    // where both sides are 0.
    return Mathf::Abs(doubleArea(p)) <= 1e-6f * box * box;
}

bool onSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a, ap = p - a;
    float len2 = ab.sqrMagnitude();
    // A zero-length edge has no direction to measure against, so the point must practically
    // coincide with it.
    if (len2 == 0.0f) return (p - a).sqrMagnitude() < 1e-12f;
    float c = cross(ab, ap);
    // c is the edge length times the distance from its line, so comparing squares allows about
    // 0.00001 units of distance whatever the length, without a square root.
    if (c * c > 1e-10f * len2) return false;
    float t = Vector2::Dot(ap, ab);
    // t runs from 0 at a to len2 at b, which limits the line to the segment without dividing.
    return t >= 0.0f && t <= len2;
}

// Even-odd test: a ray towards +x flips the answer at each edge it crosses. Edges are tested first
// because crossing counts alone are unreliable for points on the outline.
bool insidePolygon(Outline p, Vector2 q) {
    if (flat(p)) return false;
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if (onSegment(q, p[j], p[i])) return true;
        // A strict comparison on both ends counts a shared corner once and skips horizontal edges,
        // which keeps the divisor below non-zero.
        if ((p[i].y > q.y) != (p[j].y > q.y)) {
            float x = (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x;
            if (q.x < x) in = !in;
        }
    }
    return in;
}

}  // namespace

// The copy starts outside the live list; copying slot_ would make it point at the other collider's
// entry. It gets its own place in onEnable.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset_(other.offset_), isTrigger_(other.isTrigger_), slot_(-1) {}

Vector3 Collider2D::worldCenter() const { return transform()->transformPoint(Vector3(offset_.x, offset_.y, 0.0f)); }

// Returns a separate vector, so a caller's loop is not disturbed when colliders join or leave the
// list. Handles that no longer resolve are skipped.
std::vector<Collider2D*> Collider2D::all() {
    std::vector<Collider2D*> out;
    out.reserve(live().list.size());
    for (const auto& h : live().list)
        if (Collider2D* c = h.get()) out.push_back(c);
    return out;
}

void Collider2D::onEnable() {
    auto& list = live().list;
    slot_ = static_cast<int>(list.size());
    list.emplace_back(this);
}

void Collider2D::onDisable() {
    auto& list = live().list;
    // The entry must still refer to this collider, so a stale or unset slot never removes somebody
    // else.
    if (slot_ >= 0 && slot_ < static_cast<int>(list.size()) && list[static_cast<std::size_t>(slot_)] == this) {
        // Swap with the last, keeping removal O(1).
        auto i = static_cast<std::size_t>(slot_);
        list[i] = list.back();
        list.pop_back();
        // When the removed entry was itself the last, nothing moved. Otherwise the moved collider
        // must learn its new index, or its own removal would miss.
        if (i < list.size())
            if (Collider2D* moved = list[i].get()) moved->slot_ = static_cast<int>(i);
    }
    slot_ = -1;
}

// ---- polygons ---------------------------------------------------------------------------------

std::vector<Vector2> PolygonShape2D::worldPoints() const {
    Matrix4x4 m = transform()->localToWorldMatrix();
    std::vector<Vector2> out = localPoints();
    for (Vector2& p : out) p = m.multiplyPoint3x4(Vector3(p.x, p.y, 0.0f)).xy();
    return out;
}

bool PolygonShape2D::overlapPoint(Vector2 point) const {
    std::vector<Vector2> p = worldPoints();
    return insidePolygon({p.data(), p.size()}, point);
}

// Returns t in lengths of direction, so it is a world distance only for a unit direction, which
// RaycastAll passes.
float PolygonShape2D::raycast(Vector2 origin, Vector2 direction, Vector2* normal) const {
    std::vector<Vector2> owned = worldPoints();
    Outline p{owned.data(), owned.size()};
    if (flat(p)) return -1.0f;
    if (insidePolygon(p, origin)) {
        if (normal) *normal = -direction;
        return 0.0f;
    }
    float best = -1.0f;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        Vector2 a = p[j], e = p[i] - p[j];
        // Solves origin + direction * t = a + e * u. From (0, 0) along (1, 0), the edge from (2,
        // -1) to (2, 1) has denom 2, giving t = 4 / 2 = 2 and u = 1 / 2.
        float denom = cross(direction, e);
        if (denom == 0.0f) continue;
        Vector2 ao = a - origin;
        float t = cross(ao, e) / denom;
        float u = cross(ao, direction) / denom;
        if (t >= 0.0f && u >= 0.0f && u <= 1.0f && (best < 0.0f || t < best)) {
            best = t;
            if (normal) {
                // The perpendicular's side depends on the winding of the points, so it is flipped
                // where needed to face against the ray.
                Vector2 n = Vector2(e.y, -e.x).normalized();
                *normal = Vector2::Dot(n, direction) > 0.0f ? -n : n;
            }
        }
    }
    return best;
}

Bounds PolygonShape2D::bounds() const {
    std::vector<Vector2> p = worldPoints();
    Vector3 c = worldCenter();
    if (p.empty()) return Bounds(c, Vector3::zero());
    // Starts from an outline point, not the centre, since the centre may lie outside the outline
    // and would stretch the box.
    Bounds b(Vector3(p[0].x, p[0].y, c.z), Vector3::zero());
    for (Vector2 q : p) b.encapsulate(Vector3(q.x, q.y, c.z));
    return b;
}

bool BoxCollider2D::overlapPoint(Vector2 point) const {
    // The hot path of point queries: corners on the stack, one matrix.
    Matrix4x4 m = transform()->localToWorldMatrix();
    Vector2 h = size_ * 0.5f, o = offset();
    // Must stay the same corners as localPoints, or point queries would disagree with raycast and
    // bounds.
    const Vector2 local[4] = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    Vector2 world[4];
    for (int i = 0; i < 4; ++i) world[i] = m.multiplyPoint3x4(Vector3(local[i].x, local[i].y, 0.0f)).xy();
    return insidePolygon({world, 4}, point);
}

std::vector<Vector2> BoxCollider2D::localPoints() const {
    Vector2 h = size_ * 0.5f, o = offset();
    return {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
}

std::vector<Vector2> PolygonCollider2D::localPoints() const {
    std::vector<Vector2> out = points_;
    for (Vector2& p : out) p += offset();
    return out;
}

// ---- circles ----------------------------------------------------------------------------------

float CircleCollider2D::worldRadius() const {
    Vector3 s = transform()->lossyScale();
    // Mirroring makes a scale negative, hence the absolute values: radius 0.5 at scale (-2, 1)
    // gives 1.
    return radius_ * Mathf::Max(Mathf::Abs(s.x), Mathf::Abs(s.y));
}

bool CircleCollider2D::overlapPoint(Vector2 point) const {
    float r = worldRadius();
    return (point - worldCenter().xy()).sqrMagnitude() <= r * r;
}

float CircleCollider2D::raycast(Vector2 origin, Vector2 direction, Vector2* normal) const {
    Vector2 c = worldCenter().xy();
    float r = worldRadius();
    Vector2 oc = origin - c;
    // With a unit direction the hit solves t * t + 2 * b * t + cc = 0; cc is zero or less when the
    // origin is on or inside the circle.
    float cc = oc.sqrMagnitude() - r * r;
    if (cc <= 0.0f) {
        if (normal) *normal = -direction;
        return 0.0f;
    }
    float b = Vector2::Dot(oc, direction);
    float disc = b * b - cc;
    // A positive b means the ray heads away from the centre; a negative disc means its line
    // misses.
    if (b > 0.0f || disc < 0.0f) return -1.0f;
    // The smaller root is the entry point: radius 1, seen from 3 units away head-on, gives b = -3,
    // cc = 8, disc = 1 and t = 2.
    float t = -b - Mathf::Sqrt(disc);
    if (normal) *normal = (origin + direction * t - c).normalized();
    return t;
}

Bounds CircleCollider2D::bounds() const {
    float r = worldRadius();
    return Bounds(worldCenter(), Vector3(2.0f * r, 2.0f * r, 0.0f));
}

}  // namespace engine
