#pragma once

#include <functional>

#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

class TweenExt {
public:
    // Runs the action after the delay, as the completion of a 0..1 float tween on `obj` lasting the
    // delay; cancelling that object's tweens without completion drops the action too.
    static SimpleTween::SimpleTweenObject& DelayAction(const SceneObject& obj, float delay, std::function<void()> action);

    // A 0..1 float tween over `time` after `delay`; each step reports start + (end - start) * v per
    // channel (v clamped to 0..1). The completion action is added to the tween.
    static SimpleTween::SimpleTweenObject& TweenColor(const SceneObject& obj, const Color& start, const Color& end,
                                                      float time, float delay, std::function<void(const Color&)> onColor,
                                                      std::function<void()> completion);
};

}  // namespace Spinwell
