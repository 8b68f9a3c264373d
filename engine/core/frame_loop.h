#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// The phases of one frame, in order. Everything runs on the main thread.
//   Timers      delayed calls due by now (destroy after N seconds, delay() tasks)
//   Start       start() of components that went live since the last frame (and those they enable)
//   Update      update() of live, started components
//   Routines    routines whose wait is over (next frame, seconds, until, async, task)
//   LateUpdate  lateUpdate() of live, started components
//   Hooks       per-frame pumps registered by services (HTTP transfers, tween hosts, sockets)
//   SceneLoad   asynchronous loads advance; pending scene changes are applied
//   EndOfFrame  routines waiting for the end of the frame
//   Destroy     objects and components passed to destroy()
//   MainThread  MainThreadQueue drained: task continuations, work posted by other threads
enum class FramePhase { Idle, Timers, Start, Update, Routines, LateUpdate, Hooks, SceneLoad, EndOfFrame, Destroy, MainThread };

class FrameLoop {
public:
    // One frame whose clock advanced by `unscaledDelta` seconds. Drivers call this.
    static void runFrame(float unscaledDelta);
    static bool insideFrame();
    static FramePhase phase();
    // Tears down every scene (keep-alive too, with onDisable/onDestroy), routines, detached tasks,
    // timers and the build list, and resets time; then runs every ResetHooks hook (tweens, input,
    // device services). Tests call it between cases; the app never does (its shutdown resets the
    // world without the device services).
    // Refused (with a log line) inside a frame or a callback.
    static void reset();
    // How many resets have run.
    static std::uint64_t resetCount();
};

// Marks code that runs on behalf of the engine: lifecycle callbacks, widget listeners, a routine's
// or a task's next stretch, completion callbacks. Inside one, work that would tear objects down
// under the running code (a synchronous scene load, an engine reset) waits for the next frame's
// phase for it instead. Nests; main thread only.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    // Some callback is running, or an object is being destroyed.
    static bool active();
};

// A per-frame pump that stays registered while this object lives (move-only).
class FrameHook {
public:
    FrameHook() = default;
    FrameHook(std::string name, std::function<void()> pump);
    ~FrameHook();
    FrameHook(FrameHook&& other) noexcept;
    FrameHook& operator=(FrameHook&& other) noexcept;
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;
    void remove();
    bool active() const { return id_ != 0; }

private:
    std::uint64_t id_ = 0;
};

enum class TimeMode { Scaled, Unscaled };

using TimerId = std::uint64_t;
// Calls `fn` in the Timers phase of the first frame at least `seconds` later (game time, or
// unscaled clock time). Cancelled by cancelCall; cleared by FrameLoop::reset.
TimerId callAfter(float seconds, std::function<void()> fn, TimeMode mode = TimeMode::Scaled);
void cancelCall(TimerId id);

// Runs frames in real time until Application::quit() (or `keepRunning` returns false), sleeping
// between frames to hold `fps`. A stalled frame counts as at most 1/3 s of game time.
class RealtimeDriver {
public:
    static void run(int fps = 60, const std::function<bool()>& keepRunning = {});
};

}  // namespace engine
