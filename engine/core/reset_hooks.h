#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One registry of what an engine reset clears. The core's own state (scenes, objects, routines,
// tasks, timers, time) is reset by FrameLoop::reset itself; every other service with state of its
// own (tweens, input, the device services, an app's caches) joins once, on first use, and is reset
// after the core, in joining order. FrameLoop::reset (tests, between cases; VirtualClock) and the
// run guard's teardown run the hooks; a test fixture that needs a clean slate calls runAll().
class ResetHooks {
public:
    static void join(std::string name, std::function<void()> reset);
    static void runAll();
    // The joined hooks' names, in joining order.
    static std::vector<std::string> names();
};

}  // namespace engine
