#include "engine/core/virtual_clock.h"

#include <cmath>
#include <thread>

#include "engine/core/detail/time_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

VirtualClock::VirtualClock(float frameSeconds) : frame_(frameSeconds > 0.0f ? frameSeconds : 1.0f / 60.0f) {
    detail::useVirtualClock(true);
    FrameLoop::reset();
}

VirtualClock::~VirtualClock() {
    // The world goes; what the run asked of the device stays readable until the next reset.
    detail::resetWorld();
    detail::useVirtualClock(false);
}

void VirtualClock::setFrameLength(float seconds) {
    if (seconds > 0.0f) frame_ = seconds;
}

void VirtualClock::step(int frames) {
    for (int i = 0; i < frames; ++i) FrameLoop::runFrame(frame_);
}

void VirtualClock::stepFrame(float seconds) { FrameLoop::runFrame(seconds); }

void VirtualClock::advance(float seconds) {
    if (seconds <= 0.0f) return;
    // The small slack keeps 2.0 / (1/60) at 120 frames despite float noise.
    int frames = static_cast<int>(std::ceil(static_cast<double>(seconds) / frame_ - 1e-4));
    step(std::max(frames, 1));
}

bool VirtualClock::runUntil(const std::function<bool()>& condition, float maxSeconds) {
    double limit = Time::realtimeSinceStartupAsDouble() + maxSeconds;
    while (!condition()) {
        if (Time::realtimeSinceStartupAsDouble() >= limit) return false;
        FrameLoop::runFrame(frame_);
    }
    return true;
}

bool VirtualClock::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    auto last = start;
    while (!condition()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // Each frame is as long as the real time since the previous one.
        FrameLoop::runFrame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace engine
