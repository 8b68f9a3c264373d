#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"

namespace engine {

// A 2D collision shape on its object, for point queries and ray casts (there is no simulation:
// shapes are read from the transforms when a query runs, so a move is seen by the next query).
//
// The world shape is the local shape (offset plus size, radius or points, in the object's own
// units) carried through the object's whole local-to-world matrix - position, rotation, lossy
// scale - and then flattened onto the view plane by dropping z. So a rotation about the view
// axis (z) turns the shape, and a rotation about another axis projects it: a tile turned by a
// about the horizontal (x) axis keeps its width and shows cos(a) of its height, and edge-on
// (90 degrees) it has no area and is never hit. A circle stays a circle whatever the rotation,
// its radius times the larger of the lossy scale's x and y.
//
// A collider takes part only while it is enabled and its object is active in the hierarchy: it
// joins the queries in onEnable and leaves them in onDisable.
class Collider2D : public Component {
public:
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 o) { offset_ = o; }
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool v) { isTrigger_ = v; }

    // Whether the world point lies inside (edges count).
    virtual bool overlapPoint(Vector2 point) const = 0;
    // Distance along the ray to the shape (0 when the origin is inside), or a negative value.
    virtual float raycast(Vector2 origin, Vector2 direction, Vector2* normal) const = 0;
    // The world shape's box; z is the object's depth (the z of its offset point).
    virtual Bounds bounds() const = 0;
    // The world point of the offset: where the shape's centre sits in the world.
    Vector3 worldCenter() const;

    // Live colliders (enabled, object active), in the order they were enabled.
    static std::vector<Collider2D*> all();

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& other);
    void onEnable() override;
    void onDisable() override;

private:
    Vector2 offset_{};
    bool isTrigger_ = false;
    int slot_ = -1;  // place in the live list
};

// A polygon collider's shape in the world (box and polygon share it).
class PolygonShape2D : public Collider2D {
public:
    bool overlapPoint(Vector2 point) const override;
    float raycast(Vector2 origin, Vector2 direction, Vector2* normal) const override;
    Bounds bounds() const override;
    // The outline's world points, in order.
    std::vector<Vector2> worldPoints() const;

protected:
    PolygonShape2D() = default;
    PolygonShape2D(const PolygonShape2D&) = default;
    // The outline in the object's space, offset included.
    virtual std::vector<Vector2> localPoints() const = 0;
};

class BoxCollider2D : public PolygonShape2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;
    Vector2 size() const { return size_; }
    void setSize(Vector2 s) { size_ = s; }
    bool overlapPoint(Vector2 point) const override;

protected:
    std::vector<Vector2> localPoints() const override;

private:
    Vector2 size_ = Vector2::one();
};

class PolygonCollider2D : public PolygonShape2D {
public:
    PolygonCollider2D() = default;
    PolygonCollider2D(const PolygonCollider2D&) = default;
    const std::vector<Vector2>& points() const { return points_; }
    // Fewer than 3 points make a shape that nothing hits.
    void setPoints(std::vector<Vector2> points) { points_ = std::move(points); }

protected:
    std::vector<Vector2> localPoints() const override;

private:
    // A pentagon of radius 0.5, as a new collider would get.
    std::vector<Vector2> points_{{0.0f, 0.5f}, {-0.4755283f, 0.1545085f}, {-0.2938926f, -0.4045085f},
                                 {0.2938926f, -0.4045085f}, {0.4755283f, 0.1545085f}};
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r < 0.0f ? 0.0f : r; }
    float worldRadius() const;

    bool overlapPoint(Vector2 point) const override;
    float raycast(Vector2 origin, Vector2 direction, Vector2* normal) const override;
    Bounds bounds() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
