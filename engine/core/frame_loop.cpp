/*
 * Keeps the engine's clock, delayed calls and per-frame pumps, and runs a frame as a fixed series
 * of phases. runFrame advances the clock once, then walks the phases, so a time scale changed by a
 * callback first shows in the next frame's delta. All state sits in EngineState slots behind small
 * accessors. Timers and pumps are called one by one under a catch, so one that throws is logged
 * and the others still run. A reset is refused inside a frame or callback; otherwise it takes
 * scenes down first, then clears the rest, then runs the reset hooks.
 */
#include "engine/core/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/scene_access.h"
#include "engine/core/detail/time_state.h"
#include "engine/core/detail/world.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/time.h"

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

// time adds up the capped and scaled deltas, unscaledTime the raw ones, so the two drift apart
// once a cap or scale applies. virtualNow and origin serve only the realtime query.
struct TimeState {
    bool virtualClock = false;
    double virtualNow = 0.0;
    SteadyClock::time_point origin = SteadyClock::now();
    double time = 0.0;
    double unscaledTime = 0.0;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    // Infinity means no cap until setMaximumDeltaTime is called.
    float maxDelta = std::numeric_limits<float>::infinity();
    int frames = 0;
    bool inFrame = false;
    FramePhase phase = FramePhase::Idle;
};

TimeState& ts() { return detail::EngineState::slot<TimeState>(); }

// due is a point on the clock that mode picks, not a remaining delay.
struct Timer {
    TimerId id;
    double due;
    TimeMode mode;
    std::function<void()> fn;
    bool cancelled = false;
};

struct Timers {
    std::vector<Timer> list;
    std::vector<Timer> running;  // due this frame, being called: a cancel still reaches them
    // Starts at 1 because 0 means "no timer": callAfter returns it for an empty function and
    // cancelCall ignores it.
    TimerId next = 1;
};

Timers& timers() { return detail::EngineState::slot<Timers>(); }

// Held by shared_ptr so that a pump which unregisters itself stays alive until its call returns;
// removed tells a walk already under way to skip it.
struct Hook {
    std::uint64_t id;
    std::string name;
    std::function<void()> pump;
    bool removed = false;
};

struct Hooks {
    std::vector<std::shared_ptr<Hook>> list;
    std::uint64_t next = 1;
};

// Kept by the engine's owner, never destroyed: a FrameHook held by a static object may unregister
// during static teardown.
Hooks& hooks() { return detail::EngineState::slot<Hooks>(); }

struct CallbackDepth {
    int depth = 0;
};

int& callbackDepth() { return detail::EngineState::slot<CallbackDepth>().depth; }

struct ResetCount {
    std::uint64_t count = 0;
};

std::uint64_t& resets() { return detail::EngineState::slot<ResetCount>().count; }

// Tolerance for "at least N seconds later": frame lengths summed in double drift by far less.
constexpr double kTimeSlack = 1e-5;

void runTimers() {
    auto& t = timers();
    if (t.list.empty()) return;
    // Timers still waiting stay in front, due ones move to the back. With the slack, a call due at
    // 0.5 runs at time 0.499995, since 0.500005 is no longer below 0.5.
    auto it = std::stable_partition(t.list.begin(), t.list.end(), [](const Timer& x) {
        double now = x.mode == TimeMode::Scaled ? ts().time : ts().unscaledTime;
        return now + kTimeSlack < x.due;
    });
    // Due timers leave the list before any is called, because a callback may use callAfter and
    // grow it. Such a new timer waits for the next frame at the earliest, even with a delay of 0.
    t.running.clear();
    for (auto i = it; i != t.list.end(); ++i) t.running.push_back(std::move(*i));
    t.list.erase(it, t.list.end());
    // After a long frame, calls due at 2.0 and 1.5 run as 1.5, then 2.0; equal due times keep the
    // order they were registered in.
    std::stable_sort(t.running.begin(), t.running.end(),
                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // Index loop over the member list: an earlier call may cancel a later one of the same frame.
    for (std::size_t i = 0; i < t.running.size(); ++i) {
        if (t.running[i].cancelled) continue;
        // Moved into a local so that whatever the function captured is released right after its
        // own call.
        std::function<void()> fn = std::move(t.running[i].fn);
        try {
            fn();
        } catch (...) {
            Log::error(failureText("delayed call"));
        }
    }
    t.running.clear();
}

void runHooks() {
    // Walks a copy, since a pump may add or remove hooks. One added now first runs next frame; one
    // removed now is skipped through its flag.
    auto snapshot = hooks().list;
    for (auto& h : snapshot) {
        if (h->removed) continue;
        try {
            h->pump();
        } catch (...) {
            Log::error(failureText("frame hook \"" + h->name + "\""));
        }
    }
}

void setPhase(FramePhase p) { ts().phase = p; }

}  // namespace

// ---- Time ----------------------------------------------------------------------------------------

double Time::timeAsDouble() { return ts().time; }
double Time::unscaledTimeAsDouble() { return ts().unscaledTime; }
double Time::realtimeSinceStartupAsDouble() {
    auto& t = ts();
    if (t.virtualClock) return t.virtualNow;
    return std::chrono::duration<double>(SteadyClock::now() - t.origin).count();
}
float Time::deltaTime() { return ts().delta; }
float Time::unscaledDeltaTime() { return ts().unscaledDelta; }
float Time::timeScale() { return ts().scale; }
void Time::setTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too. Zero is accepted and freezes
    // scaled time.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::warning("Time::setTimeScale: negative or invalid scale ignored");
        return;
    }
    ts().scale = scale;
}
int Time::frameCount() { return ts().frames; }
float Time::maximumDeltaTime() { return ts().maxDelta; }
void Time::setMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f) ts().maxDelta = seconds;
}
bool Time::usingVirtualClock() { return ts().virtualClock; }

namespace detail {
// Restarts realtime at 0 in either direction; game time, scale and the frame count are left alone.
void useVirtualClock(bool on) {
    auto& t = ts();
    t.virtualClock = on;
    t.virtualNow = 0.0;
    t.origin = SteadyClock::now();
}
}  // namespace detail

// ---- frame ---------------------------------------------------------------------------------------

void FrameLoop::runFrame(float unscaledDelta) {
    auto& t = ts();
    if (t.inFrame) {
        Log::error("FrameLoop::runFrame called from inside a frame; ignored");
        return;
    }
    // A negative or NaN delta becomes 0, and the frame still runs in full.
    if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;
    t.inFrame = true;
    if (t.virtualClock) t.virtualNow += static_cast<double>(unscaledDelta);
    ++t.frames;
    t.unscaledDelta = unscaledDelta;
    // The cap comes before the scale: a 0.5 s frame with a cap of 0.1 and a scale of 2 gives a
    // delta of 0.2, while unscaledDelta stays 0.5.
    t.delta = std::min(unscaledDelta, t.maxDelta) * t.scale;
    t.time += static_cast<double>(t.delta);
    t.unscaledTime += static_cast<double>(unscaledDelta);

    setPhase(FramePhase::Timers);
    runTimers();
    setPhase(FramePhase::Start);
    detail::Lifecycle::runStarts();
    setPhase(FramePhase::Update);
    detail::Lifecycle::runUpdates(false);
    setPhase(FramePhase::Routines);
    detail::resumeRoutines();
    setPhase(FramePhase::LateUpdate);
    detail::Lifecycle::runUpdates(true);
    setPhase(FramePhase::Hooks);
    runHooks();
    setPhase(FramePhase::SceneLoad);
    detail::runSceneLoads();
    setPhase(FramePhase::EndOfFrame);
    // Must come before the destroys, so these routines can still use objects passed to destroy()
    // earlier in the frame.
    detail::resumeEndOfFrame();
    setPhase(FramePhase::Destroy);
    detail::Lifecycle::runPendingDestroys();
    setPhase(FramePhase::MainThread);
    MainThreadQueue::instance().drain();
    setPhase(FramePhase::Idle);
    t.inFrame = false;
}

bool FrameLoop::insideFrame() { return ts().inFrame; }

namespace detail {
// resetCore refuses to work while inFrame is set, so a flag left behind by an exception would turn
// the teardown into a no-op.
void leaveFrame() {
    ts().inFrame = false;
    setPhase(FramePhase::Idle);
}
}  // namespace detail
std::uint64_t FrameLoop::resetCount() { return resets(); }

CallbackScope::CallbackScope() { ++callbackDepth(); }
CallbackScope::~CallbackScope() { --callbackDepth(); }
// destroyDepth counts as well, so a destroy started outside any CallbackScope also blocks a reset.
bool CallbackScope::active() { return callbackDepth() > 0 || detail::world().destroyDepth > 0; }
FramePhase FrameLoop::phase() { return ts().phase; }

namespace {

// The core's part of a reset; false (with a log line) when refused.
bool resetCore() {
    auto& t = ts();
    if (t.inFrame) {
        Log::error("FrameLoop::reset called from inside a frame; ignored");
        return false;
    }
    if (CallbackScope::active()) {
        // Tearing every scene down would free the object whose callback asked for it.
        Log::error("FrameLoop::reset called from inside a callback; ignored");
        return false;
    }
    ++resets();
    // Scenes go first because their onDisable/onDestroy may still start routines or register
    // timers; the steps below clear what they leave.
    detail::resetScenes();
    detail::resetRoutines();
    detail::resetTasks();
    // The id counter is not rewound, so a TimerId kept across a reset cannot cancel a newer timer.
    timers().list.clear();
    timers().running.clear();
    auto& w = detail::world();
    w.pendingDestroy.clear();
    w.startQueue.clear();
    w.held.clear();
    w.destroyAfterCurrent.clear();
    w.compactLive();
    bool virtualClock = t.virtualClock;
    // Also restores the scale, the cap and the frame count and restarts origin. Only the choice of
    // clock is carried over, so a virtual-clock run stays virtual.
    t = TimeState{};
    t.virtualClock = virtualClock;
    detail::resetApplication();
    return true;
}

}  // namespace

void FrameLoop::reset() {
    if (resetCore()) ResetHooks::runAll();  // every service outside the core, in joining order
}

namespace detail {
void resetWorld() {
    if (resetCore()) ResetHooks::run(ResetScope::World);
}
}  // namespace detail

// ---- hooks and timers ----------------------------------------------------------------------------

FrameHook::FrameHook(std::string name, std::function<void()> pump) {
    auto& h = hooks();
    id_ = h.next++;
    h.list.push_back(std::make_shared<Hook>(Hook{id_, std::move(name), std::move(pump)}));
}

FrameHook::~FrameHook() { remove(); }

// The source gives up its id; otherwise its destructor would unregister the pump now owned here.
FrameHook::FrameHook(FrameHook&& other) noexcept : id_(other.id_) { other.id_ = 0; }

FrameHook& FrameHook::operator=(FrameHook&& other) noexcept {
    if (this != &other) {
        // Drops the current registration first, or its pump would stay in the list with no owner
        // to remove it.
        remove();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void FrameHook::remove() {
    if (id_ == 0) return;
    auto& list = hooks().list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id_) {
            (*it)->removed = true;
            list.erase(it);
            break;
        }
    }
    id_ = 0;
}

// Counts from the current frame's time, not the moment of the call: 2 seconds asked for anywhere
// in a frame at time 10 is due at 12. Negative delays count as 0.
TimerId callAfter(float seconds, std::function<void()> fn, TimeMode mode) {
    if (!fn) return 0;
    auto& t = timers();
    TimerId id = t.next++;
    double base = mode == TimeMode::Scaled ? ts().time : ts().unscaledTime;
    t.list.push_back(Timer{id, base + static_cast<double>(std::max(0.0f, seconds)), mode, std::move(fn)});
    return id;
}

void cancelCall(TimerId id) {
    if (id == 0) return;
    auto& t = timers();
    t.list.erase(std::remove_if(t.list.begin(), t.list.end(), [id](const Timer& x) { return x.id == id; }),
                 t.list.end());
    // Only flagged, not erased, because runTimers may be indexing this list right now.
    for (auto& x : t.running)
        if (x.id == id) x.cancelled = true;
}

// ---- real-time driver ----------------------------------------------------------------------------

void RealtimeDriver::run(int fps, const std::function<bool()>& keepRunning) {
    if (fps <= 0) fps = 60;
    const auto frameLength = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Set one frame back so the first delta is about one frame long instead of 0.
    auto last = SteadyClock::now() - frameLength;
    auto next = SteadyClock::now();
    while (!Application::isQuitRequested() && (!keepRunning || keepRunning())) {
        auto now = SteadyClock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        FrameLoop::runFrame(std::min(dt, 1.0f / 3.0f));
        // Steps from the planned time rather than from now, so small sleep overshoots do not add
        // up.
        next += frameLength;
        now = SteadyClock::now();
        // When late, the missed slots are dropped. At 60 fps a 50 ms frame leaves next about 33 ms
        // behind; without this, the following frames would run unslept to catch up.
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    // Stopping through keepRunning alone leaves the application up.
    if (Application::isQuitRequested()) Application::shutdown();
}

}  // namespace engine
