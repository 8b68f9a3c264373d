/*
 * Runs coroutines on behalf of components. Starting a routine wraps its frame in a shared
 * RoutineState and runs it up to its first wait; each co_await that has to wait records the reason
 * in that state, and the two resume passes test it and continue the frame through step. A nested
 * routine has a state of its own, linked to the parent that waits for it. Ending or stopping marks
 * the state and frees the frame, while compact later removes marked entries from the scheduler's
 * list. Nothing here takes a lock, so all of it has to stay on one thread.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/time_state.h"
#include "engine/core/detail/world.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

enum class WaitKind { Ready, NextFrame, GameTime, RealTime, EndOfFrame, Until, While, Async, Child, Poll };

// One started routine, which owns its coroutine frame through `handle`. A parent holds its child
// strongly and the child points back weakly, so the pair forms no ownership cycle.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    // Used for identity checks; ownerHandle tells whether the component still exists.
    Component* owner = nullptr;
    Handle<Component> ownerHandle;
    WaitKind kind = WaitKind::Ready;
    // Deadline on the game clock or the realtime clock, depending on kind.
    double until = 0.0;
    int frame = 0;
    std::uint64_t eofMark = 0;
    std::function<bool()> condition;
    AsyncOperation op;
    std::weak_ptr<RoutineState> parent;
    std::shared_ptr<RoutineState> child;
    // True while the frame is being resumed; it must not be destroyed during that time.
    bool running = false;
    bool finished = false;
    bool stopped = false;
    // True while the owner's routineCount_ includes this routine, so uncount subtracts it just
    // once.
    bool counted = false;
};

namespace {

struct Scheduler {
    std::vector<std::shared_ptr<RoutineState>> all;
    // Depth of resume passes in progress. They index into `all`, so entries may be erased only at
    // 0.
    int iterating = 0;
    std::uint64_t eofSerial = 0;
    bool eofWaiting = false;  // some routine may wait for the end of the frame
};

Scheduler& sched() {
    return detail::EngineState::slot<Scheduler>();
}

// A wait until 2.0 is over at 1.999995, so rounding in accumulated time does not cost another
// frame.
constexpr double kTimeSlack = 1e-5;

void uncount(RoutineState* r) {
    if (!r->counted) return;
    r->counted = false;
    if (r->ownerHandle.exists()) adjustRoutineCount(r->owner, -1);
}

void destroyFrame(RoutineState* r) {
    if (!r->handle) return;
    auto h = r->handle;
    // Cleared before destroy(), which runs the destructors of the routine's locals; if they lead
    // back to this state, it has no frame left to destroy a second time.
    r->handle = {};
    h.destroy();
}

void stopState(RoutineState* r);

void finish(RoutineState* r) {
    // Marked before the frame goes, so a stop issued by a local's destructor returns at once.
    r->finished = true;
    uncount(r);
    destroyFrame(r);
}

// Ends a routine early along with the child it waits for, and that child's child in turn. Repeated
// calls do nothing.
void stopState(RoutineState* r) {
    if (r->stopped || r->finished) return;
    r->stopped = true;
    uncount(r);
    if (auto c = r->child) {
        // The link is cut first, so the child does not treat this routine as a parent to wake; c
        // keeps the child alive meanwhile.
        r->child.reset();
        stopState(c.get());
    }
    if (auto p = r->parent.lock()) {
        // A parent left waiting on a stopped child carries on next routine phase.
        if (p->child.get() == r && !p->stopped) {
            p->child.reset();
            p->kind = WaitKind::Ready;
        }
    }
    // A routine that stops itself is still executing in its frame; step frees that frame once
    // resume() returns.
    if (!r->running) destroyFrame(r);
}

// Resumes r; when it ends, resumes the parent that waits on it (iteratively, not recursively).
void step(std::shared_ptr<RoutineState> r) {
    while (r) {
        if (r->stopped || r->finished) return;
        // A routine whose wait is over while its owner is gone or inactive is stopped for good,
        // not paused.
        if (!componentCanRun(r->ownerHandle.get())) {
            stopState(r.get());
            return;
        }
        r->kind = WaitKind::Ready;
        r->running = true;
        {
            CallbackScope scope;
            r->handle.resume();
        }
        r->running = false;
        if (r->stopped) {
            destroyFrame(r.get());
            return;
        }
        if (!r->handle.done()) return;
        auto parent = r->parent.lock();
        finish(r.get());
        // A running parent is still inside await_suspend, which started this child, and carries on
        // from there. Resuming it here would re-enter a coroutine that has not suspended.
        if (parent && parent->child == r && !parent->running && !parent->stopped) {
            parent->child.reset();
            // If A waits for B and B for C, the end of C resumes B, and should B end too, A
            // follows in the same call.
            r = parent;
            continue;
        }
        return;
    }
}

bool ready(RoutineState* r) {
    switch (r->kind) {
        case WaitKind::Ready: return true;
        case WaitKind::NextFrame: return Time::frameCount() > r->frame;
        case WaitKind::GameTime: return Time::timeAsDouble() + kTimeSlack >= r->until;
        case WaitKind::RealTime: return Time::realtimeSinceStartupAsDouble() + kTimeSlack >= r->until;
        // These two are not resumed by polling: resumeEndOfFrame handles the first, and step
        // resumes a parent when its child ends.
        case WaitKind::EndOfFrame:
        case WaitKind::Child: return false;
        case WaitKind::Async: return r->op.isDone();
        case WaitKind::Until:
        case WaitKind::While:
        case WaitKind::Poll: {
            try {
                CallbackScope scope;
                bool v = r->condition ? r->condition() : true;
                return r->kind == WaitKind::While ? !v : v;
            } catch (...) {
                Log::error(failureText("routine wait condition") + "; routine stopped");
                stopState(r);
                return false;
            }
        }
    }
    return false;
}

void compact() {
    auto& s = sched();
    // An outer pass is still indexing the list; it compacts when it finishes.
    if (s.iterating > 0) return;
    s.all.erase(std::remove_if(s.all.begin(), s.all.end(),
                               [](const auto& r) { return r->finished || r->stopped; }),
                s.all.end());
}

// Takes ownership of the frame h. The caller must clear its own handle afterwards, or ~Routine
// would destroy the frame a second time.
std::shared_ptr<RoutineState> makeState(Routine::Handle h, Component* owner) {
    auto st = std::make_shared<RoutineState>();
    st->handle = h;
    st->owner = owner;
    st->ownerHandle = Handle<Component>(owner);
    st->counted = true;
    adjustRoutineCount(owner, +1);
    h.promise().state = st.get();
    sched().all.push_back(st);
    return st;
}

}  // namespace

void resumeRoutines() {
    auto& s = sched();
    ++s.iterating;
    // Resumed routines may start others, which grows the list and can reallocate it. Hence the
    // index, the fixed count and the shared_ptr copy; newcomers have already run to their first
    // wait and are checked from the next pass on.
    std::size_t n = s.all.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> r = s.all[i];
        if (r->stopped || r->finished || r->running) continue;
        if (ready(r.get())) step(r);
    }
    --s.iterating;
    compact();
}

void resumeEndOfFrame() {
    auto& s = sched();
    ++s.eofSerial;
    if (!s.eofWaiting) return;
    // Cleared before the pass, so an end-of-frame wait begun during it sets the flag again for the
    // next frame.
    s.eofWaiting = false;
    ++s.iterating;
    std::size_t n = s.all.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> r = s.all[i];
        if (r->stopped || r->finished || r->running) continue;
        // A wait begun in this very pass is held back. One marked 5 runs when the serial becomes
        // 6; if it waits again at once, it is marked 6 and runs at 7.
        if (r->kind == WaitKind::EndOfFrame && r->eofMark < s.eofSerial) step(r);
    }
    --s.iterating;
    compact();
}

void resetRoutines() {
    auto& s = sched();
    // Stopping destroys routine locals, whose destructors may start new routines into the emptied
    // list. Further rounds stop those too, and the limit ends the loop if they keep coming.
    for (int round = 0; round < 8 && !s.all.empty(); ++round) {
        auto list = std::move(s.all);
        s.all.clear();
        for (auto& r : list) stopState(r.get());
    }
    s.eofSerial = 0;
}

void stopRoutinesOf(Component* c) {
    auto& s = sched();
    // Copy: stopping runs destructors of routine locals, which may start or stop others.
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& r : s.all)
        if (r->owner == c && !r->finished && !r->stopped) mine.push_back(r);
    for (auto& r : mine) stopState(r.get());
    compact();
}

}  // namespace detail

// ---- Routine ---------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    // Only a routine that was not started still has its frame here; starting it hands the frame to
    // a RoutineState.
    if (handle_) handle_.destroy();
}

// The exception ends this routine alone. After logging, the coroutine goes to its final
// suspension, and step treats that like a normal end, so a waiting parent carries on.
void Routine::promise_type::unhandled_exception() {
    std::string where = "routine";
    if (state && state->ownerHandle.exists())
        where = "routine of " + state->owner->typeName() + " on \"" + state->owner->name() + "\"";
    Log::error(failureText(where));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    state->kind = detail::WaitKind::NextFrame;
    // Ready once the frame count exceeds this: a wait begun in frame 10 ends in frame 11, even if
    // another pass runs within frame 10.
    state->frame = Time::frameCount();
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    state->kind = detail::WaitKind::GameTime;
    state->until = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    state->kind = detail::WaitKind::RealTime;
    state->until = Time::realtimeSinceStartupAsDouble() + static_cast<double>(w.seconds);
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    state->kind = detail::WaitKind::EndOfFrame;
    state->eofMark = detail::sched().eofSerial;
    detail::sched().eofWaiting = true;
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    state->kind = detail::WaitKind::Until;
    state->condition = std::move(w.condition);
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    state->kind = detail::WaitKind::While;
    state->condition = std::move(w.condition);
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(AsyncOperation op) {
    // An operation that is already done records no wait, so kind keeps the Ready that step set.
    if (op.isDone()) return {true};
    state->kind = detail::WaitKind::Async;
    state->op = op;
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
    if (!other.running()) return {true};
    state->kind = detail::WaitKind::Poll;
    // Polled, not linked as a child: several routines can wait for the same one, and stopping a
    // waiter leaves the other running.
    state->condition = [other] { return !other.running(); };
    return {};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    if (!nested.handle_) return {state, nullptr};
    // The nested routine runs under the same owner and counts as a routine of its own, so stopping
    // the component's routines reaches it as well.
    auto child = detail::makeState(nested.handle_, state->owner);
    nested.handle_ = {};
    child->parent = state->weak_from_this();
    state->kind = detail::WaitKind::Child;
    state->child = child;
    return {state, child};
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    // Run the child inline up to its first wait; carry on at once when it is already over.
    detail::step(child);
    if (child->finished || child->stopped) {
        // step leaves this link in place when the child ends here, because the parent is still
        // running. Returning false below then continues the parent without suspending it.
        if (parent->child == child) parent->child.reset();
        parent->kind = detail::WaitKind::Ready;
        return parent->stopped;  // a stopped parent suspends so the scheduler can free it
    }
    return true;
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    // An expired state counts as not running, since ended routines are dropped from the
    // scheduler's list.
    return s && !s->finished && !s->stopped;
}

void RoutineHandle::stop() const {
    if (auto s = state_.lock()) detail::stopState(s.get());
}

// A parent waiting for a nested child counts as two.
std::size_t runningRoutineCount() {
    std::size_t n = 0;
    for (auto& r : detail::sched().all)
        if (!r->finished && !r->stopped) ++n;
    return n;
}

// ---- Component routine API ---------------------------------------------------------------------------

RoutineHandle Component::startRoutine(Routine routine) {
    if (!routine.handle_) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || doomed_ || destroyed_) {
        Log::error("routine not started: \"" + name() + "\" (" + typeName() +
                   ") is inactive or being destroyed");
        return {};
    }
    auto st = detail::makeState(routine.handle_, this);
    routine.handle_ = {};
    // Runs up to the first wait, so a routine that has none is already over when its handle is
    // returned.
    detail::step(st);
    return RoutineHandle(st);
}

void Component::stopRoutine(const RoutineHandle& routine) {
    auto s = routine.state_.lock();
    // A handle to another component's routine is ignored.
    if (s && s->owner == this) detail::stopState(s.get());
}

void Component::stopAllRoutines() {
    // The count spares components without routines a walk through the whole list.
    if (routineCount_ > 0) detail::stopRoutinesOf(this);
}

namespace detail {

void adjustRoutineCount(Component* c, int delta) { c->routineCount_ += delta; }

bool componentCanRun(const Component* c) {
    return c && !c->destroyed_ && !c->doomed_ && c->gameObject_ && c->gameObject_->activeInHierarchy();
}

}  // namespace detail
}  // namespace engine

namespace engine::detail {

Component* routineOwner(const Routine::promise_type& p) { return p.state ? p.state->ownerHandle.get() : nullptr; }

// The routine must have been started, so that p.state is set. The condition is then tested in each
// resumeRoutines pass until it returns true.
void routineWaitFor(Routine::promise_type& p, std::function<bool()> condition) {
    p.state->kind = WaitKind::Poll;
    p.state->condition = std::move(condition);
}

}  // namespace engine::detail
