/*
 * Animates values over time. The factories build a shared state and give it to the Runner, whose
 * frame hook moves each live top-level state to its current clock time; the state then reads its
 * start value once, applies the eased mix and runs the callbacks. Tween and Sequence are handles
 * on the same state, so a change through one copy is seen by the others. A tween placed in a
 * sequence is marked nested, after which the Runner lets go of it and the sequence alone advances
 * it. Sequences must be filled before their first advance.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/detail/engine_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace detail {

namespace {

// Float noise in the frame clock must not hold a tween one frame past its end.
constexpr float kEndTolerance = 1e-5f;

// An exception from a user callback is logged and swallowed, so it neither stops the tween nor
// reaches the frame loop.
void runCallback(const std::function<void()>& fn, const char* which) {
    if (!fn) return;
    try {
        fn();
    } catch (...) {
        Log::error(failureText(std::string("tween ") + which + " callback"));
    }
}

double clockNow(bool unscaled) {
    return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

}  // namespace

// The base is usable by itself: delayedCall runs one whose capture and apply do nothing. A state
// ends once, either finished or killed, and advanceTo ignores it from then on.
struct TweenState {
    virtual ~TweenState() = default;

    Handle<Object> target;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    float overshoot = kBackOvershoot;
    bool unscaled = false;
    double startTime = 0.0;  // clock time the tween was made at (top-level tweens)
    float elapsed = 0.0f;    // last time advanced to, delay included
    bool started = false;    // start value read
    bool touched = false;    // advanced at least once
    bool finished = false;
    bool killed = false;
    bool nested = false;  // driven by a sequence
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    bool alive() const { return !finished && !killed; }
    // A tween made without a target has a handle that was never set and does not count as gone.
    bool targetGone() const { return target.wasSet() && !target.exists(); }
    virtual float length() const { return delay + duration; }
    // Only marks the state; the value stays where it is and onComplete does not run. The Runner
    // removes it at the end of a pass.
    virtual void kill() { killed = true; }

    // Reads the start value from the target (nullptr for tweens without one).
    virtual void capture(Object* obj) { (void)obj; }
    // Sets the value for the eased share (0 start, 1 end; may leave 0..1).
    virtual void apply(Object* obj, float eased) {
        (void)obj;
        (void)eased;
    }

    // Moves the tween to time `t` of its own clock (0 = made; the delay comes first).
    virtual void advanceTo(float t) {
        if (!alive()) return;
        // Set even while the delay is still running, so from the first advance the delay is fixed
        // and the tween can no longer join a sequence.
        touched = true;
        elapsed = t;
        // A destroyed target ends the tween silently, without onComplete, before any accessor can
        // be called on it.
        if (targetGone()) {
            killed = true;
            return;
        }
        if (t < delay) return;
        if (!started) {
            // Set before the callback, so a kill(true) from onStart runs on to the end without
            // entering this block again.
            started = true;
            capture(target.get());
            runCallback(onStart, "start");
            // onStart may have killed or completed the tween, or destroyed its target, so both are
            // tested again before applying.
            if (!alive()) return;
            if (targetGone()) {
                killed = true;
                return;
            }
        }
        float local = std::min(t - delay, duration);
        bool atEnd = local >= duration - kEndTolerance;
        // At the end the share is exactly 1, whatever the rounding: with duration 0.3, a local
        // time of 0.299995 already counts as the end. A zero duration also takes this path and
        // avoids the division.
        float share = (duration > 0.0f && !atEnd) ? local / duration : 1.0f;
        apply(target.get(), evaluateEase(ease, share, overshoot));
        runCallback(onUpdate, "update");
        if (atEnd && alive()) {
            // Marked before the callback, so onComplete sees isComplete() as true and a kill()
            // from it does nothing.
            finished = true;
            runCallback(onComplete, "completion");
        }
    }

    // The huge time skips any delay left. A tween that has not begun still captures its start
    // value and runs onStart, onUpdate and onComplete on the way.
    void finishNow() { advanceTo(std::numeric_limits<float>::max()); }
};

template <class V>
struct PropertyTween final : TweenState {
    std::function<V(Object*)> get;
    std::function<void(Object*, V)> set;
    std::function<V(V, V, float)> mix;
    V from{};
    V to{};

    void capture(Object* obj) override {
        // Runs at the first advance past the delay, not at creation, so a second move in a
        // sequence starts from where the first one ended. Without a getter, `from` keeps the value
        // it was given.
        if (get) from = get(obj);
    }
    void apply(Object* obj, float eased) override {
        if (set) set(obj, mix(from, to, eased));
    }
};

struct SequenceState final : TweenState {
    struct Item {
        float start = 0.0f;
        std::shared_ptr<TweenState> tween;  // or:
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    float end = 0.0f;        // where append() places the next item
    float lastStart = 0.0f;  // where join() places the next item
    // Starting below 0 lets the first update stop at time 0, so items placed there begin at their
    // own start.
    float reached = -1.0f;   // timeline time of the last update

    SequenceState() { ease = Ease::Linear; }

    // Worked out anew on each call, because a placed tween's handle can still change its delay
    // until it first runs.
    float totalDuration() const {
        float d = end;
        for (const auto& item : items) {
            float itemEnd = item.start + (item.tween ? item.tween->length() : 0.0f);
            d = std::max(d, itemEnd);
        }
        return d;
    }
    float length() const override { return delay + totalDuration(); }

    // The children are held by the sequence and no longer run by the Runner, so they are killed
    // along with it and their handles stop reporting active.
    void kill() override {
        killed = true;
        for (auto& item : items)
            if (item.tween) item.tween->kill();
    }

    bool canPlace(const std::shared_ptr<TweenState>& child) const {
        if (touched) {
            Log::warning("tween sequence: items can only be added before the sequence starts");
            return false;
        }
        if (!child) return false;
        // A child must be unused: one state driven from two places would be moved by two different
        // clocks. Adding a sequence to itself would make length() recurse without end.
        if (child.get() == this || child->nested || child->touched || !child->alive()) {
            Log::warning("tween sequence: a tween that already runs (or sits in a sequence) cannot be added");
            return false;
        }
        return true;
    }

    void place(float at, std::shared_ptr<TweenState> child) {
        // From here the Runner skips the child and drops it at its next pass; this sequence keeps
        // it alive through the shared pointer.
        child->nested = true;
        lastStart = at;
        end = std::max(end, at + child->length());
        items.push_back(Item{at, std::move(child), {}, false});
    }

    void advanceTo(float t) override {
        if (!alive()) return;
        if (!touched) {
            // Sorted once, at the first advance, since canPlace and the callback methods refuse
            // items after that. The stable sort keeps items with equal start times in the order
            // they were added.
            std::stable_sort(items.begin(), items.end(),
                             [](const Item& a, const Item& b) { return a.start < b.start; });
        }
        touched = true;
        elapsed = t;
        // A sequence does not check a target; each child checks its own when it is advanced.
        if (t < delay) return;
        duration = totalDuration();
        if (!started) {
            started = true;
            runCallback(onStart, "start");
            if (!alive()) return;
        }
        float local = std::min(t - delay, duration);
        bool atEnd = local >= duration - kEndTolerance;
        if (atEnd) local = duration;
        // Walk the timeline from the last time reached through every item's start and end on the
        // way, so one long frame still runs the items' callbacks in the order of their times.
        std::vector<float> stops;
        for (const auto& item : items) {
            float itemEnd = item.start + (item.tween ? item.tween->length() : 0.0f);
            // The current time is left out here because it is added last. For A over 0..1, a
            // callback at 1 and B over 1..2, a frame going from 0.9 to 1.2 stops at 1 and then
            // 1.2: A finishes, the callback fires, B starts, and then B moves to 0.2.
            for (float at : {item.start, itemEnd})
                if (at > reached && at < local) stops.push_back(at);
        }
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        stops.push_back(local);
        for (float stop : stops) {
            // Index loop: a callback may not add items (the sequence has started), but it may kill us.
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!alive()) return;
                Item& item = items[i];
                // Items are sorted by start, so nothing after this one has begun either.
                if (item.start > stop + kEndTolerance) break;
                if (item.tween) {
                    // The child's own clock starts at its place on the timeline. Children already
                    // finished return at once.
                    item.tween->advanceTo(stop - item.start);
                } else if (!item.fired) {
                    // Marked before the call, because the item is visited again at every later
                    // stop and update.
                    item.fired = true;
                    runCallback(item.callback, "sequence");
                }
            }
        }
        reached = local;
        if (!alive()) return;
        runCallback(onUpdate, "update");
        if (atEnd && alive()) {
            finished = true;
            runCallback(onComplete, "completion");
        }
    }
};

namespace {

// Drives the top-level tweens from a frame hook, made on first use and kept for the process.
struct Runner {
    std::vector<std::shared_ptr<TweenState>> active;
    std::vector<std::shared_ptr<TweenState>> added;  // made while a pass runs
    bool passing = false;
    FrameHook hook;

    // The engine was torn down and started again (the "tweens" reset hook): nothing of the old world survives.
    void drop() {
        active.clear();
        added.clear();
    }

    void add(const std::shared_ptr<TweenState>& s) {
        // Also makes a new hook when the old one is no longer active; drop() leaves the hook as it
        // is.
        if (!hook.active()) hook = FrameHook("tweens", [this] { pass(); });
        s->startTime = clockNow(s->unscaled);
        (passing ? added : active).push_back(s);
    }

    void pass() {
        passing = true;
        for (std::size_t i = 0; i < active.size(); ++i) {
            // The copy keeps the state alive while its callbacks run, even if the list is cleared
            // under it. The index loop reads the list's size afresh for the same reason.
            std::shared_ptr<TweenState> s = active[i];
            if (!s->alive() || s->nested) continue;
            // Time is measured from the start, not summed frame by frame, so rounding errors do
            // not add up.
            double t = clockNow(s->unscaled) - s->startTime;
            try {
                CallbackScope scope;
                s->advanceTo(static_cast<float>(std::max(0.0, t)));
            } catch (...) {
                Log::error(failureText("tween") + "; stopped");
                // An exception from a getter or setter lands here and ends just this tween; the
                // others go on.
                s->kill();
            }
        }
        passing = false;
        // Removal waits until the loop is over so that the indexes stay valid. Nested tweens leave
        // the list here, still alive in their sequence.
        std::erase_if(active, [](const std::shared_ptr<TweenState>& s) { return !s->alive() || s->nested; });
        active.insert(active.end(), added.begin(), added.end());
        added.clear();
    }

    // Returns a copy, so callers can run callbacks that add tweens while they walk the result.
    std::vector<std::shared_ptr<TweenState>> topLevel() {
        std::vector<std::shared_ptr<TweenState>> all;
        for (const auto* list : {&active, &added})
            for (const auto& s : *list)
                if (s->alive() && !s->nested) all.push_back(s);
        return all;
    }
};

Runner& runner() {
    // Kept by the engine's owner, never destroyed: frame hooks and tween callbacks may still run
    // during static teardown.
    static Runner& r = [] () -> Runner& {
        auto& made = EngineState::slot<Runner>();
        // The lambda runs once, so the reset hook is joined a single time.
        ResetHooks::join("tweens", [&made] { made.drop(); });
        return made;
    }();
    return r;
}

template <class V>
std::shared_ptr<PropertyTween<V>> makeProperty(Object* target, V to, float duration) {
    // Does not register the tween: the caller first fills in the accessors and `mix`, then hands
    // it to the Runner. A negative duration becomes 0, which ends at the first advance.
    auto s = std::make_shared<PropertyTween<V>>();
    s->target = Handle<Object>(target);
    s->to = to;
    s->duration = std::max(0.0f, duration);
    return s;
}

Vector3 mixVector(Vector3 a, Vector3 b, float t) {
    // Unclamped, because the back and elastic curves leave 0..1; a clamped mix would cut their
    // overshoot off.
    return Vector3::LerpUnclamped(a, b, t);
}
Quaternion mixRotation(Quaternion a, Quaternion b, float t) {
    return Quaternion::SlerpUnclamped(a, b, t);
}
float mixFloat(float a, float b, float t) {
    // From 10 to 20, a share of 1.1 gives 21.
    return a + (b - a) * t;
}

// A tween of one property of a transform, read and written through its accessors.
template <class V>
std::shared_ptr<PropertyTween<V>> transformTween(Transform* target, V to, float duration,
                                                 V (Transform::*get)() const, void (Transform::*set)(V),
                                                 V (*mix)(V, V, float)) {
    auto s = makeProperty<V>(target, to, duration);
    // The downcast holds because the target stored above came in as a Transform pointer.
    s->get = [get](Object* o) { return (static_cast<Transform*>(o)->*get)(); };
    s->set = [set](Object* o, V v) { (static_cast<Transform*>(o)->*set)(v); };
    s->mix = mix;
    runner().add(s);
    return s;
}

// A tween belongs to `target` when it animates it, or, for an object, its transform.
bool belongsTo(const TweenState& s, const Object* target) {
    // Sequences have no target of their own, so searches by target pass over them and, as
    // topLevel() leaves out nested tweens, over their children.
    if (!s.target.wasSet()) return false;
    const Object* t = s.target.get();
    if (!t) return false;
    if (t == target) return true;
    auto* g = dynamic_cast<const GameObject*>(target);
    return g && t == g->transform();
}

// Kills (or completes) the top-level tweens that `which` picks; returns how many.
template <class Pick>
int killWhere(const Pick& which, bool complete) {
    int n = 0;
    for (auto& s : runner().topLevel()) {
        // Tested again because completing an earlier tween may have run a callback that ended this
        // one.
        if (!s->alive() || !which(*s)) continue;
        ++n;
        if (complete)
            s->finishNow();
        else
            s->kill();
    }
    return n;
}

Tween missingTarget(const char* what) {
    Log::warning(std::string("tween ") + what + ": no target; nothing to animate");
    // The empty handle makes every chained setter a no-op, so callers need not test the result.
    return {};
}

}  // namespace
}  // namespace detail

// ---- Tween handle --------------------------------------------------------------------------------

Tween& Tween::setEase(Ease ease, float overshoot) {
    // Takes effect at the next advance, also on a running tween, whose value may then jump to the
    // new curve.
    if (state_) {
        state_->ease = ease;
        state_->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (state_ && !state_->touched) state_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (state_ && state_->unscaled != ignore) {
        // Keep the time already run when the clock changes.
        double ran = detail::clockNow(state_->unscaled) - state_->startTime;
        state_->unscaled = ignore;
        state_->startTime = detail::clockNow(ignore) - ran;
    }
    return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
    // Replaces the earlier callback; there is one of each kind per tween. The same holds for
    // onUpdate and onComplete.
    if (state_) state_->onStart = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (state_) state_->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (state_) state_->onComplete = std::move(fn);
    return *this;
}

void Tween::kill(bool complete) {
    if (!state_ || !state_->alive()) return;
    if (complete)
        state_->finishNow();
    else
        state_->kill();
}

bool Tween::isActive() const {
    return state_ && state_->alive();
}
bool Tween::isComplete() const {
    return state_ && state_->finished;
}
float Tween::duration() const {
    if (!state_) return 0.0f;
    // Goes through the virtual length(), so a sequence reports its full timeline even before its
    // first advance.
    return state_->length() - state_->delay;
}
float Tween::elapsed() const {
    return state_ ? state_->elapsed : 0.0f;
}

// ---- Sequence ------------------------------------------------------------------------------------

Sequence::Sequence(std::shared_ptr<detail::SequenceState> state) : Tween(std::move(state)) {}

detail::SequenceState* Sequence::sequenceState() const {
    // Valid because the constructor accepts nothing but a SequenceState.
    return static_cast<detail::SequenceState*>(state_.get());
}

Sequence& Sequence::append(Tween tween) {
    // After a 1 second and a 0.5 second tween, the next one is placed at 1.5.
    if (auto* s = sequenceState(); s && s->canPlace(tween.state_)) s->place(s->totalDuration(), tween.state_);
    return *this;
}

Sequence& Sequence::join(Tween tween) {
    // Starts with the tween placed last, or at 0 when there is none. Callbacks and intervals do
    // not move that point.
    if (auto* s = sequenceState(); s && s->canPlace(tween.state_)) s->place(s->lastStart, tween.state_);
    return *this;
}

Sequence& Sequence::insert(float time, Tween tween) {
    if (auto* s = sequenceState(); s && s->canPlace(tween.state_))
        s->place(std::max(0.0f, time), tween.state_);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    auto* s = sequenceState();
    if (!s) return *this;
    if (s->touched) {
        Log::warning("tween sequence: items can only be added before the sequence starts");
        return *this;
    }
    // The gap is no item, just a later `end`: after a 1 second tween, an interval of 0.5 puts the
    // next append at 1.5.
    s->end = s->totalDuration() + std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    auto* s = sequenceState();
    if (s) insertCallback(s->totalDuration(), std::move(fn));
    return *this;
}

Sequence& Sequence::insertCallback(float time, std::function<void()> fn) {
    auto* s = sequenceState();
    if (!s) return *this;
    if (s->touched) {
        Log::warning("tween sequence: items can only be added before the sequence starts");
        return *this;
    }
    time = std::max(0.0f, time);
    // A callback past the end lengthens the sequence: one at 3 in a 2 second timeline makes it
    // last 3.
    s->end = std::max(s->end, time);
    s->items.push_back(detail::SequenceState::Item{time, nullptr, std::move(fn), false});
    return *this;
}

// ---- factories -----------------------------------------------------------------------------------

Tween Tweens::scale(Transform* target, Vector3 to, float duration) {
    if (!target) return detail::missingTarget("scale");
    return Tween(detail::transformTween(target, to, duration, &Transform::localScale,
                                        &Transform::setLocalScale, detail::mixVector));
}

Tween Tweens::move(Transform* target, Vector3 to, float duration) {
    if (!target) return detail::missingTarget("move");
    return Tween(detail::transformTween(target, to, duration, &Transform::position, &Transform::setPosition,
                                        detail::mixVector));
}

Tween Tweens::localMove(Transform* target, Vector3 to, float duration) {
    if (!target) return detail::missingTarget("local move");
    return Tween(detail::transformTween(target, to, duration, &Transform::localPosition,
                                        &Transform::setLocalPosition, detail::mixVector));
}

Tween Tweens::rotate(Transform* target, Quaternion to, float duration) {
    if (!target) return detail::missingTarget("rotate");
    return Tween(detail::transformTween(target, to, duration, &Transform::rotation, &Transform::setRotation,
                                        detail::mixRotation));
}

Tween Tweens::rotate(Transform* target, Vector3 eulerDegrees, float duration) {
    // The overload called here checks for a null target.
    return rotate(target, Quaternion::Euler(eulerDegrees), duration);
}

Tween Tweens::localRotate(Transform* target, Quaternion to, float duration) {
    if (!target) return detail::missingTarget("local rotate");
    return Tween(detail::transformTween(target, to, duration, &Transform::localRotation,
                                        &Transform::setLocalRotation, detail::mixRotation));
}

Tween Tweens::localRotate(Transform* target, Vector3 eulerDegrees, float duration) {
    return localRotate(target, Quaternion::Euler(eulerDegrees), duration);
}

Tween Tweens::value(float from, float to, float duration, std::function<void(float)> onValue,
                    const Object* owner) {
    // The owner is not animated; it only ties the tween's life to an object and lets it be found
    // by target. The const_cast is needed because the handle takes a non-const pointer.
    auto s = detail::makeProperty<float>(const_cast<Object*>(owner), to, duration);
    s->from = from;
    if (onValue) s->set = [fn = std::move(onValue)](Object*, float v) { fn(v); };
    s->mix = detail::mixFloat;
    detail::runner().add(s);
    return Tween(s);
}

Tween Tweens::delayedCall(float seconds, std::function<void()> fn, const Object* owner) {
    auto s = std::make_shared<detail::TweenState>();
    s->target = Handle<Object>(const_cast<Object*>(owner));
    // The wait is stored as the duration, so a later setDelay() adds to it.
    s->duration = std::max(0.0f, seconds);
    s->ease = Ease::Linear;
    // `fn` takes the completion slot: onComplete() on the returned handle would replace it,
    // kill(true) runs it at once, and it does not run if the owner is destroyed first.
    s->onComplete = std::move(fn);
    detail::runner().add(s);
    return Tween(s);
}

Sequence Tweens::sequence() {
    auto s = std::make_shared<detail::SequenceState>();
    // Registered at once, so its items have to be added before the first pass that reaches it; an
    // empty one finishes there.
    detail::runner().add(s);
    return Sequence(s);
}

int Tweens::kill(const Object* target, bool complete) {
    // A null target picks nothing; stopping everything is left to killAll.
    if (!target) return 0;
    return detail::killWhere([target](const detail::TweenState& s) { return detail::belongsTo(s, target); },
                             complete);
}

int Tweens::killAll(bool complete) {
    return detail::killWhere([](const detail::TweenState&) { return true; }, complete);
}

bool Tweens::isTweening(const Object* target) {
    if (!target) return false;
    for (auto& s : detail::runner().topLevel())
        if (s->alive() && detail::belongsTo(*s, target)) return true;
    return false;
}

std::size_t Tweens::activeCount() {
    // A sequence counts as one, whatever it holds.
    return detail::runner().topLevel().size();
}

}  // namespace engine
