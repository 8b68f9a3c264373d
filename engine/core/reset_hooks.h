#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// What a hook's state belongs to. World state (tweens, key presses) goes with the scenes, also when
// the application shuts down; device state (toasts shown, addresses opened, what the app asked of the
// phone) stays readable after the shutdown and goes only at an engine reset.
enum class ResetScope { World, Device };

// One registry of what an engine reset clears. The core's own state (scenes, objects, routines,
// tasks, timers, time) is reset by FrameLoop::reset itself; every other service with state of its
// own (tweens, input, the device services, an app's caches) joins once, on first use, and is reset
// after the core, in joining order. FrameLoop::reset (tests, between cases; VirtualClock) and the
// run guard's teardown run every hook, Application::shutdown the world's; a test fixture that needs
// a clean slate calls runAll().
class ResetHooks {
public:
    static void join(std::string name, std::function<void()> reset, ResetScope scope = ResetScope::World);
    static void runAll();
    // Only the hooks of one scope.
    static void run(ResetScope scope);
    // The joined hooks' names, in joining order.
    static std::vector<std::string> names();
};

}  // namespace engine
