#pragma once

#include <cstdint>

#include "engine/core/frame_loop.h"

namespace engine::detail {

// Process-wide state that starts over at each engine reset: the first use after a reset finds
// a fresh T. One instance per type (wrap the state in its own struct). Main thread only.
template <class T>
T& perRun() {
    static T value{};
    static std::uint64_t resets = FrameLoop::resetCount();
    if (resets != FrameLoop::resetCount()) {
        resets = FrameLoop::resetCount();
        value = T{};
    }
    return value;
}

}  // namespace engine::detail
