/*
 * Gives the time from one of three places: the manual time if it is switched on, else the chosen
 * source, else the engine's clock. The choice is shared by all callers and guarded by a mutex.
 */
#include "engine/device/service_clock.h"

#include <mutex>

#include "engine/core/detail/engine_state.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    std::function<double()> source;
    bool manual = false;
    double manualTime = 0;
};

// A clock chosen by the app or a test stays chosen across engine resets: it joins no reset hook.
ClockState& state() { return detail::EngineState::slot<ClockState>(); }

}  // namespace

double ServiceClock::now() {
    auto& s = state();
    std::function<double()> source;
    {
        std::lock_guard lock(s.mutex);
        if (s.manual) return s.manualTime;
        // Copied so that the source runs without the lock and may itself call ServiceClock.
        source = s.source;
    }
    return source ? source() : Time::realtimeSinceStartupAsDouble();
}

void ServiceClock::set(std::function<double()> source) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.manual = false;
    s.source = std::move(source);
}

void ServiceClock::setManual(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.manual = true;
    s.manualTime = seconds;
}

void ServiceClock::advanceManual(double seconds) {
    // Read before locking, because now() takes the same mutex.
    const double from = now();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // After setManual(10), advancing by 2.5 gives 12.5; from an engine clock at 4 it gives 6.5 and
    // time then stands still.
    s.manualTime = (s.manual ? s.manualTime : from) + seconds;
    s.manual = true;
}

}  // namespace engine
