#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// A half-line from an origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// The same in the plane.
struct Ray2D {
    Vector2 origin;
    Vector2 direction = Vector2::right();

    Ray2D() = default;
    Ray2D(Vector2 o, Vector2 d) : origin(o), direction(d.normalized()) {}
    Vector2 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
