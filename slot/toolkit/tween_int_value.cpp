#include "slot/toolkit/tween_int_value.h"

#include <algorithm>
#include <cmath>

#include "slot/toolkit/math_zq.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

template <class T>
TweenCounter<T>::TweenCounter(SceneObject g, T initialValue, float minTime, float maxTime, bool onlyPositive,
                              UpdateAction onUpdate)
    : s_(std::make_shared<State>()) {
    s_->maxTweenTime = std::max(maxTime, 0.0f);
    s_->minTweenTime = minTime < 0.0f ? 0.0f : std::min(minTime, maxTime);
    s_->value = initialValue;
    s_->onUpdate = std::move(onUpdate);
    s_->g = std::move(g);
    s_->onlyPositive = onlyPositive;
}

template <class T>
TweenCounter<T>::~TweenCounter() {
    // The tween's callback holds the state weakly; dropping the tween too frees its slot at once.
    if (s_->tweenId != 0) {
        s_->onUpdate = nullptr;
        SimpleTween::Cancel(s_->tweenId, false);
    }
}

template <class T>
void TweenCounter<T>::Tween(T newValue, T valuePerSecond) {
    State& s = *s_;
    // Its last report leaves the shown value where the count had got to.
    SimpleTween::Cancel(s.tweenId, false);

    // Compared exactly, and the difference taken without overflow: two 32-bit values can be further
    // apart than a 32-bit integer holds, and large 64-bit ones closer than a double tells apart.
    if (newValue <= s.value && s.onlyPositive) {
        s.value = newValue;
        if (s.onUpdate) s.onUpdate(s.value);
        return;
    }
    const T rate = valuePerSecond < T{1} ? T{1} : valuePerSecond;
    float time = std::fabs(MathZq::Difference(s.value, newValue) / static_cast<float>(rate));
    if (time < s.minTweenTime) {
        time = s.minTweenTime;
    } else if (time > s.maxTweenTime) {
        time = s.maxTweenTime;
    }

    const T oldValue = s.value;
    std::weak_ptr<State> weak = s_;
    SimpleTween::SimpleTweenObject& tween = SimpleTween::Value(s.g, 0.0f, 1.0f, time);
    tween.SetOnUpdate([weak, oldValue, newValue](float v) {
        auto st = weak.lock();
        if (!st) return;
        st->value = MathZq::Lerp(oldValue, newValue, v);
        if (st->onUpdate) st->onUpdate(st->value);
    });
    s.tweenId = tween.ID();
}

template class TweenCounter<std::int32_t>;
template class TweenCounter<std::int64_t>;

}  // namespace Spinwell
