#include "engine/device/service_clock.h"

#include <mutex>

namespace engine {

namespace {

struct ClockState {
    std::mutex mutex;
    std::function<double()> source;
    double manual = 0;
};

ClockState& state() {
    static ClockState s;
    return s;
}

}  // namespace

double ServiceClock::now() {
    auto& s = state();
    std::function<double()> source;
    {
        std::lock_guard lock(s.mutex);
        if (!s.source) return s.manual;
        source = s.source;
    }
    return source();
}

void ServiceClock::set(std::function<double()> source) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void ServiceClock::setManual(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.source = nullptr;
    s.manual = seconds;
}

void ServiceClock::advanceManual(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.source = nullptr;
    s.manual += seconds;
}

}  // namespace engine
