/*
 * Builds a delayed call and a colour fade on top of SimpleTween's 0..1 float tween, returning the
 * tween so that the caller can go on configuring it.
 */
#include "slot/toolkit/tween_ext.h"

#include <algorithm>
#include <utility>

namespace Spinwell {

SimpleTween::SimpleTweenObject& TweenExt::DelayAction(const SceneObject& obj, float delay, std::function<void()> action) {
    return SimpleTween::Value(obj, 0.0f, 1.0f, delay).AddCompleteCallBack(std::move(action));
}

SimpleTween::SimpleTweenObject& TweenExt::TweenColor(const SceneObject& obj, const Color& start, const Color& end,
                                                     float time, float delay,
                                                     std::function<void(const Color&)> onColor,
                                                     std::function<void()> completion) {
    SimpleTween::SimpleTweenObject& tween = SimpleTween::Value(obj, 0.0f, 1.0f, time).SetDelay(delay);
    // Colours are captured by value because the steps run after this call has returned and its
    // references may be gone.
    tween.SetOnUpdate([start, end, onColor = std::move(onColor)](float v) {
        if (!onColor) return;
        // Halfway, a channel going from 0.2 to 0.6 reports 0.4.
        const float k = std::clamp(v, 0.0f, 1.0f);
        onColor(Color{start.r + (end.r - start.r) * k, start.g + (end.g - start.g) * k,
                      start.b + (end.b - start.b) * k, start.a + (end.a - start.a) * k});
    });
    tween.AddCompleteCallBack(std::move(completion));
    return tween;
}

}  // namespace Spinwell
