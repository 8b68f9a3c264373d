#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;

namespace detail {
struct TweenState;
struct SequenceState;
}  // namespace detail

// A running animation of one value over time (a screen tween), or a delayed call.
//
// Made by the Tweens factory functions and started at once; the frame loop drives it (in the
// Hooks phase of every frame). The value it starts from is read at its first update after its
// delay, so code may still place the target after making the tween. A tween counts the time of
// the frames after the one it was made in: made at game time T with duration D, it ends in the
// first frame at or after T + D (game time, or unscaled time with setIgnoreTimeScale()).
//
// A tween with a target (a transform, or the owner of a value tween or delayed call) dies
// silently, without its completion callback, once the target is destroyed. Callbacks that throw
// are logged; the tween goes on.
//
// This is a handle: copies refer to the same tween, and an empty or finished handle is safe to
// use (its setters and kill() do nothing). Main thread only.
//
//   panel->transform()->setLocalScale(Vector3::zero());
//   Tweens::scale(panel->transform(), 1.0f, 0.3f).setEase(Ease::OutBack);
//   Tweens::scale(panel->transform(), 0.0f, 0.2f).setEase(Ease::InBack).onComplete([p =
//   Handle<GameObject>(panel)] {
//       if (p) p->setActive(false);
//   });
//   Tweens::delayedCall(0.2f, [this] { relabel(); }, this).setIgnoreTimeScale();   // real time, owner-bound
//   auto seq = Tweens::sequence();
//   seq.append(Tweens::localMove(coin, gather, 0.6f)).appendCallback([] { ... });
//   // In a routine: co_await engine::waitUntil([t] { return !t.isActive(); });
class Tween {
public:
    Tween() = default;

    Tween& setEase(Ease ease, float overshoot = kBackOvershoot);
    // Waits this long before starting (in the tween's own time).
    Tween& setDelay(float seconds);
    // Runs on unscaled time, unaffected by the time scale (and by a paused game).
    Tween& setIgnoreTimeScale(bool ignore = true);
    Tween& onStart(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    // Runs once when the tween reaches its end, or is killed with completion.
    Tween& onComplete(std::function<void()> fn);

    // Stops the tween. With `complete`, it first jumps to its end value and runs its completion.
    void kill(bool complete = false);
    void complete() { kill(true); }

    // Made and neither ended nor killed (a tween waiting for its delay is active).
    bool isActive() const;
    // Reached its end (not killed before it).
    bool isComplete() const;
    bool valid() const { return state_ != nullptr; }
    // Length without the delay, and the time run so far (delay included).
    float duration() const;
    float elapsed() const;

protected:
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TweenState> state_;

    friend class Tweens;
    friend class Sequence;
};

// Tweens and callbacks placed on one timeline. Items are placed while the sequence is built (in
// the frame that made it) and run at their places; a sequence completes after its last item.
// A tween added to a sequence is driven by the sequence only.
class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything placed so far.
    Sequence& append(Tween tween);
    // Together with the item added last (at its start).
    Sequence& join(Tween tween);
    // At `time` seconds from the sequence's start.
    Sequence& insert(float time, Tween tween);
    // A pause after everything placed so far.
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float time, std::function<void()> fn);

private:
    explicit Sequence(std::shared_ptr<detail::SequenceState> state);
    detail::SequenceState* sequenceState() const;
    friend class Tweens;
};

// The screen tweens. Default ease OutQuad; game time unless setIgnoreTimeScale().
class Tweens {
public:
    // Local scale to `to`.
    static Tween scale(Transform* target, Vector3 to, float duration);
    static Tween scale(Transform* target, float to, float duration) {
        return scale(target, Vector3{to, to, to}, duration);
    }
    // World position to `to`.
    static Tween move(Transform* target, Vector3 to, float duration);
    // Local position to `to`.
    static Tween localMove(Transform* target, Vector3 to, float duration);
    // World rotation to `to` (the shorter way round), or to Euler angles in degrees.
    static Tween rotate(Transform* target, Quaternion to, float duration);
    static Tween rotate(Transform* target, Vector3 eulerDegrees, float duration);
    // Local rotation.
    static Tween localRotate(Transform* target, Quaternion to, float duration);
    static Tween localRotate(Transform* target, Vector3 eulerDegrees, float duration);
    // A number from `from` to `to`, handed to `onValue` at each update. With an owner, it dies
    // silently when the owner is destroyed, and kill(owner) reaches it.
    static Tween value(float from, float to, float duration, std::function<void(float)> onValue,
                       const Object* owner = nullptr);
    // Runs `fn` once `seconds` have passed (game time unless setIgnoreTimeScale()); with an owner,
    // it is dropped when the owner is destroyed first.
    static Tween delayedCall(float seconds, std::function<void()> fn, const Object* owner = nullptr);
    // An empty sequence to fill (with append, join, insert, ...).
    static Sequence sequence();

    // Kills every tween of `target` that is not inside a sequence; returns how many. The target of
    // a transform tween is the transform; naming its object reaches them too.
    static int kill(const Object* target, bool complete = false);
    // Kills every tween that is not inside a sequence.
    static int killAll(bool complete = false);
    static bool isTweening(const Object* target);
    // Tweens and sequences running on their own (not counting those inside sequences).
    static std::size_t activeCount();
};

}  // namespace engine
