/*
 * Answers spatial queries by walking the live colliders, dropping those outside the layer mask,
 * asking each remaining shape, and sorting what was hit. The single-result forms run the full
 * query and take its front, so they follow the same order and save no work. Point and planar ray
 * queries settle their order with draw keys from the main camera; the 3D ray query sorts by
 * distance alone.
 */
#include "engine/physics2d/physics2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"

namespace engine {
namespace {

// Layer 3 tests bit 8. A mask of -1 has every bit set and so matches every layer.
bool inMask(const Collider2D* c, int mask) { return (mask & (1 << c->gameObject()->layer())) != 0; }

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : Collider2D::all())
        if (inMask(c, layerMask) && c->overlapPoint(point)) hits.push_back(c);
    // One hit needs no order, so the camera lookup and draw keys are skipped.
    if (hits.size() > 1) {
        const Camera* cam = Camera::main();
        sortNearestFirst(hits, [cam](Collider2D* c) { return DrawKey::of(c->gameObject(), c->worldCenter(), cam); });
    }
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto hits = OverlapPointAll(point, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    Vector2 dir = direction.normalized();
    // Normalizing first makes t a world distance, comparable with the limit. The negated
    // comparison rejects NaN as well as negative distances.
    if (dir.sqrMagnitude() == 0.0f || !(distance >= 0.0f)) return hits;
    for (Collider2D* c : Collider2D::all()) {
        if (!inMask(c, layerMask)) continue;
        Vector2 normal;
        float t = c->raycast(origin, dir, &normal);
        if (t < 0.0f || t > distance) continue;
        RaycastHit2D h;
        h.collider = c;
        h.point = origin + dir * t;
        h.normal = normal;
        h.distance = t;
        // A hit at 2 on a ray of length 8 gives 0.25; a zero length is kept out of the division.
        h.fraction = distance == kInfinity ? 0.0f : (distance > 0.0f ? t / distance : 0.0f);
        hits.push_back(h);
    }
    const Camera* cam = Camera::main();
    std::stable_sort(hits.begin(), hits.end(), [cam](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // The arguments are swapped on purpose: what is drawn later lies on top and must come
        // first.
        return drawnBefore(DrawKey::of(b.collider->gameObject(), b.collider->worldCenter(), cam),
                           DrawKey::of(a.collider->gameObject(), a.collider->worldCenter(), cam));
    });
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    if (ray.direction.z == 0.0f) return hits;  // parallel to every collider's plane
    for (Collider2D* c : Collider2D::all()) {
        if (!inMask(c, layerMask)) continue;
        // Steps along the ray to the collider's depth: from z = -10 with direction z = 1, a
        // collider at z = 0 gives t = 10. A negative t lies behind the origin.
        float t = (c->worldCenter().z - ray.origin.z) / ray.direction.z;
        if (t < 0.0f || t > distance) continue;
        Vector3 p = ray.getPoint(t);
        if (!c->overlapPoint(p.xy())) continue;
        RaycastHit2D h;
        h.collider = c;
        h.point = p.xy();
        h.normal = Vector2::zero();
        h.distance = t;
        h.fraction = distance == kInfinity ? 0.0f : (distance > 0.0f ? t / distance : 0.0f);
        hits.push_back(h);
    }
    // A stable sort leaves hits at equal distance in the order the colliders were walked.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace engine
