#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// 4x4 transform matrix, column-major like the point transforms of the scene graph expect.
struct Matrix4x4 {
    // m[col * 4 + row]
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        r.m.fill(0.0f);
        return r;
    }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Full projective transform (divides by w).
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform: ignores the projective row (what the scene graph uses).
    Vector3 multiplyPoint3x4(Vector3 p) const;
    Vector3 multiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    Vector3 getPosition() const { return {at(0, 3), at(1, 3), at(2, 3)}; }

    bool operator==(const Matrix4x4& o) const { return m == o.m; }
};

}  // namespace engine
