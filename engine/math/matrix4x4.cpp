/*
 * Builds, combines and inverts 4x4 transforms that act on column vectors, so in a product the
 * right-hand matrix takes effect first. The builders start from the identity that a new matrix
 * holds and overwrite only the entries they need, with translation in the last column. Points take
 * that column in and directions leave it out. The determinant and the inverse draw on one shared
 * set of 2x2 minors.
 */
#include "engine/math/matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// The doubled products give a pure rotation only for a unit quaternion; q is not normalized here.
// For a quarter turn about z, z = w = 0.7071, so zz and wz are both 1, the first column becomes
// (0, 1, 0) and x turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.at(0, 0) = 1.0f - (yy + zz);
    r.at(1, 0) = xy + wz;
    r.at(2, 0) = xz - wy;
    r.at(0, 1) = xy - wz;
    r.at(1, 1) = 1.0f - (xx + zz);
    r.at(2, 1) = yz + wx;
    r.at(0, 2) = xz + wy;
    r.at(1, 2) = yz - wx;
    r.at(2, 2) = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Gives the same transform as Translate(t) * Rotate(q) * Scale(s) without two full products: a
// scale on the right multiplies whole columns, and a translation on the left just fills the last
// one.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = zero();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // With w at zero the point lies at infinity and cannot be divided, so the undivided
    // coordinates are returned. An affine matrix has w = 1 and gives the same result as
    // multiplyPoint3x4.
    if (w == 0.0f) return {x, y, z};
    w = 1.0f / w;
    return {x * w, y * w, z * w};
}

Vector3 Matrix4x4::multiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, since moving a direction does not change it. Scale still
// affects the length.
Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
    return r;
}

namespace {

// The 2x2 minors of the first and last two storage rows, shared by determinant and inverse.
struct Minors {
    // b00 to b05 come from the first two matrix columns, b06 to b11 from the last two. inverse()
    // unpacks these fields by position, so their declaration order must stay as it is.
    float b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11;

    explicit Minors(const std::array<float, 16>& a)
        : b00(a[0] * a[5] - a[1] * a[4]),
          b01(a[0] * a[6] - a[2] * a[4]),
          b02(a[0] * a[7] - a[3] * a[4]),
          b03(a[1] * a[6] - a[2] * a[5]),
          b04(a[1] * a[7] - a[3] * a[5]),
          b05(a[2] * a[7] - a[3] * a[6]),
          b06(a[8] * a[13] - a[9] * a[12]),
          b07(a[8] * a[14] - a[10] * a[12]),
          b08(a[8] * a[15] - a[11] * a[12]),
          b09(a[9] * a[14] - a[10] * a[13]),
          b10(a[9] * a[15] - a[11] * a[13]),
          b11(a[10] * a[15] - a[11] * a[14]) {}

    // Pairs each minor with the one on the other two rows and columns, with its sign. For Scale(2,
    // 3, 4), b00 = 6, b11 = 4 and the other products vanish, giving 24.
    float determinant() const {
        return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
    }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(m).determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
    const auto& a = m;
    const Minors minors(a);
    const auto& [b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11] = minors;
    float det = minors.determinant();
    // Only an exact zero ends here; a tiny determinant is still inverted and gives very large
    // entries.
    if (det == 0.0f) return zero();  // singular (a zero scale): nothing sensible to return
    float inv = 1.0f / det;
    Matrix4x4 r;
    auto& o = r.m;
    // Each entry is a signed 3x3 cofactor, already transposed, over the determinant. Indices
    // follow storage order, so o[4] is row 0 of column 1. For Scale(2, 3, 4), o[0] = 3 * 4 / 24 =
    // 0.5.
    o[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * inv;
    o[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * inv;
    o[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * inv;
    o[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * inv;
    o[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * inv;
    o[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * inv;
    o[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * inv;
    o[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * inv;
    o[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * inv;
    o[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * inv;
    o[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * inv;
    o[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * inv;
    o[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * inv;
    o[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * inv;
    o[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * inv;
    o[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * inv;
    return r;
}

}  // namespace engine
