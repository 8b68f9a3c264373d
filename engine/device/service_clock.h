#pragma once

#include <functional>

namespace engine {

// The clock that toasts and audio sources measure their durations on, in seconds. It reads the frame
// loop's time once that is wired in with set(); until then (and in tests that want it) it is a
// manual clock moved with setManual().
class ServiceClock {
public:
    static double now();
    // Reads time from `source` from now on; an empty function returns to the manual clock.
    static void set(std::function<double()> source);
    // Switches to the manual clock and sets it to `seconds`.
    static void setManual(double seconds);
    // Moves the manual clock forward (switching to it first).
    static void advanceManual(double seconds);
};

}  // namespace engine
