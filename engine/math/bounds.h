#pragma once

#include <ostream>

#include "engine/math/vector3.h"

namespace engine {

// An axis-aligned box by centre and half-size (extents), in single precision.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // `size` is the full size; the extents are half of it.
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds MinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.setMinMax(min, max);
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    void setSize(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void setMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }
    // Grows to take in the point.
    void encapsulate(Vector3 p) { setMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void encapsulate(const Bounds& b) {
        encapsulate(b.min());
        encapsulate(b.max());
    }
    void expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    // Edges count as inside.
    bool contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // The point of the box nearest to `p` (p itself when inside).
    Vector3 closestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }
    friend std::ostream& operator<<(std::ostream& os, const Bounds& b) {
        return os << "Center: " << b.center << ", Extents: " << b.extents;
    }
};

}  // namespace engine
