#pragma once

#include <functional>

namespace engine {

// The clock that toasts and audio sources measure their durations on, in seconds. By default it is
// the engine's clock time since start (Time::realtimeSinceStartupAsDouble: real time, or the virtual
// clock under test), unaffected by the game's time scale, as sound and toasts are.
class ServiceClock {
public:
    static double now();
    // Reads time from `source` from now on; an empty function returns to the engine's clock.
    static void set(std::function<double()> source);
    // Switches to a manual clock set to `seconds` (tests that drive services without frames).
    static void setManual(double seconds);
    // Moves the manual clock forward (switching to it first, from the current time).
    static void advanceManual(double seconds);
    // Back to the engine's clock.
    static void useEngineTime() { set({}); }
};

}  // namespace engine
