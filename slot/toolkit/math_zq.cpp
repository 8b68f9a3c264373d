#include "slot/toolkit/math_zq.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Spinwell {

namespace {

float clamp01(float t) {
    // A NaN fraction counts as the start: comparisons fail and it would otherwise reach the product.
    if (!(t > 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

}  // namespace

float MathZq::Difference(std::int64_t a, std::int64_t b) {
    std::int64_t diff = 0;
    if (!__builtin_sub_overflow(b, a, &diff)) return static_cast<float>(diff);
    return static_cast<float>(static_cast<long double>(b) - static_cast<long double>(a));
}

std::int32_t MathZq::Lerp(std::int32_t a, std::int32_t b, float t) {
    t = clamp01(t);
    if (t == 1.0f) return b;
    const float step = Difference(a, b) * t;
    const auto rounded = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(step)));
    // The single-precision product may round past the difference; the result stays between a and b.
    const std::int64_t result = static_cast<std::int64_t>(a) + rounded;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, std::min(a, b), std::max(a, b)));
}

std::int64_t MathZq::Lerp(std::int64_t a, std::int64_t b, float t) {
    t = clamp01(t);
    if (t == 1.0f) return b;
    if (t == 0.0f) return a;
    const double rounded = std::nearbyint(static_cast<double>(Difference(a, b) * t));
    // Sum in extended precision and keep it between a and b, so nothing overflows near the type's ends.
    const long double sum = static_cast<long double>(a) + static_cast<long double>(rounded);
    const long double lo = static_cast<long double>(std::min(a, b));
    const long double hi = static_cast<long double>(std::max(a, b));
    if (sum <= lo) return std::min(a, b);
    if (sum >= hi) return std::max(a, b);
    return static_cast<std::int64_t>(sum);
}

double MathZq::Lerp(double a, double b, float t) {
    return a + (b - a) * static_cast<double>(clamp01(t));
}

float MathZq::GetFullAngleOX(engine::Vector2 v) {
    const float magnitude = std::sqrt((v.x * v.x + v.y * v.y) * 1.0f);
    float base = 0.0f;
    if (!(magnitude < 1e-15f)) {
        base = std::acos(std::clamp(v.x / magnitude, -1.0f, 1.0f)) * 57.29578f;
    }
    return v.y < 0.0f ? 360.0f - base : base;
}

}  // namespace Spinwell
