#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace Spinwell {

// The kit's small math helpers.
class MathZq {
public:
    // a + (b - a) * t with t clamped to 0..1. The difference is taken in 64 bits and multiplied in single
    // precision, then rounded half to even. t = 1 gives b exactly, also when |b - a| exceeds 2^24 and the
    // single-precision product could not hold it.
    static std::int32_t Lerp(std::int32_t a, std::int32_t b, float t);
    static std::int64_t Lerp(std::int64_t a, std::int64_t b, float t);
    // No rounding for the floating form.
    static double Lerp(double a, double b, float t);

    // b - a as a single-precision number, rounded once from the exact difference (which need not fit
    // the integer type).
    static float Difference(std::int64_t a, std::int64_t b);

    // The angle from +x to v in degrees, counterclockwise in 0..360; 0 for a zero vector.
    static float GetFullAngleOX(engine::Vector2 v);
};

}  // namespace Spinwell
