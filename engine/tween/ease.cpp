/*
 * Computes easing curves: a share of elapsed time goes in, and a share of the way from start to
 * end comes out. evaluateEase pins both ends first and then picks one closed formula per curve,
 * leaving the bounce curves to outBounce and OutElastic to elastic. The InOut curves are built
 * from two halves that meet at 0.5 when t is 0.5. Everything is a pure function of its arguments,
 * so calls may come in any order.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159274f;
constexpr float kHalfPi = kPi / 2.0f;

// Four parabolas of the same steepness, each shifted to its own low point. 7.5625 is 2.75 squared,
// so the first arc reaches 1 exactly at t = 1/2.75, and the added constants make each later arc
// start and end at 1 too. For t = 0.5 the second arc gives 7.5625 * 0.04545^2 + 0.75, about
// 0.7656.
float outBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elastic(float t, float period) {
    // Decaying sine around the end value; `t` counts from the start of the wobble.
    float s = period / 4.0f;
    // The quarter-period shift makes the sine -1 at t = 0, so OutElastic, which adds 1, starts at
    // 0. The power halves the swing with every 0.1 of t.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period);
}

}  // namespace

float evaluateEase(Ease ease, float t, float overshoot) {
    // Pinning the ends matters beyond range checking: the exponential and elastic formulas miss 0
    // or 1 slightly there. InExpo, for one, would give 2^-10 at t = 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            u -= 1.0f;
            // The second half runs on u from 0 to 1: it gives 0.5 at u = 0, 0.875 at t = 0.75 and
            // 1 at u = 1.
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            // Moves u to -1..0, so the cube rises from -1 to 0 and the result from 0.5 to 1. The
            // quartic and quintic versions use the same shift.
            u -= 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            // An even power loses the sign of u, so this curve is 1 - u^4 where the cubic and
            // quintic ones add 1 to an odd power.
            return -(u * u * u * u - 1.0f);
        }
        case Ease::InOutQuart: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u;
            u -= 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            u -= 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
        }
        case Ease::InCirc:
            // A quarter circle. Since t is strictly between 0 and 1 here, the root's argument
            // stays positive.
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            float u = t * 2.0f;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            u -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic: {
            float u = t - 1.0f;
            // OutElastic turned around in time and value. 0.075 is a quarter of the 0.3 period and
            // has to change with it.
            return -(std::pow(2.0f, 10.0f * u) * std::sin((u - 0.075f) * (2.0f * kPi) / 0.3f));
        }
        case Ease::OutElastic:
            return elastic(t, 0.3f) + 1.0f;
        case Ease::InOutElastic: {
            float u = t * 2.0f;
            const float p = 0.45f;
            const float q = p / 4.0f;
            if (u < 1.0f)
                return -0.5f * std::pow(2.0f, 10.0f * (u - 1.0f)) *
                       std::sin((u - 1.0f - q) * (2.0f * kPi) / p);
            // Both halves use the longer period 0.45. At u = 1 the sine is -1, so each half gives
            // 0.5 and they join without a jump.
            return 0.5f * std::pow(2.0f, -10.0f * (u - 1.0f)) * std::sin((u - 1.0f - q) * (2.0f * kPi) / p) +
                   1.0f;
        }
        case Ease::InBack:
            // Negative while t is below s / (s + 1), about 0.63 for the default overshoot: the
            // value first backs away from the end. OutBack mirrors this and runs past 1.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half covers half the distance, so the overshoot is enlarged to keep the swing
            // visible.
            float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            // The bounce played backwards and upside down; the InOut version squeezes this and the
            // plain bounce into half the time and height each.
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.0f - outBounce(1.0f - t * 2.0f));
            return 0.5f * outBounce(t * 2.0f - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enumeration, which then moves linearly.
    return t;
}

const char* easeName(Ease ease) {
    // Without a default label, compilers that warn about unhandled enumerators can point out a
    // curve added to Ease but not here. The results are string literals, so callers need not copy
    // or free them.
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace engine
