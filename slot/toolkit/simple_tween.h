#pragma once

#include "slot/toolkit/ease_anim.h"

namespace Spinwell {

class SimpleTween {
public:
    static constexpr float PI = 3.1415927f;
    static constexpr float PId2 = 1.5707964f;

    class SimpleTweenObject {
    public:
        using EaseFunction = float (*)(float t, float c, float d);

        // The curve a stored ease value selects: 1..30 their own curve, anything else the linear one.
        static EaseFunction EaseFor(EaseAnim ease);

        static float EaseLinear(float t, float c, float d);
        static float EaseInSine(float t, float c, float d);
        static float EaseOutSine(float t, float c, float d);
        static float EaseInOutSine(float t, float c, float d);
        static float EaseInQuad(float t, float c, float d);
        static float EaseOutQuad(float t, float c, float d);
        static float EaseInOutQuad(float t, float c, float d);
        static float EaseInCubic(float t, float c, float d);
        static float EaseOutCubic(float t, float c, float d);
        static float EaseInOutCubic(float t, float c, float d);
        static float EaseInQuart(float t, float c, float d);
        static float EaseOutQuart(float t, float c, float d);
        static float EaseInOutQuart(float t, float c, float d);
        static float EaseInQuint(float t, float c, float d);
        static float EaseOutQuint(float t, float c, float d);
        static float EaseInOutQuint(float t, float c, float d);
        static float EaseInExpo(float t, float c, float d);
        static float EaseOutExpo(float t, float c, float d);
        static float EaseInOutExpo(float t, float c, float d);
        static float EaseInCirc(float t, float c, float d);
        static float EaseOutCirc(float t, float c, float d);
        static float EaseInOutCirc(float t, float c, float d);
        static float EaseInBack(float t, float c, float d);
        static float EaseOutBack(float t, float c, float d);
        static float EaseInOutBack(float t, float c, float d);
        static float EaseInElastic(float t, float c, float d);
        static float EaseOutElastic(float t, float c, float d);
        static float EaseInOutElastic(float t, float c, float d);
        static float EaseInBounce(float t, float c, float d);
        static float EaseOutBounce(float t, float c, float d);
        static float EaseInOutBounce(float t, float c, float d);
    };
};

}  // namespace Spinwell
