/*
 * Keeps the settings of a coin effect as public fields, next to the calls that start it and the
 * events a listener can hook. MoveToTarget comes in two forms: the plain one takes no arguments,
 * while the longer one is given a single coin with its own target, delay, time and completion
 * callback.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui_event.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// A coin fountain: Jump throws a handful of coins from templates on ballistic arcs around this
// object; MoveToTarget pops coins up and flies them to a target.
class CoinProcAnim : public engine::Component {
public:
    // Has to be spelled out: declaring the copy constructor below stops the compiler from
    // supplying a default one.
    CoinProcAnim() = default;
    CoinProcAnim(const CoinProcAnim&) = default;

    float coinScale = 1.0f;
    int coinsCount = 5;
    float maxDelay = 1.0f;
    float gravity = 9.8f;
    float lifeTime = 4.0f;
    Vector3 V01{1.0f, 2.0f, 0.0f};
    Vector3 V02{1.0f, 2.0f, 0.0f};
    std::vector<SceneObject> coinTemplates;
    float radius = 1.0f;
    bool autoJump = false;
    float autoJumpdelay = 0.0f;

    engine::Handle<engine::Transform> target;
    float moveTime = 1.0f;
    engine::Vector2 maxOffset;
    float randomSpeed = 1.0f;
    EaseAnim ease = EaseAnim::EaseLinear;
    engine::UIEvent<> StartMoveEvent, EndMoveEvent, StartMoveEachEvent, EndMoveEachEvent;

    std::vector<SceneObject> coinsL;

    void Jump();
    void MoveToTarget();
    void MoveToTarget(const SceneObject& coin, engine::Transform* targetTransform, float delay, float time,
                      std::function<void()> completion);
    static Vector3 RandomRange(const Vector3& a, const Vector3& b);
    void MoveRandomTween(const SceneObject& coin, float speed, float driftTime);

protected:
    void start() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    engine::Routine autoJumpRoutine();
    // The coin and the callback are taken by value, so the routine holds its own copies and does
    // not depend on the caller's arguments living on.
    engine::Routine flight(SceneObject coin, float delay, float time, std::function<void()> completion);
    void spawn();
};

}  // namespace Spinwell
