#pragma once

#include <limits>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/collider2d.h"

namespace engine {

// One collider met by a ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    // Distance over the ray's length (0 for an unbounded ray).
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

// Queries over the live 2D colliders. Layer masks hold one bit per object layer
// (GameObject::layer()); kAllLayers matches every layer. Inactive objects and disabled
// colliders are never found. Results are fresh pointers for immediate use: keep a Handle.
class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every collider containing the point, nearest the viewer first (the drawing order of
    // draw_order.h, read backwards, with the main camera's depth).
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    // The first of those, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    // Colliders along a ray in the plane, nearest first (ties: nearest the viewer first); a
    // ray that starts inside a shape meets it at distance 0. A direction of zero length finds
    // nothing.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = kAllLayers);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = kAllLayers);
    // Colliders met by a 3D ray (a camera's ray through a screen point): each collider is taken
    // in the plane z = its depth and met where the ray crosses that plane; nearest along the
    // ray first. `distance` bounds the ray.
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = kInfinity,
                                                           int layerMask = kAllLayers);
};

}  // namespace engine
