/*
 * Checks the easing curves of SimpleTween, functions that turn elapsed time t, total change c and
 * duration d into the distance covered so far. A table of reference values pins the shape of each
 * curve, and further tests cover what samples miss: both ends, single points with a branch of
 * their own, overshoot and zero duration. The table and the loops reach a curve through its enum
 * value and EaseFor, while the special cases call the static functions directly. The loops run
 * over the integers from 0 to kEaseAnimCount - 1, so the enum must stay without gaps.
 */
#include <cfloat>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "slot/toolkit/simple_tween.h"

namespace {

using Spinwell::EaseAnim;
using Spinwell::SimpleTween;
using Obj = SimpleTween::SimpleTweenObject;

// The curve is picked through EaseFor and not called by name, so a wrong entry in the selection
// shows up as wrong values in the tests that use this helper.
float ease(EaseAnim e, float t, float c, float d) {
    return Obj::EaseFor(e)(t, c, d);
}

// Gives failure messages a readable curve name. The list is indexed by the enum's integer value,
// so its 31 entries must keep the order of the enumerators; a new curve needs its name at the
// matching place, or messages would blame the wrong curve.
const char* name(EaseAnim e) {
    static const char* const names[] = {
        "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
        "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint",
        "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack",
        "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    const int i = static_cast<int>(e);
    // A value outside the range gives a question mark and does not read past the array.
    return i >= 0 && i < Spinwell::kEaseAnimCount ? names[i] : "?";
}

// Allowed error: a few single-precision ulps of the change, since the order of float operations
// inside each formula is free and only the library's sinf/cosf/exp2f are fixed.
double tolerance(float c) {
    // The margin scales with the change and not with the expected value, so results near zero get
    // the same absolute room as large ones: about 4.8e-5 for c = 100 and 1.9e-5 for c = -40. The
    // absolute value matters because a negative margin would fail every comparison. With c = 0
    // there is no margin at all.
    return 4.0 * FLT_EPSILON * std::fabs(static_cast<double>(c));
}

// One sample of one curve. The reference is a double so that its own rounding stays far below the
// margin. For example, EaseOutQuad at t = 0.7, c = 100, d = 2 has x = 0.35 and gives 100 * 0.35 *
// (2 - 0.35) = 57.75; the table has 57.7499992 because x was rounded to single precision first.
struct Row {
    EaseAnim ease;
    float t, c, d;
    double expected;
};

// Expected values were evaluated in double precision from the same formulas with every constant and
// every elapsed fraction x = t / d rounded to single precision first (as are the arguments of sin, cos
// and 2^y). Bounce thresholds 0.36363637f, 0.72727275f, 0.90909094f; bounce shifts taken as the
// literals 0.54545456f, 0.8181819f, 0.9545455f (the last two are one ulp above 2.25f/2.75f and
// 2.625f/2.75f). Back constants 1.70158f/2.70158f and 2.5949095f/3.5949095f; PI 3.1415927f,
// PI/2 1.5707964f. Each curve is sampled on both sides of its branch points.
const Row kRows[] = {
    {EaseAnim::EaseLinear, 0.25f, 1.0f, 2.0f, 0.125},
    {EaseAnim::EaseLinear, 0.7f, 100.0f, 2.0f, 34.9999994},
    {EaseAnim::EaseLinear, 1.2f, -40.0f, 2.0f, -24.000001},
    {EaseAnim::EaseLinear, 1.75f, 250.0f, 2.0f, 218.75},
    {EaseAnim::EaseLinear, 0.1f, 10.0f, 0.3f, 3.33333325},
    {EaseAnim::EaseInSine, 0.25f, 1.0f, 2.0f, 0.0192147207},
    {EaseAnim::EaseInSine, 0.7f, 100.0f, 2.0f, 14.7359828},
    {EaseAnim::EaseInSine, 1.2f, -40.0f, 2.0f, -16.4885927},
    {EaseAnim::EaseInSine, 1.75f, 250.0f, 2.0f, 201.22744},
    {EaseAnim::EaseInSine, 0.1f, 10.0f, 0.3f, 1.33974574},
    {EaseAnim::EaseOutSine, 0.25f, 1.0f, 2.0f, 0.195090327},
    {EaseAnim::EaseOutSine, 0.7f, 100.0f, 2.0f, 52.2498552},
    {EaseAnim::EaseOutSine, 1.2f, -40.0f, 2.0f, -32.3606818},
    {EaseAnim::EaseOutSine, 1.75f, 250.0f, 2.0f, 245.196324},
    {EaseAnim::EaseOutSine, 0.1f, 10.0f, 0.3f, 4.99999961},
    {EaseAnim::EaseInOutSine, 0.25f, 1.0f, 2.0f, 0.0380602358},
    {EaseAnim::EaseInOutSine, 0.7f, 100.0f, 2.0f, 27.3004737},
    {EaseAnim::EaseInOutSine, 1.2f, -40.0f, 2.0f, -26.1803432},
    {EaseAnim::EaseInOutSine, 1.75f, 250.0f, 2.0f, 240.484949},
    {EaseAnim::EaseInOutSine, 0.1f, 10.0f, 0.3f, 2.49999961},
    {EaseAnim::EaseInQuad, 0.25f, 1.0f, 2.0f, 0.015625},
    {EaseAnim::EaseInQuad, 0.7f, 100.0f, 2.0f, 12.2499996},
    {EaseAnim::EaseInQuad, 1.2f, -40.0f, 2.0f, -14.4000011},
    {EaseAnim::EaseInQuad, 1.75f, 250.0f, 2.0f, 191.40625},
    {EaseAnim::EaseInQuad, 0.1f, 10.0f, 0.3f, 1.11111098},
    {EaseAnim::EaseOutQuad, 0.25f, 1.0f, 2.0f, 0.234375},
    {EaseAnim::EaseOutQuad, 0.7f, 100.0f, 2.0f, 57.7499992},
    {EaseAnim::EaseOutQuad, 1.2f, -40.0f, 2.0f, -33.6000008},
    {EaseAnim::EaseOutQuad, 1.75f, 250.0f, 2.0f, 246.09375},
    {EaseAnim::EaseOutQuad, 0.1f, 10.0f, 0.3f, 5.55555529},
    {EaseAnim::EaseInOutQuad, 0.25f, 1.0f, 2.0f, 0.03125},
    {EaseAnim::EaseInOutQuad, 0.7f, 100.0f, 2.0f, 24.4999992},
    {EaseAnim::EaseInOutQuad, 1.2f, -40.0f, 2.0f, -27.2000015},
    {EaseAnim::EaseInOutQuad, 1.75f, 250.0f, 2.0f, 242.1875},
    {EaseAnim::EaseInOutQuad, 0.1f, 10.0f, 0.3f, 2.22222196},
    {EaseAnim::EaseInCubic, 0.25f, 1.0f, 2.0f, 0.001953125},
    {EaseAnim::EaseInCubic, 0.7f, 100.0f, 2.0f, 4.28749978},
    {EaseAnim::EaseInCubic, 1.2f, -40.0f, 2.0f, -8.64000103},
    {EaseAnim::EaseInCubic, 1.75f, 250.0f, 2.0f, 167.480469},
    {EaseAnim::EaseInCubic, 0.1f, 10.0f, 0.3f, 0.370370304},
    {EaseAnim::EaseOutCubic, 0.25f, 1.0f, 2.0f, 0.330078125},
    {EaseAnim::EaseOutCubic, 0.7f, 100.0f, 2.0f, 72.5374992},
    {EaseAnim::EaseOutCubic, 1.2f, -40.0f, 2.0f, -37.4400005},
    {EaseAnim::EaseOutCubic, 1.75f, 250.0f, 2.0f, 249.511719},
    {EaseAnim::EaseOutCubic, 0.1f, 10.0f, 0.3f, 7.03703677},
    {EaseAnim::EaseInOutCubic, 0.25f, 1.0f, 2.0f, 0.0078125},
    {EaseAnim::EaseInOutCubic, 0.7f, 100.0f, 2.0f, 17.1499991},
    {EaseAnim::EaseInOutCubic, 1.2f, -40.0f, 2.0f, -29.7600018},
    {EaseAnim::EaseInOutCubic, 1.75f, 250.0f, 2.0f, 248.046875},
    {EaseAnim::EaseInOutCubic, 0.1f, 10.0f, 0.3f, 1.48148122},
    {EaseAnim::EaseInQuart, 0.25f, 1.0f, 2.0f, 0.000244140625},
    {EaseAnim::EaseInQuart, 0.7f, 100.0f, 2.0f, 1.5006249},
    {EaseAnim::EaseInQuart, 1.2f, -40.0f, 2.0f, -5.18400082},
    {EaseAnim::EaseInQuart, 1.75f, 250.0f, 2.0f, 146.54541},
    {EaseAnim::EaseInQuart, 0.1f, 10.0f, 0.3f, 0.123456761},
    {EaseAnim::EaseOutQuart, 0.25f, 1.0f, 2.0f, 0.413818359},
    {EaseAnim::EaseOutQuart, 0.7f, 100.0f, 2.0f, 82.1493743},
    {EaseAnim::EaseOutQuart, 1.2f, -40.0f, 2.0f, -38.9760002},
    {EaseAnim::EaseOutQuart, 1.75f, 250.0f, 2.0f, 249.938965},
    {EaseAnim::EaseOutQuart, 0.1f, 10.0f, 0.3f, 8.02469112},
    {EaseAnim::EaseInOutQuart, 0.25f, 1.0f, 2.0f, 0.001953125},
    {EaseAnim::EaseInOutQuart, 0.7f, 100.0f, 2.0f, 12.0049992},
    {EaseAnim::EaseInOutQuart, 1.2f, -40.0f, 2.0f, -31.808002},
    {EaseAnim::EaseInOutQuart, 1.75f, 250.0f, 2.0f, 249.511719},
    {EaseAnim::EaseInOutQuart, 0.1f, 10.0f, 0.3f, 0.987654086},
    {EaseAnim::EaseInQuint, 0.25f, 1.0f, 2.0f, 3.05175781e-05},
    {EaseAnim::EaseInQuint, 0.7f, 100.0f, 2.0f, 0.525218705},
    {EaseAnim::EaseInQuint, 1.2f, -40.0f, 2.0f, -3.11040062},
    {EaseAnim::EaseInQuint, 1.75f, 250.0f, 2.0f, 128.227234},
    {EaseAnim::EaseInQuint, 0.1f, 10.0f, 0.3f, 0.0411522511},
    {EaseAnim::EaseOutQuint, 0.25f, 1.0f, 2.0f, 0.487091064},
    {EaseAnim::EaseOutQuint, 0.7f, 100.0f, 2.0f, 88.3970932},
    {EaseAnim::EaseOutQuint, 1.2f, -40.0f, 2.0f, -39.5904001},
    {EaseAnim::EaseOutQuint, 1.75f, 250.0f, 2.0f, 249.992371},
    {EaseAnim::EaseOutQuint, 0.1f, 10.0f, 0.3f, 8.68312738},
    {EaseAnim::EaseInOutQuint, 0.25f, 1.0f, 2.0f, 0.00048828125},
    {EaseAnim::EaseInOutQuint, 0.7f, 100.0f, 2.0f, 8.40349928},
    {EaseAnim::EaseInOutQuint, 1.2f, -40.0f, 2.0f, -33.446402},
    {EaseAnim::EaseInOutQuint, 1.75f, 250.0f, 2.0f, 249.87793},
    {EaseAnim::EaseInOutQuint, 0.1f, 10.0f, 0.3f, 0.658436018},
    {EaseAnim::EaseInExpo, 0.25f, 1.0f, 2.0f, 0.00232267015},
    {EaseAnim::EaseInExpo, 0.7f, 100.0f, 2.0f, 1.10485435},
    {EaseAnim::EaseInExpo, 1.2f, -40.0f, 2.0f, -2.50000041},
    {EaseAnim::EaseInExpo, 1.75f, 250.0f, 2.0f, 105.112052},
    {EaseAnim::EaseInExpo, 0.1f, 10.0f, 0.3f, 0.0984313103},
    {EaseAnim::EaseOutExpo, 0.25f, 1.0f, 2.0f, 0.579551792},
    {EaseAnim::EaseOutExpo, 0.7f, 100.0f, 2.0f, 91.1611652},
    {EaseAnim::EaseOutExpo, 1.2f, -40.0f, 2.0f, -39.375},
    {EaseAnim::EaseOutExpo, 1.75f, 250.0f, 2.0f, 249.419332},
    {EaseAnim::EaseOutExpo, 0.1f, 10.0f, 0.3f, 9.00787412},
    {EaseAnim::EaseInOutExpo, 0.25f, 1.0f, 2.0f, 0.00276213586},
    {EaseAnim::EaseInOutExpo, 0.7f, 100.0f, 2.0f, 6.25},
    {EaseAnim::EaseInOutExpo, 1.2f, -40.0f, 2.0f, -35.0000017},
    {EaseAnim::EaseInOutExpo, 1.75f, 250.0f, 2.0f, 249.309466},
    {EaseAnim::EaseInOutExpo, 0.1f, 10.0f, 0.3f, 0.496062692},
    {EaseAnim::EaseInOutExpo, 0.15f, 8.0f, 0.3f, 4},
    {EaseAnim::EaseInOutExpo, 0.05f, 1.0f, 1.0f, 0.0009765625},
    {EaseAnim::EaseInCirc, 0.25f, 1.0f, 2.0f, 0.00784325835},
    {EaseAnim::EaseInCirc, 0.7f, 100.0f, 2.0f, 6.3250298},
    {EaseAnim::EaseInCirc, 1.2f, -40.0f, 2.0f, -8.00000072},
    {EaseAnim::EaseInCirc, 1.75f, 250.0f, 2.0f, 128.96927},
    {EaseAnim::EaseInCirc, 0.1f, 10.0f, 0.3f, 0.571909514},
    {EaseAnim::EaseOutCirc, 0.25f, 1.0f, 2.0f, 0.484122918},
    {EaseAnim::EaseOutCirc, 0.7f, 100.0f, 2.0f, 75.9934203},
    {EaseAnim::EaseOutCirc, 1.2f, -40.0f, 2.0f, -36.660606},
    {EaseAnim::EaseOutCirc, 1.75f, 250.0f, 2.0f, 248.039185},
    {EaseAnim::EaseOutCirc, 0.1f, 10.0f, 0.3f, 7.45355975},
    {EaseAnim::EaseInOutCirc, 0.25f, 1.0f, 2.0f, 0.0158770817},
    {EaseAnim::EaseInOutCirc, 0.7f, 100.0f, 2.0f, 14.2928573},
    {EaseAnim::EaseInOutCirc, 1.2f, -40.0f, 2.0f, -32.0000013},
    {EaseAnim::EaseInOutCirc, 1.75f, 250.0f, 2.0f, 246.03073},
    {EaseAnim::EaseInOutCirc, 0.1f, 10.0f, 0.3f, 1.27321986},
    {EaseAnim::EaseInOutCirc, 0.25f, 1.0f, 1.0f, 0.0669872981},
    {EaseAnim::EaseInOutCirc, 0.9f, 5.0f, 1.0f, 4.94948972},
    {EaseAnim::EaseInBack, 0.25f, 1.0f, 2.0f, -0.0213106647},
    {EaseAnim::EaseInBack, 0.7f, 100.0f, 2.0f, -9.26133101},
    {EaseAnim::EaseInBack, 1.2f, -40.0f, 2.0f, 1.16110024},
    {EaseAnim::EaseInBack, 1.75f, 250.0f, 2.0f, 126.768837},
    {EaseAnim::EaseInBack, 0.1f, 10.0f, 0.3f, -0.890059248},
    {EaseAnim::EaseOutBack, 0.25f, 1.0f, 2.0f, 0.492924653},
    {EaseAnim::EaseOutBack, 0.7f, 100.0f, 2.0f, 97.6996142},
    {EaseAnim::EaseOutBack, 1.2f, -40.0f, 2.0f, -43.9740673},
    {EaseAnim::EaseOutBack, 1.75f, 250.0f, 2.0f, 255.327666},
    {EaseAnim::EaseOutBack, 0.1f, 10.0f, 0.3f, 9.5578961},
    {EaseAnim::EaseInOutBack, 0.25f, 1.0f, 2.0f, -0.0530056898},
    {EaseAnim::EaseInOutBack, 0.7f, 100.0f, 2.0f, -1.92258529},
    {EaseAnim::EaseInOutBack, 1.2f, -40.0f, 2.0f, -36.4029708},
    {EaseAnim::EaseInOutBack, 1.75f, 250.0f, 2.0f, 263.251422},
    {EaseAnim::EaseInOutBack, 0.1f, 10.0f, 0.3f, -0.440673916},
    {EaseAnim::EaseInElastic, 0.25f, 1.0f, 2.0f, 0.99535427},
    {EaseAnim::EaseInElastic, 0.7f, 100.0f, 2.0f, 95.3591935},
    {EaseAnim::EaseInElastic, 1.2f, -40.0f, 2.0f, -39.3063605},
    {EaseAnim::EaseInElastic, 1.75f, 250.0f, 2.0f, 249.834446},
    {EaseAnim::EaseInElastic, 0.1f, 10.0f, 0.3f, 9.29016455},
    {EaseAnim::EaseInElastic, 0.01f, 1.0f, 1.0f, 0.0202803211},
    {EaseAnim::EaseOutElastic, 0.25f, 1.0f, 2.0f, 0.000662214848},
    {EaseAnim::EaseOutElastic, 0.7f, 100.0f, 2.0f, -1.11113008},
    {EaseAnim::EaseOutElastic, 1.2f, -40.0f, 2.0f, 1.30564885},
    {EaseAnim::EaseOutElastic, 1.75f, 250.0f, 2.0f, 1.16143243},
    {EaseAnim::EaseOutElastic, 0.1f, 10.0f, 0.3f, -0.163689578},
    {EaseAnim::EaseOutElastic, 0.99f, 1.0f, 1.0f, 0.979719686},
    {EaseAnim::EaseInOutElastic, 0.25f, 1.0f, 2.0f, -0.000662610298},
    {EaseAnim::EaseInOutElastic, 0.7f, 100.0f, 2.0f, 4.37733365},
    {EaseAnim::EaseInOutElastic, 1.2f, -40.0f, 2.0f, -43.0685558},
    {EaseAnim::EaseInOutElastic, 1.75f, 250.0f, 2.0f, 250.165653},
    {EaseAnim::EaseInOutElastic, 0.1f, 10.0f, 0.3f, 0.354917455},
    {EaseAnim::EaseInOutElastic, 0.45f, 1.0f, 1.0f, 0.107724886},
    {EaseAnim::EaseInOutElastic, 0.55f, 2.0f, 1.0f, 1.78455023},
    {EaseAnim::EaseOutBounce, 0.25f, 1.0f, 2.0f, 0.118164062},
    {EaseAnim::EaseOutBounce, 0.7f, 100.0f, 2.0f, 92.6406218},
    {EaseAnim::EaseOutBounce, 1.2f, -40.0f, 2.0f, -30.9000003},
    {EaseAnim::EaseOutBounce, 1.75f, 250.0f, 2.0f, 240.478504},
    {EaseAnim::EaseOutBounce, 0.1f, 10.0f, 0.3f, 8.40277678},
    {EaseAnim::EaseOutBounce, 0.3f, 1.0f, 1.0f, 0.680625054},
    {EaseAnim::EaseOutBounce, 0.6f, 1.0f, 1.0f, 0.772500006},
    {EaseAnim::EaseOutBounce, 0.8f, 1.0f, 1.0f, 0.940000012},
    {EaseAnim::EaseOutBounce, 0.95f, 1.0f, 1.0f, 0.984531254},
    {EaseAnim::EaseInBounce, 0.25f, 1.0f, 2.0f, 0.0380859841},
    {EaseAnim::EaseInBounce, 0.7f, 100.0f, 2.0f, 16.7343813},
    {EaseAnim::EaseInBounce, 1.2f, -40.0f, 2.0f, -3.59999647},
    {EaseAnim::EaseInBounce, 1.75f, 250.0f, 2.0f, 220.458984},
    {EaseAnim::EaseInBounce, 0.1f, 10.0f, 0.3f, 1.38888882},
    {EaseAnim::EaseInBounce, 0.05f, 1.0f, 1.0f, 0.0154687462},
    {EaseAnim::EaseInBounce, 0.4f, 1.0f, 1.0f, 0.227499994},
    {EaseAnim::EaseInOutBounce, 0.25f, 1.0f, 2.0f, 0.0136718471},
    {EaseAnim::EaseInOutBounce, 0.7f, 100.0f, 2.0f, 15.9687473},
    {EaseAnim::EaseInOutBounce, 1.2f, -40.0f, 2.0f, -26.0500029},
    {EaseAnim::EaseInOutBounce, 1.75f, 250.0f, 2.0f, 246.582038},
    {EaseAnim::EaseInOutBounce, 0.1f, 10.0f, 0.3f, 0.798610861},
    {EaseAnim::EaseInOutBounce, 0.2f, 1.0f, 1.0f, 0.113749997},
    {EaseAnim::EaseInOutBounce, 0.7f, 1.0f, 1.0f, 0.955000044},
};

TEST(EaseCurves, TableOfValues) {
    // Collects the curves that occur in the table, so that the count at the end can tell whether
    // one was left out.
    std::set<int> seen;
    for (const Row& r : kRows) {
        seen.insert(static_cast<int>(r.ease));
        const float got = ease(r.ease, r.t, r.c, r.d);
        // The float result is widened to double for the comparison, so nothing is lost on the way.
        // A bounce row shows the branches at work: t = 0.6, d = 1 lies in the second arc, where
        // 7.5625 * (0.6 - 0.54545)^2 + 0.75 = 0.7725.
        EXPECT_NEAR(got, r.expected, tolerance(r.c))
            << name(r.ease) << " t=" << r.t << " c=" << r.c << " d=" << r.d;
    }
    // Fails when a curve is added to the enum without rows in the table, which the loop alone
    // would not notice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Spinwell::kEaseAnimCount));
}

TEST(EaseCurves, StartAtZeroAndEndOnTheChange) {
    for (int i = 0; i < Spinwell::kEaseAnimCount; ++i) {
        const auto e = static_cast<EaseAnim>(i);
        // The changes include a negative one, since a tween may run downwards, and the durations
        // include 0.3, which has no exact binary form.
        for (float c : {1.0f, 100.0f, -7.5f}) {
            for (float d : {2.0f, 0.3f}) {
                EXPECT_NEAR(ease(e, 0.0f, c, d), 0.0, tolerance(c)) << name(e) << " c=" << c << " d=" << d;
                // EaseOutElastic is the exception: at t = d it takes its own branch and returns 0,
                // although it comes close to c just before that.
                const double end = e == EaseAnim::EaseOutElastic ? 0.0 : c;
                EXPECT_NEAR(ease(e, d, c, d), end, tolerance(c)) << name(e) << " c=" << c << " d=" << d;
            }
        }
    }
}

TEST(EaseCurves, ExactPointsTakeTheirOwnBranch) {
    // Without their equality tests these would give c * 2^-10 or similar, not the exact values.
    EXPECT_EQ(Obj::EaseInExpo(0.0f, 50.0f, 1.0f), 0.0f);
    // The plain formula would stop short here: 50 * (1 - 2^-10) is about 49.95. Exact comparison
    // is right in this test because these branches return fixed values and nothing is computed
    // that could round.
    EXPECT_EQ(Obj::EaseOutExpo(1.0f, 50.0f, 1.0f), 50.0f);
    EXPECT_EQ(Obj::EaseInOutExpo(0.0f, 50.0f, 1.0f), 0.0f);
    EXPECT_EQ(Obj::EaseInOutExpo(1.0f, 50.0f, 1.0f), 50.0f);
    EXPECT_EQ(Obj::EaseInElastic(0.0f, 50.0f, 1.0f), 0.0f);
    EXPECT_EQ(Obj::EaseOutElastic(1.0f, 50.0f, 1.0f), 0.0f);
    // The same end point with another duration: what counts is that t/d equals 1, not that t
    // itself does.
    EXPECT_EQ(Obj::EaseOutElastic(2.0f, 50.0f, 2.0f), 0.0f);
    // The midpoint gives 0 although the curve is near c/2 = 25 on both sides of it. The next line
    // reaches the same point as 1/2, so here too the fraction t/d decides.
    EXPECT_EQ(Obj::EaseInOutElastic(0.5f, 50.0f, 1.0f), 0.0f);
    EXPECT_EQ(Obj::EaseInOutElastic(1.0f, 50.0f, 2.0f), 0.0f);
}

// Shows that the zeros pinned above are isolated points. One ten-thousandth away from them the
// curves are already within 0.01 of c/2 or c, so a change that widened the special branches to a
// range would fail here.
TEST(EaseCurves, ElasticApproachesItsLimitsAroundTheExactPoints) {
    const float c = 10.0f;
    // In-out: c/2 from both sides of x = 0.5, though the point itself gives 0.
    EXPECT_NEAR(Obj::EaseInOutElastic(0.4999f, c, 1.0f), 5.0, 0.01);
    // The second half starts from the same height of 5 at which the first half ends, so only the
    // midpoint itself stands apart.
    EXPECT_NEAR(Obj::EaseInOutElastic(0.5001f, c, 1.0f), 5.0, 0.01);
    // Out: c as x nears 1.
    EXPECT_NEAR(Obj::EaseOutElastic(0.9999f, c, 1.0f), 10.0, 0.01);
}

// Back curves leave the range from 0 to c on purpose, so callers can't assume that a result lies
// between start and end. The change is positive here, which makes below 0 and above c the two
// overshoots.
TEST(EaseCurves, BackCurvesOvershoot) {
    const float c = 10.0f;
    // With x = 0.3 the curve gives 10 * 0.09 * (2.70158 * 0.3 - 1.70158), about -0.80. It stays
    // negative until x passes 1.70158/2.70158, about 0.63.
    EXPECT_LT(Obj::EaseInBack(0.3f, c, 1.0f), 0.0f);
    // The out curve mirrors the in curve: at 0.7 it gives c minus the in value at 0.3, about
    // 10.80.
    EXPECT_GT(Obj::EaseOutBack(0.7f, c, 1.0f), c);
    // The in-out form uses the larger constant 2.5949095 and halves the result. At x = 0.15 it
    // doubles x to 0.3 and gives about -0.68, and the point 0.85 mirrors that at about 10.68.
    EXPECT_LT(Obj::EaseInOutBack(0.15f, c, 1.0f), 0.0f);
    EXPECT_GT(Obj::EaseInOutBack(0.85f, c, 1.0f), c);
}

// Pins what the curves return when d is 0 and t/d has no meaning. The guarded ones return the
// plain number 1, which is neither the start nor the full change, so a caller can't use it as a
// finished position.
TEST(EaseCurves, ZeroDurationGuards) {
    for (int i = 0; i < Spinwell::kEaseAnimCount; ++i) {
        const auto e = static_cast<EaseAnim>(i);
        // These three behave differently with no duration and get their own checks below.
        if (e == EaseAnim::EaseLinear || e == EaseAnim::EaseInBounce || e == EaseAnim::EaseInOutBounce) continue;
        // A change of 0 still gives 1, which shows that the guard's result is not scaled by c.
        for (float c : {0.0f, 5.0f, -3.0f}) {
            // At t = 0 the zero duration wins over the start point: EaseInExpo gives 0 there for a
            // real duration, but 1 here.
            for (float t : {0.0f, 0.7f}) {
                EXPECT_EQ(ease(e, t, c, 0.0f), 1.0f) << name(e) << " c=" << c << " t=" << t;
            }
        }
    }
    for (float t : {0.0f, 0.7f}) {
        // The in-bounce is c minus the mirrored out-bounce, and the out-bounce returns its guard
        // value 1, so 5 - 1 = 4.
        EXPECT_EQ(Obj::EaseInBounce(t, 5.0f, 0.0f), 4.0f);       // c - 1
        // With d = 0 even t = 0 counts as the second half, which is half an out-bounce plus half
        // the change: 0.5 * 1 + 0.5 * 5 = 3. For c = -3 the same sum gives 0.5 - 1.5 = -1.
        EXPECT_EQ(Obj::EaseInOutBounce(t, 5.0f, 0.0f), 3.0f);    // 0.5 + 0.5c
        EXPECT_EQ(Obj::EaseInOutBounce(t, -3.0f, 0.0f), -1.0f);
    }
    // The linear curve has no guard: the engine never evaluates a curve of a zero-length tween.
    EXPECT_TRUE(std::isinf(Obj::EaseLinear(0.7f, 5.0f, 0.0f)));
    // Zero divided by zero is not a number, whereas 0.7 above gave infinity. It needs isnan,
    // because such a value compares unequal even to itself.
    EXPECT_TRUE(std::isnan(Obj::EaseLinear(0.0f, 5.0f, 0.0f)));
}

TEST(EaseCurves, InOutExpoHalfAndEnd) {
    // 0.3f is exactly twice 0.15f, so t/d is exactly 0.5. The two halves of the curve meet there
    // at c/2 = 4, so either branch gives the same value.
    EXPECT_EQ(Obj::EaseInOutExpo(0.15f, 8.0f, 0.3f), 4.0f);
    // At t = d the end branch returns c itself, even for a duration that has no exact binary form.
    EXPECT_EQ(Obj::EaseInOutExpo(0.3f, 8.0f, 0.3f), 8.0f);
}

TEST(EaseCurves, SelectionByStoredValue) {
    EXPECT_EQ(Obj::EaseFor(EaseAnim::EaseLinear), &Obj::EaseLinear);
    // Numbers just outside the enum, -1 below and 31 above, fall back to the linear curve, so an
    // unknown stored number still gives a callable function.
    EXPECT_EQ(Obj::EaseFor(static_cast<EaseAnim>(-1)), &Obj::EaseLinear);
    EXPECT_EQ(Obj::EaseFor(static_cast<EaseAnim>(31)), &Obj::EaseLinear);
    // The first curve after linear, one from the middle and the last one are compared by address,
    // which would reveal a selection shifted by one place.
    EXPECT_EQ(Obj::EaseFor(EaseAnim::EaseInSine), &Obj::EaseInSine);
    EXPECT_EQ(Obj::EaseFor(EaseAnim::EaseOutBack), &Obj::EaseOutBack);
    EXPECT_EQ(Obj::EaseFor(EaseAnim::EaseInOutBounce), &Obj::EaseInOutBounce);
    // A set of function addresses finds curves that share a function. An enumerator missing from
    // the selection would fall back to EaseLinear, which is already in the set, and the count
    // would come out too small.
    std::set<Obj::EaseFunction> distinct;
    for (int i = 0; i < Spinwell::kEaseAnimCount; ++i) distinct.insert(Obj::EaseFor(static_cast<EaseAnim>(i)));
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(Spinwell::kEaseAnimCount));
}

// A curve chosen by number keeps its meaning only while these values hold. Fixed points at 1, 15,
// 22, 26 and 30 catch an enumerator inserted or removed before them, and the name list at the top
// depends on the same order. New curves therefore belong after the last one.
TEST(EaseCurves, NumberingIsStable) {
    EXPECT_EQ(static_cast<int>(EaseAnim::EaseInSine), 1);
    EXPECT_EQ(static_cast<int>(EaseAnim::EaseInOutQuint), 15);
    EXPECT_EQ(static_cast<int>(EaseAnim::EaseInBack), 22);
    EXPECT_EQ(static_cast<int>(EaseAnim::EaseOutElastic), 26);
    EXPECT_EQ(static_cast<int>(EaseAnim::EaseInOutBounce), 30);
}

}  // namespace
