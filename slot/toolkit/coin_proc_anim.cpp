/*
 * Creates bursts of coins under this object and moves them in one of two ways: Jump throws them on
 * falling arcs, and MoveToTarget pops them up and sends them one after another to a target. Both
 * refill coinsL through spawn, then give each coin its own routine or tweens, whose completion
 * destroys it. Those callbacks hold their own SceneObject, so they do not depend on coinsL, which
 * the next burst empties.
 */
#include "slot/toolkit/coin_proc_anim.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/tween_ext.h"

namespace Spinwell {

void CoinProcAnim::remapReferences(const engine::Remap& remap) { remap(target); }

void CoinProcAnim::start() {
    if (autoJump) startRoutine(autoJumpRoutine());
}

engine::Routine CoinProcAnim::autoJumpRoutine() {
    co_await engine::waitSeconds(autoJumpdelay);
    Jump();
}

Vector3 CoinProcAnim::RandomRange(const Vector3& a, const Vector3& b) {
    return {engine::Random::range(a.x, b.x), engine::Random::range(a.y, b.y), engine::Random::range(a.z, b.z)};
}

// Takes the templates in turn: 5 coins from 2 templates use 0, 1, 0, 1, 0. An empty template slot
// is skipped, giving fewer coins than coinsCount. The list itself must not be empty because of the
// modulo, which both callers check first.
void CoinProcAnim::spawn() {
    coinsL.clear();
    for (int i = 0; i < coinsCount; ++i) {
        const SceneObject& t = coinTemplates[static_cast<std::size_t>(i) % coinTemplates.size()];
        if (!t) continue;
        engine::GameObject* coin = engine::instantiate(t.get(), transform(), false);
        if (coin) coin->setActive(true);
        coinsL.emplace_back(coin);
    }
}

void CoinProcAnim::Jump() {
    engine::Log::info("jump");
    if (coinTemplates.empty()) return;
    spawn();
    for (const SceneObject& coin : coinsL) {
        engine::Transform* t = coin->transform();
        t->setLocalPosition(RandomRange({-radius, -radius, 0.0f}, {radius, radius, 0.0f}));
        t->setLocalEulerAngles(RandomRange({0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 30.0f}));
        t->setLocalScale(t->localScale() * coinScale);
        const float delay = engine::Random::range(0.0f, maxDelay);
        startRoutine(flight(coin, delay, lifeTime, [coin] {
            if (coin) engine::destroy(coin.get());
        }));
    }
}

// The coin is passed by value because the routine outlives the call. If the coin is destroyed
// early, the loop runs on without moving it and still calls `completion`.
engine::Routine CoinProcAnim::flight(SceneObject coin, float delay, float time, std::function<void()> completion) {
    co_await engine::waitSeconds(delay);
    const Vector3 a{0.0f, -gravity, 0.0f};
    const Vector3 u = RandomRange(V01, V02);
    const Vector3 q = coin ? coin->transform()->localPosition() : Vector3();
    float t = 0.0f;
    while (true) {
        if (t >= time) {
            if (completion) completion();
            co_return;
        }
        t += engine::Time::deltaTime();
        // Computed from the start point and total time, so frame steps add up no error. With
        // gravity 10 and an upward speed of 5, the coin is back at its starting height at t = 1.
        if (coin) coin->transform()->setLocalPosition(q + u * t + a * (t * t / 2.0f));
        co_await engine::endOfFrame();
    }
}

void CoinProcAnim::MoveToTarget() {
    engine::Log::info("Move to target");
    if (!target || coinTemplates.empty()) return;
    spawn();
    // One running delay times the whole burst. With 3 coins and a start of 0, they pop up at 0,
    // 0.03 and 0.06 and leave at 0.19, 0.34 and 0.49. EndMoveEvent comes at 0.54, timed from the
    // departures; arrivals are reported by EndMoveEachEvent.
    float d = engine::Random::range(0.0f, maxDelay);
    StartMoveEvent.invoke();
    for (const SceneObject& coin : coinsL) {
        engine::Transform* t = coin->transform();
        t->setLocalPosition(RandomRange({-maxOffset.x, 0.0f, 0.0f}, {maxOffset.x, maxOffset.y, 0.0f}));
        // The full size has to be read before the scale is set to zero, which keeps the coin
        // unseen until its delayed pop.
        const Vector3 s = t->localScale() * coinScale;
        t->setLocalScale(Vector3());
        SimpleTween::Value(coin, Vector3(), s * 1.2f, 0.1f)
            .SetDelay(d)
            .SetEase(EaseAnim::EaseOutBounce)
            .SetOnUpdate([coin](const Vector3& v) {
                if (coin) coin->transform()->setLocalScale(v);
            });
        MoveRandomTween(coin, randomSpeed, 10.0f);
        d += 0.03f;
    }
    for (const SceneObject& coin : coinsL) {
        MoveToTarget(coin, target.get(), d + 0.1f, moveTime, [coin] {
            if (coin) engine::destroy(coin.get());
        });
        d += 0.15f;
    }
    engine::Handle<CoinProcAnim> me(this);
    TweenExt::DelayAction(SceneObject(gameObject()), d, [me] {
        if (me) me->EndMoveEvent.invoke();
    });
}

// Both end points are read at the call, not when the delay ends, so a target that moves later is
// not followed. Without a coin or target it returns with no event and no `completion`.
void CoinProcAnim::MoveToTarget(const SceneObject& coin, engine::Transform* targetTransform, float delay, float time,
                                std::function<void()> completion) {
    if (!coin || !targetTransform) return;
    engine::Handle<CoinProcAnim> me(this);
    TweenExt::DelayAction(SceneObject(gameObject()), delay, [me] {
        if (me) me->StartMoveEachEvent.invoke();
    });
    SimpleTween::Move(coin, coin->transform()->position(), targetTransform->position(), time)
        .SetDelay(delay)
        .SetEase(ease)
        .AddCompleteCallBack([me, completion = std::move(completion)] {
            // The event comes before `completion`, so listeners run while the coin still exists.
            // `completion` runs even if this component is gone, so the coin is still destroyed.
            if (me) me->EndMoveEachEvent.invoke();
            if (completion) completion();
        });
}

void CoinProcAnim::MoveRandomTween(const SceneObject& coin, float speed, float driftTime) {
    const float dir = engine::Random::range(0, 2) == 0 ? -1.0f : 1.0f;
    // The tween's value runs 0..1 and never reaches half the drift time: only the outward step runs,
    // once per frame.
    SimpleTween::Value(coin, 0.0f, 1.0f, driftTime).SetOnUpdate([coin, speed, dir, driftTime](float v) {
        if (!coin) return;
        engine::Transform* t = coin->transform();
        // `speed` is a distance per update, not per second: 2 moves the coin by (2, 2) or (-2, -2)
        // each time, depending on `dir`.
        const Vector3 step{speed * dir, speed * dir, 0.0f};
        t->setLocalPosition(driftTime / 2.0f > v ? t->localPosition() + step : t->localPosition() - step);
    });
}

}  // namespace Spinwell
