#pragma once

namespace engine {

// The run guard: one around the app's run (in main). The engine's state has one owner that static
// destruction never touches (engine/core/detail/engine_state.h); the guard tears the engine down
// when the run ends, by return or by an exception leaving its scope, in a fixed order:
//   1. the application quits: onApplicationQuit, then every scene (keep-alive too) with
//      onDisable/onDestroy, while routines, tasks and the queue still exist;
//   2. what outlived its owner goes: routines, detached tasks, timers; then every reset hook
//      (tweens, input, device services) - FrameLoop::reset;
//   3. actions still queued for the main thread are dropped unrun.
// After that the services are empty but valid, for static objects that still touch them as the
// process ends. A process that ends without a guard skips the teardown; nothing is run against
// half-destroyed state either way.
class EngineRun {
public:
    EngineRun() = default;
    ~EngineRun();
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;
};

// The guard's teardown, at once; later calls do nothing.
void tearDownEngine();
bool engineTornDown();

}  // namespace engine
