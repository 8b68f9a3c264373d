#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// The slot kit's tween engine: a pool of tween objects stepped once per frame by one host component,
// on a keep-alive object named "SimpleTween" that is made when the first tween starts.
//
// A tween belongs to a scene object (its owner; may be empty). The owner is held weakly: once a tween's
// owner has been destroyed (a scene change included) the tween never calls any of its callbacks again
// and is freed at its next step, cycled or not. Callbacks that reach other objects should capture
// engine handles to them, or make that object the owner.
class SimpleTween : public engine::Component {
public:
    SimpleTween() = default;  // made by the engine on first use
    SimpleTween(const SimpleTween&) = delete;
    SimpleTween& operator=(const SimpleTween&) = delete;

    static constexpr float PI = 3.1415927f;
    static constexpr float PId2 = 1.5707964f;

    // What a cancelled tween leaves as its current value.
    enum class CancelCondition : std::int32_t { SetStartValue = 0, SetEndValue = 1, AsIs = 2 };

    class SimpleTweenObject {
    public:
        using EaseFunction = float (*)(float t, float c, float d);
        using Action = std::function<void()>;
        using FloatAction = std::function<void(float)>;
        using Vector3Action = std::function<void(const Vector3&)>;

        enum class STT : std::int32_t { FloatTween = 0, Vector3Tween = 1, Vector3TweenMove = 2 };

        // Chained configuration; takes effect from the next step.
        SimpleTweenObject& SetEase(EaseAnim ease);
        SimpleTweenObject& SetDelay(float seconds);
        SimpleTweenObject& SetOnUpdate(FloatAction action);
        SimpleTweenObject& SetOnUpdate(Vector3Action action);
        SimpleTweenObject& AddCompleteCallBack(Action action);  // an empty action is ignored
        SimpleTweenObject& SetCycled();

        void Cancel(bool fireCompletion);
        void Cancel(bool fireCompletion, CancelCondition condition);
        void Cancel(bool fireCompletion, float value);
        void Cancel(bool fireCompletion, const Vector3& value);

        std::int32_t ID() const { return id_; }

        // One frame of this tween.
        void Step(float dt);

        SceneObject ownerObject;
        EaseAnim easeAnim = EaseAnim::EaseLinear;
        bool IsFree = false;  // read-only outside the engine: the pool tracks where free objects are
        bool IsCycled = false;
        float startValue = 0.0f, endValue = 0.0f, dValue = 0.0f, currValue = 0.0f;
        Vector3 startPosition, endPosition, dPosition, currPosition;
        float tweenTime = 0.0f, currTime = 0.0f, delay = 0.0f;
        std::vector<Action> completeCallBack;
        FloatAction UpdateCallBack;
        Vector3Action UpdateCallBackV3;
        EaseFunction EaseFunc = &EaseLinear;
        STT stt = STT::FloatTween;
        bool timeLeft = false;

        // The last ID handed out; the first tween of the process takes 2.
        static std::int32_t lastID;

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

    private:
        friend class SimpleTween;

        void build(const SceneObject& owner, STT kind);
        void restart();
        bool ownerGone() const { return tweenscene::isGone(ownerObject); }
        // Frees the tween without a word to anyone (its owner is gone); drops every callback.
        void release();
        void markFree();
        void dropCallbacks();
        void report();
        void callUpdate(float v);
        void callUpdate(const Vector3& p);
        void runCompletion();
        void cancel(bool fireCompletion, CancelCondition condition);

        std::int32_t id_ = 0;
        std::size_t index_ = 0;  // place in the pool
        bool removed_ = false;
    };

    using Pool = std::vector<std::unique_ptr<SimpleTweenObject>>;

    // The host, absent until the first tween (or once it has been destroyed).
    static SimpleTween* Instance();
    // The pool, in stepping order; empty until the host exists.
    static const Pool& tweenObjects();

    // Starting a tween: each ensures the host, then takes a pooled object. The reference stays usable
    // while the tween runs; keep its ID to reach it later.
    static SimpleTweenObject& Value(const SceneObject& obj, float start, float end, float time);
    static SimpleTweenObject& Value(const SceneObject& obj, const Vector3& start, const Vector3& end, float time);
    static SimpleTweenObject& Move(const SceneObject& obj, const Vector3& start, const Vector3& end, float time);

    static void Cancel(const SceneObject& obj, bool fireCompletion);
    static void Cancel(const SceneObject& obj, bool fireCompletion, CancelCondition condition);
    static void Cancel(const SceneObject& obj, bool fireCompletion, float value);
    static void Cancel(const SceneObject& obj, bool fireCompletion, const Vector3& value);
    static void Cancel(std::int32_t id, bool fireCompletion);
    static void Cancel(std::int32_t id, bool fireCompletion, CancelCondition condition);
    static void ForceCancel(const SceneObject& obj);
    static void ForceCancelAll();
    // Takes the tween with that ID out of the pool without any callback. Called from a callback, the
    // tween stops at once but leaves the pool only when the outermost step or cancel returns, so the
    // objects being stepped or cancelled never move under it.
    static void Remove(std::int32_t id);

    // Runs an action at the start of the host's step in a later frame than the current one.
    static void NextFrame(std::function<void()> action);

    // One frame: steps every pooled tween with the frame's delta time. The host's update calls it.
    void Step(float dt);

    std::int32_t length = 0;
    std::int32_t freeInd = -1;

protected:
    void update() override;
    void onDestroy() override;

private:
    class Dispatch;
    static SimpleTween& ensureHost();
    bool isHost() const;
    static SimpleTweenObject& take(const SceneObject& obj, SimpleTweenObject::STT kind);
    static void reindexFrom(std::size_t from);
    static void erasePooled(std::size_t at);
    template <class F>
    static void cancelMatching(const SceneObject& obj, F&& cancel);

    std::vector<std::pair<int, std::function<void()>>> nextStep_;  // frame queued in, action
};

}  // namespace Spinwell
