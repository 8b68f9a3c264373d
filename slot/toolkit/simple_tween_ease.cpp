// The 31 easing curves. Each takes the elapsed time t, the change c and the duration d and returns the
// offset from the start value. Everything stays in single precision (float literals, float library
// functions) so results match the original platform to the ulp; the build turns off FMA contraction.
#include <cmath>

#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

namespace {

// Thresholds and shifts of the bounce curve, as single-precision literals (1/2.75, 2/2.75, 2.5/2.75 and
// 1.5/2.75, 2.25/2.75, 2.625/2.75).
constexpr float kBounce1 = 0.36363637f;
// The tests against these thresholds are strict, so a value equal to one falls into the next
// segment. Neighbouring segments give about the same height there, so the curve has no jump.
constexpr float kBounce2 = 0.72727275f;
constexpr float kBounce3 = 0.90909094f;
// Each shift is the centre of its segment, where the parabola is lowest: 1.5/2.75 lies halfway
// between 1/2.75 and 2/2.75.
constexpr float kBounceShift1 = 0.54545456f;
constexpr float kBounceShift2 = 0.8181819f;
constexpr float kBounceShift3 = 0.9545455f;
// This is 2.75 squared, so the first parabola reaches full height at the first threshold: 7.5625 *
// (1/2.75)^2 = 1. Changing it alone would open jumps between the segments.
constexpr float kBounceK = 7.5625f;

// Sets how far the back curves overshoot. Each pair differs by 1 so that the curve ends on the
// full change: at x = 1, kBack1 - kBack = 1.
constexpr float kBack = 1.70158f;
constexpr float kBack1 = 2.70158f;
// This is 1.70158 * 1.525. Each half of the two-sided curve is scaled by 0.5, which also shrinks
// its overshoot.
constexpr float kBackInOut = 2.5949095f;
constexpr float kBackInOut1 = 3.5949095f;

}  // namespace

using Obj = SimpleTween::SimpleTweenObject;

float Obj::EaseLinear(float t, float c, float d) {
    // Multiplies before dividing; t / d * c could round differently in the last bit.
    return t * c / d;
}

float Obj::EaseInSine(float t, float c, float d) {
    // Checked before the division, which would be 0 / 0 at t = 0. The result is a fixed offset of
    // 1 whatever c is, and the other curves with this check return the same.
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // For x from 0 to 1 the angle covers a quarter turn: the cosine falls from 1 to about 0, so
    // the offset starts flat and ends near c.
    return c * (1.0f - std::cos(x * SimpleTween::PId2));
}

float Obj::EaseOutSine(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    return c * std::sin(x * SimpleTween::PId2);
}

float Obj::EaseInOutSine(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // A half turn takes the cosine from 1 to -1, so the bracket spans 0 to 2 and the factor 0.5
    // scales it back to c.
    return 0.5f * c * (1.0f - std::cos(x * SimpleTween::PI));
}

float Obj::EaseInQuad(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    return c * x * x;
}

float Obj::EaseOutQuad(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // Same as c * (1 - (1 - x)^2), fast first and slow at the end: c = 8 at x = 0.5 gives 8 * 0.5
    // * 1.5 = 6.
    return c * x * (2.0f - x);
}

float Obj::EaseInOutQuad(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // The halves meet at c / 2: at x = 0.5 this one gives 2 * 0.25 = 0.5 and the other 0.5 * 3 - 1
    // = 0.5.
    if (x < 0.5f) return 2.0f * c * x * x;
    return c * (x * (4.0f - 2.0f * x) - 1.0f);
}

float Obj::EaseInCubic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    return c * x * x * x;
}

float Obj::EaseOutCubic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    // y runs from -1 to 0. An odd power keeps its sign, so adding 1 lifts the result into 0..1.
    const float y = t / d - 1.0f;
    return c * (y * y * y + 1.0f);
}

float Obj::EaseInOutCubic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    if (x < 0.5f) return 4.0f * c * x * x * x;
    const float y = x - 1.0f;
    return c * (4.0f * y * y * y + 1.0f);
}

float Obj::EaseInQuart(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    return c * x * x * x * x;
}

float Obj::EaseOutQuart(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float y = t / d - 1.0f;
    // An even power loses the sign of y, so it is subtracted from 1 here, where the cubic and
    // quintic curves add it.
    return c * (1.0f - y * y * y * y);
}

float Obj::EaseInOutQuart(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // The factor 8 makes this half reach c / 2 at x = 0.5: 8 * 0.0625 = 0.5. The cubic and quintic
    // versions need 4 and 16 for the same reason.
    if (x < 0.5f) return 8.0f * c * x * x * x * x;
    const float y = x - 1.0f;
    return c * (1.0f - 8.0f * y * y * y * y);
}

float Obj::EaseInQuint(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    return c * x * x * x * x * x;
}

float Obj::EaseOutQuint(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float y = t / d - 1.0f;
    return c * (y * y * y * y * y + 1.0f);
}

float Obj::EaseInOutQuint(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    if (x < 0.5f) return 16.0f * c * x * x * x * x * x;
    const float y = x - 1.0f;
    return c * (16.0f * y * y * y * y * y + 1.0f);
}

float Obj::EaseInExpo(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // The exponential never reaches zero: at x = 0 it would leave c / 1024, so the start is pinned
    // by hand.
    if (x == 0.0f) return 0.0f;
    return c * std::exp2(10.0f * (x - 1.0f));
}

float Obj::EaseOutExpo(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // Without this the end would fall short of c by c / 1024.
    if (x == 1.0f) return c;
    return c * (1.0f - std::exp2(-10.0f * x));
}

float Obj::EaseInOutExpo(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return c;
    // u runs from 0 to 2, one unit for each half. At u = 1 the second formula gives 0.5 * c * (2 -
    // 1), the midpoint.
    const float u = 2.0f * x;
    if (u < 1.0f) return 0.5f * c * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * c * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

float Obj::EaseInCirc(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // Needs x within -1..1; beyond that the root is of a negative number and the result is NaN.
    // For example, x = 0.6 gives c * (1 - 0.8) = 0.2c.
    return c * (1.0f - std::sqrt(1.0f - x * x));
}

float Obj::EaseOutCirc(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float y = t / d - 1.0f;
    return c * std::sqrt(1.0f - y * y);
}

float Obj::EaseInOutCirc(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float u = 2.0f * (t / d);
    if (u < 1.0f) return 0.5f * c * (1.0f - std::sqrt(1.0f - u * u));
    const float v = u - 2.0f;
    return 0.5f * c * (std::sqrt(1.0f - v * v) + 1.0f);
}

float Obj::EaseInBack(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    // The bracket is negative until x is about 0.63, so the value first moves backwards: c = 100
    // at x = 0.5 gives about -8.8.
    return c * x * x * (kBack1 * x - kBack);
}

float Obj::EaseOutBack(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float y = t / d - 1.0f;
    // The mirror of EaseInBack, passing the target before settling: c = 100 at x = 0.5 gives about
    // 108.8.
    return c * (y * y * (kBack1 * y + kBack) + 1.0f);
}

float Obj::EaseInOutBack(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float u = 2.0f * (t / d);
    if (u < 1.0f) return 0.5f * c * (u * u * (kBackInOut1 * u - kBackInOut));
    const float v = u - 2.0f;
    return 0.5f * c * (v * v * (kBackInOut1 * v + kBackInOut) + 2.0f);
}

// The elastic curves are short closed forms (fixed amplitude and frequency), not the usual
// period/amplitude family; their exact-point results (0 at t = 0, at x = 1 and at x = 0.5) are kept.
float Obj::EaseInElastic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    // Keeps 0.04 / x from dividing by zero; the formula itself tends to 0 as x approaches 0.
    if (t == 0.0f) return 0.0f;
    const float x = t / d;
    return c * ((0.04f - 0.04f / x) * std::sin(25.0f * x) + 1.0f);
}

float Obj::EaseOutElastic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    const float y = x - 1.0f;
    if (y == 0.0f) return 0.0f;
    // Close to the end sin(25y) is about 25y, which cancels 0.04 / y, so the offset approaches c.
    return c * (0.04f * x / y) * std::sin(25.0f * y);
}

float Obj::EaseInOutElastic(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    const float y = t / d - 0.5f;
    if (y == 0.0f) return 0.0f;
    // At y = -0.5 the bracket is 0.02 - 0.02 = 0, so the curve starts at 0. Near the middle both
    // branches tend to c / 2.
    if (y < 0.0f) return c * (0.02f + 0.01f / y) * std::sin(50.0f * y);
    return c * ((0.02f - 0.01f / y) * std::sin(50.0f * y) + 1.0f);
}

float Obj::EaseInBounce(float t, float c, float d) {
    // Plays EaseOutBounce backwards in time and flips it, so the small bounces come first.
    return c - EaseOutBounce(d - t, c, d);
}

float Obj::EaseOutBounce(float t, float c, float d) {
    if (d == 0.0f) return 1.0f;
    float x = t / d;
    if (x < kBounce1) return c * (kBounceK * x * x);
    if (x < kBounce2) {
        // Centring x makes the parabola dip to 0.75 and return to 1 at both edges, since 7.5625 *
        // (0.5/2.75)^2 = 0.25. The later segments do the same with shallower dips.
        x -= kBounceShift1;
        return c * (kBounceK * x * x + 0.75f);
    }
    if (x < kBounce3) {
        x -= kBounceShift2;
        return c * (kBounceK * x * x + 0.9375f);
    }
    x -= kBounceShift3;
    return c * (kBounceK * x * x + 0.984375f);
}

float Obj::EaseInOutBounce(float t, float c, float d) {
    // Each half runs a whole bounce at double speed and half height. With c = 8, d = 1 and t =
    // 0.25, EaseOutBounce at 0.5 gives 6.125, so the offset is 0.5 * (8 - 6.125) = 0.9375.
    if (t < d / 2.0f) return 0.5f * (c - EaseOutBounce(d - 2.0f * t, c, d));
    return 0.5f * EaseOutBounce(2.0f * t - d, c, d) + 0.5f * c;
}

// The curves are static and hold no state, so the returned pointer stays valid and can be swapped
// between steps.
Obj::EaseFunction Obj::EaseFor(EaseAnim ease) {
    switch (ease) {
        case EaseAnim::EaseLinear: return &EaseLinear;
        case EaseAnim::EaseInSine: return &EaseInSine;
        case EaseAnim::EaseOutSine: return &EaseOutSine;
        case EaseAnim::EaseInOutSine: return &EaseInOutSine;
        case EaseAnim::EaseInQuad: return &EaseInQuad;
        case EaseAnim::EaseOutQuad: return &EaseOutQuad;
        case EaseAnim::EaseInOutQuad: return &EaseInOutQuad;
        case EaseAnim::EaseInCubic: return &EaseInCubic;
        case EaseAnim::EaseOutCubic: return &EaseOutCubic;
        case EaseAnim::EaseInOutCubic: return &EaseInOutCubic;
        case EaseAnim::EaseInQuart: return &EaseInQuart;
        case EaseAnim::EaseOutQuart: return &EaseOutQuart;
        case EaseAnim::EaseInOutQuart: return &EaseInOutQuart;
        case EaseAnim::EaseInQuint: return &EaseInQuint;
        case EaseAnim::EaseOutQuint: return &EaseOutQuint;
        case EaseAnim::EaseInOutQuint: return &EaseInOutQuint;
        case EaseAnim::EaseInExpo: return &EaseInExpo;
        case EaseAnim::EaseOutExpo: return &EaseOutExpo;
        case EaseAnim::EaseInOutExpo: return &EaseInOutExpo;
        case EaseAnim::EaseInCirc: return &EaseInCirc;
        case EaseAnim::EaseOutCirc: return &EaseOutCirc;
        case EaseAnim::EaseInOutCirc: return &EaseInOutCirc;
        case EaseAnim::EaseInBack: return &EaseInBack;
        case EaseAnim::EaseOutBack: return &EaseOutBack;
        case EaseAnim::EaseInOutBack: return &EaseInOutBack;
        case EaseAnim::EaseInElastic: return &EaseInElastic;
        case EaseAnim::EaseOutElastic: return &EaseOutElastic;
        case EaseAnim::EaseInOutElastic: return &EaseInOutElastic;
        case EaseAnim::EaseInBounce: return &EaseInBounce;
        case EaseAnim::EaseOutBounce: return &EaseOutBounce;
        case EaseAnim::EaseInOutBounce: return &EaseInOutBounce;
    }
    return &EaseLinear;  // stored values outside the list
}

}  // namespace Spinwell
