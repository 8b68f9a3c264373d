#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// A number shown on screen that counts from its shown value to a new one at a given speed (win counter,
// coin balance). Each count is a linear tween on the scene object `g`; the count ends exactly on the new
// value. The counter's tweens stop reporting once the counter is destroyed.
template <class T>
class TweenCounter {
public:
    using UpdateAction = std::function<void(T)>;

    // maxTime below 0 counts as 0; a negative minTime as 0, else the smaller of the two times.
    TweenCounter(SceneObject g, T initialValue, float minTime, float maxTime, bool onlyPositive, UpdateAction onUpdate);
    ~TweenCounter();
    TweenCounter(const TweenCounter&) = delete;
    TweenCounter& operator=(const TweenCounter&) = delete;

    // Counts to newValue at valuePerSecond (at least 1), the time kept within the counter's bounds.
    // A running count stops where it got to and the new one starts from there. With onlyPositive, a
    // value that is not higher is shown at once.
    void Tween(T newValue, T valuePerSecond);

    T value() const { return s_->value; }
    std::int32_t tweenId() const { return s_->tweenId; }
    float minTweenTime() const { return s_->minTweenTime; }
    float maxTweenTime() const { return s_->maxTweenTime; }
    bool onlyPositive() const { return s_->onlyPositive; }

private:
    struct State {
        T value{};
        std::int32_t tweenId = 0;
        float maxTweenTime = 0.0f;
        float minTweenTime = 0.0f;
        UpdateAction onUpdate;
        SceneObject g;
        bool onlyPositive = false;
    };
    std::shared_ptr<State> s_;
};

class TweenIntValue : public TweenCounter<std::int32_t> {
public:
    using TweenCounter::TweenCounter;
};

class TweenLongValue : public TweenCounter<std::int64_t> {
public:
    using TweenCounter::TweenCounter;
};

extern template class TweenCounter<std::int32_t>;
extern template class TweenCounter<std::int64_t>;

}  // namespace Spinwell
