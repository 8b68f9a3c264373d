/*
 * Represents a 2D rectangle as one corner plus a signed size and answers edge, containment,
 * overlap and coordinate-mapping queries. The stored values are never reordered; the edge getters
 * sort them on each call, and the hit tests go through those getters, so a negative size still
 * tests correctly.
 */
#pragma once

#include <ostream>

#include "engine/math/vector2.h"

namespace engine {

// Axis-aligned 2D rectangle by corner (x, y) and size; width/height may be negative.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    // Swapped bounds are kept as a negative size: MinMaxRect(5, 0, 2, 1) stores width -3, and
    // xMin() still gives 2.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const { return Mathf::Min(x, x + width); }
    float xMax() const { return Mathf::Max(x, x + width); }
    float yMin() const { return Mathf::Min(y, y + height); }
    float yMax() const { return Mathf::Max(y, y + height); }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    // Moves the corner and keeps the size: a 4 by 2 rectangle centred on (10, 10) gets x = 8, y =
    // 9.
    void setCenter(Vector2 c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }

    // Inclusive of the min edges, exclusive of the max edges.
    bool contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons mean that rectangles sharing just an edge do not overlap.
    bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Point inside the rect to normalized 0..1 coordinates (clamped).
    static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        return {Mathf::InverseLerp(r.x, r.x + r.width, p.x), Mathf::InverseLerp(r.y, r.y + r.height, p.y)};
    }
    // Works from the raw corner, so n.x = 0 maps to x even when width is negative and x is the
    // right edge.
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {Mathf::Lerp(r.x, r.x + r.width, n.x), Mathf::Lerp(r.y, r.y + r.height, n.y)};
    }

    // Exact comparison, without the tolerance that Vector2 equality has.
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    friend std::ostream& operator<<(std::ostream& os, const Rect& r) {
        return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
    }
};

}  // namespace engine
